#include "platform/private/FolderNameIndex.h"

#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"

namespace platform::foldernameindex {

namespace {

constexpr std::size_t kMaxFolders = 64;
constexpr long long kNanosecondsPerSecond = 1'000'000'000;
// Host timestamps advance by the kernel's clock tick (at most 10 ms); a file
// system that keeps whole seconds (some keep two) needs more.
constexpr long long kFineStep = 100'000'000;
constexpr long long kWholeSecondsStep = 3 * kNanosecondsPerSecond;

using NameMap = std::unordered_map<std::string, std::string>;  // upper-case ANSI name -> host name

struct FolderIndex {
  Stamp stamp;
  NameMap byLongName;
  std::optional<NameMap> byShortName;  // once a lookup by short name read the short names
  unsigned long long age = 0;          // when it was read, for dropping the oldest
};

struct Indexes {
  std::mutex mutex;
  std::map<std::string, FolderIndex> folders;
  unsigned long long reads = 0;
};

Indexes& indexes() {
  static Indexes instance;
  return instance;
}

long long nanoseconds(long long seconds, long nanos) { return seconds * kNanosecondsPerSecond + nanos; }

long long nowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now.tv_sec, now.tv_nsec);
}

// Keeps the first host name byte-wise of those sharing a long name ignoring case.
void addLongName(NameMap& map, std::string_view longName, const std::string& hostName) {
  const auto [it, added] = map.try_emplace(text::upperAscii(longName), hostName);
  if (!added && hostName < it->second) it->second = hostName;
}

// Stores a fresh index in place of the folder's, dropping the oldest folder when full.
void replace(Indexes& all, const std::string& hostDir, FolderIndex index) {
  if (all.folders.size() >= kMaxFolders && all.folders.find(hostDir) == all.folders.end()) {
    auto oldest = all.folders.begin();
    for (auto it = all.folders.begin(); it != all.folders.end(); ++it) {
      if (it->second.age < oldest->second.age) oldest = it;
    }
    all.folders.erase(oldest);
  }
  index.age = ++all.reads;
  all.folders[hostDir] = std::move(index);
}

Answer find(const std::string& hostDir, const Stamp& stamp, std::string_view name, bool byShortName) {
  const std::string key = text::upperAscii(name);
  Indexes& all = indexes();
  const std::lock_guard lock(all.mutex);
  const auto it = all.folders.find(hostDir);
  if (it == all.folders.end() || !(it->second.stamp == stamp)) return {};
  const FolderIndex& index = it->second;
  if (byShortName && !index.byShortName) return {};
  const NameMap& map = byShortName ? *index.byShortName : index.byLongName;
  const auto found = map.find(key);
  if (found == map.end()) return {true, std::nullopt};
  return {true, found->second};
}

}  // namespace

std::optional<Stamp> settledStamp(const std::string& hostDir) {
  const long long now = nowNanoseconds();
  struct stat info {};
  if (stat(hostDir.c_str(), &info) != 0) return std::nullopt;
  const bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
  const long long step = wholeSeconds ? kWholeSecondsStep : kFineStep;
  const long long modified = nanoseconds(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  const long long changed = nanoseconds(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
  if (modified + step >= now || changed + step >= now) return std::nullopt;
  return Stamp{info.st_dev,         info.st_ino,          info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
               info.st_ctim.tv_sec, info.st_ctim.tv_nsec, codepage::active()};
}

Answer findLongName(const std::string& hostDir, const Stamp& stamp, std::string_view name) {
  return find(hostDir, stamp, name, false);
}

Answer findShortName(const std::string& hostDir, const Stamp& stamp, std::string_view name) {
  return find(hostDir, stamp, name, true);
}

void rememberNames(const std::string& hostDir, const Stamp& stamp, const std::vector<std::string>& hostNames) {
  NameMap byLongName;
  for (const std::string& hostName : hostNames) {
    addLongName(byLongName, codepage::fromUtf8(hostName, stamp.codePage), hostName);
  }
  Indexes& all = indexes();
  const std::lock_guard lock(all.mutex);
  const auto it = all.folders.find(hostDir);
  if (it != all.folders.end() && it->second.stamp == stamp) return;
  replace(all, hostDir, FolderIndex{stamp, std::move(byLongName), std::nullopt});
}

void rememberEntries(const std::string& hostDir, const Stamp& stamp,
                     const std::vector<shortnames::FolderEntry>& entries) {
  // The long names are in the code page of the listing.
  if (codepage::active() != stamp.codePage) return;
  NameMap byLongName;
  NameMap byShortName;
  for (const shortnames::FolderEntry& entry : entries) {
    addLongName(byLongName, entry.longName, entry.hostName);
    // The first in listing order, as a scan of the listing finds it.
    if (!entry.shortName.empty()) byShortName.emplace(text::upperAscii(entry.shortName), entry.hostName);
  }
  Indexes& all = indexes();
  const std::lock_guard lock(all.mutex);
  replace(all, hostDir, FolderIndex{stamp, std::move(byLongName), std::move(byShortName)});
}

}  // namespace platform::foldernameindex
