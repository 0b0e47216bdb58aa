#include "platform/private/FolderNameIndex.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "platform/private/HeldShortNames.h"
#include "platform/private/HostFolder.h"
#include "platform/private/UniqueFd.h"

namespace platform::foldernameindex {

namespace {

constexpr std::size_t kMostFolders = 64;
// What can change a folder's names: entries made, removed or renamed (also
// moved in or out) and attributes set, the kept short names among them. The
// folder itself removed or moved ends its index.
constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kIndexEnds = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF;
// File systems whose changes made by other machines or servers are not reported.
constexpr std::array<long, 7> kUnwatchableFileSystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
    0x01021997,  // 9P
    0x00C36400,  // Ceph
};

bool watchable(const std::string& hostDir) {
  struct statfs info {};
  if (statfs(hostDir.c_str(), &info) != 0) return false;
  for (const long type : kUnwatchableFileSystems) {
    if (static_cast<long>(info.f_type) == type) return false;
  }
  return true;
}

std::string upperLongName(const std::string& hostName) { return text::upperAscii(codepage::fromUtf8(hostName)); }

// What this process knows of one watched folder.
struct FolderIndex {
  dev_t device = 0;
  ino_t inode = 0;
  int watch = -1;
  std::unordered_map<std::string, std::set<std::string>> byLongName;  // upper-case ANSI name -> host names
  shortnames::HeldNames held;
  unsigned long long lastUse = 0;

  void read(const std::string& hostDir, const std::string& hostName) {
    forget(hostName);
    byLongName[upperLongName(hostName)].insert(hostName);
    held.set(hostName, shortnames::heldNameOf(hostDir, hostName));
  }

  void forget(const std::string& hostName) {
    if (!held.has(hostName)) return;
    const auto named = byLongName.find(upperLongName(hostName));
    named->second.erase(hostName);
    if (named->second.empty()) byLongName.erase(named);
    held.remove(hostName);
  }
};

class Indexes {
 public:
  static Indexes& instance() {
    static Indexes indexes;
    return indexes;
  }

  Answer findLongName(const std::string& hostDir, std::string_view name) {
    const std::lock_guard lock(mutex_);
    FolderIndex* const index = indexOf(hostDir);
    if (index == nullptr) return {};
    const auto found = index->byLongName.find(text::upperAscii(name));
    if (found == index->byLongName.end()) return {true, std::nullopt};
    return {true, *found->second.begin()};
  }

  Answer findShortName(const std::string& hostDir, std::string_view shortName) {
    const std::lock_guard lock(mutex_);
    FolderIndex* const index = indexOf(hostDir);
    if (index == nullptr) return {};
    return {true, index->held.holderOf(text::upperAscii(shortName))};
  }

  bool forEachHeld(const std::string& hostDir, const EachHeld& each) {
    const std::lock_guard lock(mutex_);
    const FolderIndex* const index = indexOf(hostDir);
    if (index == nullptr) return false;
    for (const auto& [hostName, held] : index->held.byEntry()) each(hostName, held);
    return true;
  }

  std::optional<std::string> keptOrLowestFreeName(const std::string& hostDir, const std::string& hostName,
                                                const std::string& longName) {
    const std::lock_guard lock(mutex_);
    FolderIndex* index = indexOf(hostDir);
    // Not watched: read for this one name.
    FolderIndex once;
    if (index == nullptr) {
      readWhole(hostDir, once);
      index = &once;
    }
    if (!index->held.has(hostName)) return std::nullopt;
    if (std::string held = index->held.nameHeldBy(hostName); !held.empty()) return held;
    auto given = index->held.lowestFree(longName);
    if (given && shortnames::keepShortName(hostfolder::join(hostDir, hostName), *given)) {
      index->held.set(hostName, *given);
    }
    return given;
  }

 private:
  // The folder's index brought up to date; nothing when it cannot be watched.
  FolderIndex* indexOf(const std::string& hostDir) {
    if (owner_ != getpid()) startAfresh();
    if (!inotify_.valid()) return nullptr;
    // Long names are ANSI text in the code page they were read in.
    if (codePage_ != codepage::active()) {
      dropAll();
      codePage_ = codepage::active();
    }
    readChanges();
    const auto folder = hostfolder::statOf(hostDir);
    if (!folder) return nullptr;
    auto it = folders_.find(hostDir);
    // Another folder may have come to the path (one above it renamed).
    if (it != folders_.end() && (it->second.device != folder->st_dev || it->second.inode != folder->st_ino)) {
      drop(it);
      it = folders_.end();
    }
    if (it == folders_.end()) it = watch(hostDir, *folder);
    if (it == folders_.end()) return nullptr;
    it->second.lastUse = ++uses_;
    return &it->second;
  }

  // Watched before it is read, so that nothing changed meanwhile goes unreported.
  std::map<std::string, FolderIndex>::iterator watch(const std::string& hostDir, const struct stat& folder) {
    if (!watchable(hostDir)) return folders_.end();
    const int watch = inotify_add_watch(inotify_.get(), hostDir.c_str(), kWatchedChanges);
    if (watch < 0) return folders_.end();
    // The same folder by another path shares the watch: one index keeps it.
    std::erase_if(folders_, [&](const auto& other) { return other.second.watch == watch; });
    if (folders_.size() >= kMostFolders) dropOldest();
    FolderIndex& index = folders_[hostDir];
    index.device = folder.st_dev;
    index.inode = folder.st_ino;
    index.watch = watch;
    readWhole(hostDir, index);
    return folders_.find(hostDir);
  }

  static void readWhole(const std::string& hostDir, FolderIndex& index) {
    for (const std::string& hostName : hostfolder::names(hostDir)) index.read(hostDir, hostName);
  }

  // Reads every report waiting, then each entry reported once.
  void readChanges() {
    std::map<int, std::set<std::string>> changed;  // watch -> host names
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t length = ::read(inotify_.get(), buffer, sizeof buffer);
      if (length < 0 && errno == EINTR) continue;
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
          dropAll();
          changed.clear();
        } else if ((event->mask & kIndexEnds) != 0) {
          dropWatch(event->wd);
          changed.erase(event->wd);
        } else if (event->len > 0) {
          changed[event->wd].insert(event->name);
        }
      }
    }
    for (auto& [hostDir, index] : folders_) {
      const auto names = changed.find(index.watch);
      if (names == changed.end()) continue;
      for (const std::string& hostName : names->second) {
        if (hostfolder::statOf(hostfolder::join(hostDir, hostName))) {
          index.read(hostDir, hostName);
        } else {
          index.forget(hostName);
        }
      }
    }
  }

  // A forked child shares its parent's report queue: reading it would take
  // reports the parent needs. It leaves the parent's watches alone.
  void startAfresh() {
    folders_.clear();
    inotify_ = UniqueFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    owner_ = getpid();
  }

  void drop(std::map<std::string, FolderIndex>::iterator it) {
    inotify_rm_watch(inotify_.get(), it->second.watch);
    folders_.erase(it);
  }

  void dropWatch(int watch) {
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if (it->second.watch == watch) {
        drop(it);
        return;
      }
    }
  }

  void dropOldest() {
    auto oldest = folders_.begin();
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    drop(oldest);
  }

  void dropAll() {
    while (!folders_.empty()) drop(folders_.begin());
  }

  std::mutex mutex_;
  pid_t owner_ = 0;
  int codePage_ = 0;
  UniqueFd inotify_;
  std::map<std::string, FolderIndex> folders_;  // by host folder path
  unsigned long long uses_ = 0;
};

}  // namespace

Answer findLongName(const std::string& hostDir, std::string_view name) {
  return Indexes::instance().findLongName(hostDir, name);
}

Answer findShortName(const std::string& hostDir, std::string_view shortName) {
  return Indexes::instance().findShortName(hostDir, shortName);
}

bool forEachHeld(const std::string& hostDir, const EachHeld& each) {
  return Indexes::instance().forEachHeld(hostDir, each);
}

std::optional<std::string> keptOrLowestFreeName(const std::string& hostDir, const std::string& hostName,
                                              const std::string& longName) {
  return Indexes::instance().keptOrLowestFreeName(hostDir, hostName, longName);
}

}  // namespace platform::foldernameindex
