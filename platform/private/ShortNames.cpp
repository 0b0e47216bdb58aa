#include "platform/private/ShortNames.h"

#include <algorithm>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "platform/private/FolderNameIndex.h"
#include "platform/private/HeldShortNames.h"
#include "platform/private/HostFolder.h"
#include "platform/private/UniqueFd.h"

namespace platform::shortnames {

namespace {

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
  giveMissingNames(hostDir, entries);
}

// Gives one entry without a short name the lowest number free in its folder,
// as assignMissing would. Its long name when the entry is gone or every
// number is taken.
std::string assignOne(const std::string& hostDir, const std::string& hostName, const std::string& longName) {
  const NamingLock lock(hostDir);
  // Another thread or process may have named it while this one waited: the
  // folder's index has read that name too.
  return foldernameindex::keptOrLowestFreeName(hostDir, hostName, longName).value_or(longName);
}

}  // namespace

std::vector<FolderEntry> folderEntries(const std::string& hostDir, bool fatMount) {
  if (fatMount) {
    auto entries = fatFolderEntries(hostDir);
    if (!entries.empty()) return entries;
  }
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

void forgetShortName(const std::string& hostDir, const std::string& hostName) {
  // Under the naming lock, so that no namer of this folder sees the name held
  // and then given up halfway through its choice.
  const NamingLock lock(hostDir);
  forgetKeptShortName(hostfolder::join(hostDir, hostName));
}

bool takeOverShortName(const std::string& fromHostPath, const std::string& hostDir, const std::string& hostName) {
  const NamingLock lock(hostDir);
  const std::string kept = keptShortName(hostfolder::join(hostDir, hostName), codepage::fromUtf8(hostName));
  return !kept.empty() && keepShortName(fromHostPath, kept);
}

std::optional<std::string> findByLongName(const std::string& hostDir, std::string_view name, bool fatMount) {
  // Only a folder the volume does not name itself is indexed.
  if (!fatMount) {
    auto answer = foldernameindex::findLongName(hostDir, name);
    if (answer.indexed) return std::move(answer.hostName);
  }
  for (const std::string& candidate : hostfolder::names(hostDir)) {
    if (ansiname::equalCharactersIgnoringAsciiCase(codepage::fromUtf8(candidate), name)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> findByShortName(const std::string& hostDir, std::string_view shortName,
                                           bool fatMount) {
  // Only a FAT volume's own short names or our tail names can differ from the long name.
  if (!fatMount && shortName.find('~') == std::string_view::npos) return std::nullopt;
  if (!fatMount) {
    // An entry not named yet is named by the listing below.
    auto answer = foldernameindex::findShortName(hostDir, shortName);
    if (answer.hostName) return std::move(answer.hostName);
  }
  for (const FolderEntry& entry : folderEntries(hostDir, fatMount)) {
    if (!entry.shortName.empty() && ansiname::equalCharactersIgnoringAsciiCase(entry.shortName, shortName)) {
      return entry.hostName;
    }
  }
  return std::nullopt;
}

}  // namespace platform::shortnames
