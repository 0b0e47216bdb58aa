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

// Gives every entry without a short name the lowest free number. The folder
// is locked so that threads and processes never hand out one name twice.
void assignMissing(const std::string& hostDir, std::vector<FolderEntry>& entries) {
  const UniqueFd lock(::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.valid()) flock(lock.get(), LOCK_EX);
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
  }
  for (const FolderEntry& entry : folderEntries(hostDir, fatMount)) {
    if (entry.hostName == hostName) return entry.shortName.empty() ? entry.longName : entry.shortName;
  }
  return longName;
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
