/*
 * Tracks the 8.3 short names held by a folder's entries. A long name that fits 8.3 holds itself
 * upper-cased; any other holds a tail name kept in the extended attribute "user.shortname",
 * accepted only while it still matches its long name. HeldNames maps entries to held names, names
 * to their holders, and per stem the tail numbers taken, as NumberRuns, so lowestFree finds a free
 * number without scanning. giveMissingNames first records every held name, then names the rest.
 */
#include "platform/private/HeldShortNames.h"

#include <iterator>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "platform/private/HostFolder.h"

namespace platform::shortnames {

namespace {

constexpr const char* kShortNameXattr = "user.shortname";
constexpr unsigned kLastTailNumber = 999999;

}  // namespace

std::string keptShortName(const std::string& hostPath, const std::string& longName) {
  const auto kept = hostfolder::readXattr(hostPath, kShortNameXattr);
  if (!kept) return {};
  const unsigned number = ansiname::tailNumber(*kept);
  // A kept name counts only when it is exactly tailName(longName, number) for its own number, so
  // one no longer matching the entry's long name in the active code page is treated as none.
  if (number == 0 || ansiname::tailName(longName, number) != *kept) return {};
  return *kept;
}

bool keepShortName(const std::string& hostPath, const std::string& shortName) {
  return hostfolder::writeXattr(hostPath, kShortNameXattr, shortName);
}

bool forgetKeptShortName(const std::string& hostPath) { return hostfolder::removeXattr(hostPath, kShortNameXattr); }

std::string heldNameOf(const std::string& hostDir, const std::string& hostName) {
  const std::string longName = codepage::fromUtf8(hostName);
  if (ansiname::fitsShortForm(longName)) return text::upperAscii(longName);
  return keptShortName(hostfolder::join(hostDir, hostName), longName);
}

// runs_ maps each run's first number to its last; runs never overlap or touch. With {1-3, 5-7},
// inserting 4 extends 1-3 to 7 and erases 5-7.
void NumberRuns::insert(unsigned number) {
  auto after = runs_.upper_bound(number);
  const auto before = after == runs_.begin() ? runs_.end() : std::prev(after);
  // A number already inside a run is left as it is.
  if (before != runs_.end() && before->second >= number) return;
  const bool joinsBefore = before != runs_.end() && before->second + 1 == number;
  const bool joinsAfter = after != runs_.end() && after->first == number + 1;
  if (joinsBefore) {
    before->second = joinsAfter ? after->second : number;
  } else {
    runs_.emplace(number, joinsAfter ? after->second : number);
  }
  if (joinsAfter) runs_.erase(after);
}

void NumberRuns::erase(unsigned number) {
  // The number splits its run: {1-7} without 4 becomes {1-3, 5-7}; a number in no run changes
  // nothing.
  auto run = runs_.upper_bound(number);
  if (run == runs_.begin()) return;
  --run;
  const auto [first, last] = *run;
  if (last < number) return;
  runs_.erase(run);
  if (first < number) runs_.emplace(first, number - 1);
  if (number < last) runs_.emplace(number + 1, last);
}

unsigned NumberRuns::firstFreeFrom(unsigned number) const {
  auto run = runs_.upper_bound(number);
  if (run == runs_.begin()) return number;
  --run;
  // Because runs never touch, the number after the containing run's last is free: with {1-3}, from
  // 1 gives 4 and from 5 gives 5.
  return run->second >= number ? run->second + 1 : number;
}

void HeldNames::set(const std::string& hostName, std::string held) {
  remove(hostName);
  if (!held.empty()) {
    std::set<std::string>& holders = holders_[held];
    const auto parts = ansiname::splitTailName(held);
    // A number enters numbers_ only with a name's first holder and leaves with its last, so two
    // entries holding one name count it once.
    if (holders.empty() && parts) numbers_[parts->stem].insert(parts->number);
    holders.insert(hostName);
  }
  // The entry is recorded even when it holds no name yet.
  heldBy_.emplace(hostName, std::move(held));
}

void HeldNames::remove(const std::string& hostName) {
  const auto entry = heldBy_.find(hostName);
  if (entry == heldBy_.end()) return;
  const std::string& held = entry->second;
  if (const auto holders = holders_.find(held); holders != holders_.end()) {
    holders->second.erase(hostName);
    if (holders->second.empty()) {
      holders_.erase(holders);
      if (const auto parts = ansiname::splitTailName(held)) {
        const auto stem = numbers_.find(parts->stem);
        // The stem is present because set() added this number when the name got its first holder.
        stem->second.erase(parts->number);
        if (stem->second.empty()) numbers_.erase(stem);
      }
    }
  }
  heldBy_.erase(entry);
}

std::string HeldNames::nameHeldBy(const std::string& hostName) const {
  const auto held = heldBy_.find(hostName);
  return held == heldBy_.end() ? std::string() : held->second;
}

std::optional<std::string> HeldNames::holderOf(const std::string& name) const {
  const auto holders = holders_.find(name);
  if (holders == holders_.end()) return std::nullopt;
  return *holders->second.begin();
}

// A tail name's base is cut to make room for its number, so the numbers with
// one count of digits (1-9, 10-99, ...) share one stem.
std::optional<std::string> HeldNames::lowestFree(const std::string& longName) const {
  // Widths 1-9, 10-99 and so on up to 999999; after the last width, first becomes 1000000 and the
  // loop ends.
  for (unsigned first = 1, last = 9; first <= kLastTailNumber; first = last + 1, last = last * 10 + 9) {
    const auto parts = ansiname::splitTailName(ansiname::tailName(longName, first));
    if (!parts) return std::nullopt;
    const auto held = numbers_.find(parts->stem);
    const unsigned number = held == numbers_.end() ? first : held->second.firstFreeFrom(first);
    // A number past last means every number of this width is taken for the stem; the next width
    // has a shorter base and so another stem.
    if (number <= last) return ansiname::tailName(longName, number);
  }
  return std::nullopt;
}

void giveMissingNames(const std::string& hostDir, std::vector<FolderEntry>& entries) {
  // All held names are recorded in the first pass before any is given, so a name given in the
  // second pass never collides with one held by an entry later in the list.
  HeldNames held;
  for (FolderEntry& entry : entries) {
    if (ansiname::fitsShortForm(entry.longName)) {
      held.set(entry.hostName, text::upperAscii(entry.longName));
      continue;
    }
    // Read again: another namer may have named it since the listing.
    entry.shortName = keptShortName(hostfolder::join(hostDir, entry.hostName), entry.longName);
    held.set(entry.hostName, entry.shortName);
  }
  for (FolderEntry& entry : entries) {
    if (!entry.shortName.empty() || ansiname::fitsShortForm(entry.longName)) continue;
    auto given = held.lowestFree(entry.longName);
    if (!given) continue;
    // The result of keeping the name is not checked: the entry gets the name and it counts as held
    // either way.
    keepShortName(hostfolder::join(hostDir, entry.hostName), *given);
    held.set(entry.hostName, *given);
    entry.shortName = std::move(*given);
  }
}

}  // namespace platform::shortnames
