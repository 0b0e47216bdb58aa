#include "platform/private/ShortNames.h"

#include <algorithm>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <set>
#include <sys/file.h>
#include <sys/ioctl.h>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "platform/private/FolderNameIndex.h"
#include "platform/private/HostFolder.h"
#include "platform/private/UniqueFd.h"

namespace platform::shortnames {

namespace {

constexpr const char* kShortNameXattr = "user.shortname";
constexpr unsigned kLastTailNumber = 999999;

void sortByLongName(std::vector<FolderEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.longName < b.longName; });
}

// The volume's own pairs: entry [0] is the short name, [1] the long name
// (empty when the entry has none).
std::vector<FolderEntry> fatFolderEntries(const std::string& hostDir) {
  std::vector<FolderEntry> entries;
  const UniqueFd fd(::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return entries;
  __fat_dirent pair[2] = {};
  while (ioctl(fd.get(), VFAT_IOCTL_READDIR_BOTH, pair) > 0) {
    const std::string shortHost(pair[0].d_name, pair[0].d_reclen);
    const std::string longHost = pair[1].d_reclen > 0 ? std::string(pair[1].d_name, pair[1].d_reclen) : shortHost;
    if (longHost == "." || longHost == "..") continue;
    FolderEntry entry{longHost, codepage::fromUtf8(longHost), text::upperAscii(codepage::fromUtf8(shortHost))};
    if (ansiname::equalCharactersIgnoringAsciiCase(entry.shortName, entry.longName)) entry.shortName.clear();
    entries.push_back(std::move(entry));
  }
  sortByLongName(entries);
  return entries;
}

// The kept short name when it still belongs to the long name (a renamed file
// gets a new one).
std::string keptShortName(const std::string& hostPath, const std::string& longName) {
  const auto kept = hostfolder::readXattr(hostPath, kShortNameXattr);
  if (!kept) return {};
  const unsigned number = ansiname::tailNumber(*kept);
  if (number == 0 || ansiname::tailName(longName, number) != *kept) return {};
  return *kept;
}

// Holds the folder's lock while names are handed out, so that threads and
// processes never hand out one name twice.
class NamingLock {
 public:
  explicit NamingLock(const std::string& hostDir) : fd_(::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.valid()) flock(fd_.get(), LOCK_EX);
  }

 private:
  UniqueFd fd_;  // closing it lets go of the lock
};

// Gives every entry without a short name the lowest free number.
void assignMissing(const std::string& hostDir, std::vector<FolderEntry>& entries) {
  const NamingLock lock(hostDir);
  std::set<std::string> taken;
  for (FolderEntry& entry : entries) {
    if (!ansiname::fitsShortForm(entry.longName)) {
      entry.shortName = keptShortName(hostfolder::join(hostDir, entry.hostName), entry.longName);
    }
    if (!entry.shortName.empty()) {
      taken.insert(text::upperAscii(entry.shortName));
    } else if (ansiname::fitsShortForm(entry.longName)) {
      taken.insert(text::upperAscii(entry.longName));
    }
  }
  for (FolderEntry& entry : entries) {
    if (!entry.shortName.empty() || ansiname::fitsShortForm(entry.longName)) continue;
    for (unsigned number = 1; number <= kLastTailNumber; ++number) {
      std::string candidate = ansiname::tailName(entry.longName, number);
      if (taken.insert(text::upperAscii(candidate)).second) {
        hostfolder::writeXattr(hostfolder::join(hostDir, entry.hostName), kShortNameXattr, candidate);
        entry.shortName = std::move(candidate);
        break;
      }
    }
  }
}

// The numbers whose tail names have one count of digits (1-9, 10-99, ...).
// A tail name's base is cut to make room for its number, so within one range
// two long names' tail names are equal ignoring case for every number or for
// none.
struct NumberRange {
  unsigned first;
  unsigned last;
};

// Another entry of the folder, its kept short name read once it is needed.
struct Sibling {
  std::string hostName;
  std::string longName;  // ANSI, not 8.3
  std::optional<std::string> kept;
};

// The numbers in the range held by the siblings whose tail names there equal
// the entry's ignoring case. No other sibling's kept name can be one of the
// entry's candidates, since a kept name counts only while it is its own long
// name's tail name: only these siblings' attributes are read.
std::set<unsigned> numbersHeldByRivals(const std::string& hostDir, std::string_view longName, NumberRange range,
                                       std::vector<Sibling>& siblings) {
  // Tail names are upper case already.
  const std::string ours = ansiname::tailName(longName, range.first);
  std::set<unsigned> held;
  for (Sibling& sibling : siblings) {
    if (ansiname::tailName(sibling.longName, range.first) != ours) continue;
    if (!sibling.kept) sibling.kept = keptShortName(hostfolder::join(hostDir, sibling.hostName), sibling.longName);
    const unsigned number = ansiname::tailNumber(*sibling.kept);
    if (number >= range.first && number <= range.last) held.insert(number);
  }
  return held;
}

// Gives one entry without a short name the lowest number free in its folder,
// as assignMissing would, without reading every sibling's kept name: a file
// added to a folder of thousands is named at the cost of listing it. Its
// long name when the entry is gone or every number is taken.
std::string assignOne(const std::string& hostDir, const std::string& hostName, const std::string& longName) {
  const NamingLock lock(hostDir);
  const std::string hostPath = hostfolder::join(hostDir, hostName);
  // Another thread or process may have named it while this one waited.
  std::string kept = keptShortName(hostPath, longName);
  if (!kept.empty()) return kept;
  bool listed = false;
  std::set<std::string> fittingNames;  // upper case
  std::vector<Sibling> siblings;
  for (std::string& name : hostfolder::names(hostDir)) {
    if (name == hostName) {
      listed = true;
      continue;
    }
    std::string siblingLongName = codepage::fromUtf8(name);
    if (ansiname::fitsShortForm(siblingLongName)) {
      fittingNames.insert(text::upperAscii(siblingLongName));
    } else {
      siblings.push_back({std::move(name), std::move(siblingLongName), std::nullopt});
    }
  }
  if (!listed) return longName;
  for (NumberRange range{1, 9}; range.first <= kLastTailNumber; range = {range.last + 1, range.last * 10 + 9}) {
    const std::set<unsigned> held = numbersHeldByRivals(hostDir, longName, range, siblings);
    for (unsigned number = range.first; number <= range.last; ++number) {
      if (held.count(number) > 0) continue;
      std::string candidate = ansiname::tailName(longName, number);
      if (fittingNames.count(text::upperAscii(candidate)) > 0) continue;
      hostfolder::writeXattr(hostPath, kShortNameXattr, candidate);
      return candidate;
    }
  }
  return longName;
}

}  // namespace

std::vector<FolderEntry> folderEntries(const std::string& hostDir, bool fatMount) {
  if (fatMount) {
    auto entries = fatFolderEntries(hostDir);
    if (!entries.empty()) return entries;
  }
  // Only a folder the volume does not name itself is indexed.
  const auto stamp = fatMount ? std::nullopt : foldernameindex::settledStamp(hostDir);
  std::vector<FolderEntry> entries;
  bool missing = false;
  for (std::string& hostName : hostfolder::names(hostDir)) {
    FolderEntry entry{hostName, codepage::fromUtf8(hostName), {}};
    if (!ansiname::fitsShortForm(entry.longName)) {
      entry.shortName = keptShortName(hostfolder::join(hostDir, hostName), entry.longName);
      missing = missing || entry.shortName.empty();
    }
    entries.push_back(std::move(entry));
  }
  sortByLongName(entries);
  if (missing) assignMissing(hostDir, entries);
  if (stamp) foldernameindex::rememberEntries(hostDir, *stamp, entries);
  return entries;
}

std::string shortNameOf(const std::string& hostDir, const std::string& hostName, bool fatMount) {
  const std::string longName = codepage::fromUtf8(hostName);
  if (!fatMount) {
    if (ansiname::fitsShortForm(longName)) return longName;
    std::string kept = keptShortName(hostfolder::join(hostDir, hostName), longName);
    if (!kept.empty()) return kept;
    return assignOne(hostDir, hostName, longName);
  }
  for (const FolderEntry& entry : folderEntries(hostDir, fatMount)) {
    if (entry.hostName == hostName) return entry.shortName.empty() ? entry.longName : entry.shortName;
  }
  return longName;
}

void forgetMovedInName(const std::string& hostDir, const std::string& hostName) {
  // Under the naming lock, so that no namer of this folder sees the name held
  // and then given up halfway through its choice.
  const NamingLock lock(hostDir);
  hostfolder::removeXattr(hostfolder::join(hostDir, hostName), kShortNameXattr);
}

std::optional<std::string> findByLongName(const std::string& hostDir, std::string_view name, bool fatMount) {
  const auto stamp = fatMount ? std::nullopt : foldernameindex::settledStamp(hostDir);
  if (stamp) {
    auto answer = foldernameindex::findLongName(hostDir, *stamp, name);
    if (answer.indexed) return std::move(answer.hostName);
  }
  const std::vector<std::string> hostNames = hostfolder::names(hostDir);
  if (stamp) foldernameindex::rememberNames(hostDir, *stamp, hostNames);
  for (const std::string& candidate : hostNames) {
    if (ansiname::equalCharactersIgnoringAsciiCase(codepage::fromUtf8(candidate), name)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> findByShortName(const std::string& hostDir, std::string_view shortName,
                                           bool fatMount) {
  // Only a FAT volume's own short names or our tail names can differ from the long name.
  if (!fatMount && shortName.find('~') == std::string_view::npos) return std::nullopt;
  if (!fatMount) {
    // A name the index lacks may have been given since by another process: only a hit is sure.
    const auto stamp = foldernameindex::settledStamp(hostDir);
    if (stamp) {
      auto answer = foldernameindex::findShortName(hostDir, *stamp, shortName);
      if (answer.hostName) return std::move(answer.hostName);
    }
  }
  for (const FolderEntry& entry : folderEntries(hostDir, fatMount)) {
    if (!entry.shortName.empty() && ansiname::equalCharactersIgnoringAsciiCase(entry.shortName, shortName)) {
      return entry.hostName;
    }
  }
  return std::nullopt;
}

}  // namespace platform::shortnames
