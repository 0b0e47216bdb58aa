#include "platform/LongPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "platform/private/AnsiName.h"
#include "platform/private/FolderNameIndex.h"
#include "platform/private/HeldShortNames.h"
#include "platform/private/HostFolder.h"

namespace platform {

namespace {

bool isTailName(std::string_view name) { return name.find('~') != std::string_view::npos; }

}  // namespace

// One folder's entries as resolving a path's last component meets them:
// by the exact name, then by the long name ignoring case, then by the short
// name an entry holds.
class LongPaths::Folder {
 public:
  explicit Folder(const std::string& winFolder) {
    const auto folder = resolvePath(winFolder);
    const auto status = folder ? statusOf(*folder) : std::nullopt;
    if (!status || !S_ISDIR(status->st_mode)) return;  // no entry is there
    if (folder->drive.fatMount) {
      asksLongPath_ = true;
      return;
    }
    hostDir_ = folder->path;
    longFolder_ = driveOf(winFolder) + "\\";
    for (const std::string& component : folder->components) longFolder_ += codepage::fromUtf8(component) + "\\";
    read(foldernameindex::heldNames(hostDir_).value_or(foldernameindex::HeldByEntry()));
  }

  // Every name of a FAT mount's folder goes to longPath.
  bool asksLongPath() const { return asksLongPath_; }

  // The long path of the folder's entry of that name; nothing when none is
  // there. unsure: longPath must answer.
  std::optional<std::string> longPathOf(const std::string& name, bool& unsure) const {
    const auto hostName = hostNameOf(name, unsure);
    if (!hostName) return std::nullopt;
    // A link whose target is gone is not there.
    if (mayBeLinks_.count(*hostName) > 0 && !hostfolder::statOf(hostfolder::join(hostDir_, *hostName))) {
      return std::nullopt;
    }
    return longFolder_ + codepage::fromUtf8(*hostName);
  }

 private:
  // The entries that answer to one upper-case name.
  struct Answering {
    std::vector<std::string> longNamed;  // whose long name it is, ignoring case; byte-wise
    std::string holder;                  // the first byte-wise holding it as short name, if any
  };

  // The folder's listing, with the short names its index knows (both by
  // host name, byte-wise) and those it does not read from each entry.
  void read(const foldernameindex::HeldByEntry& indexed) {
    auto known = indexed.begin();
    for (hostfolder::Listed& entry : hostfolder::listing(hostDir_)) {
      while (known != indexed.end() && known->first < entry.name) ++known;
      const std::string held = known != indexed.end() && known->first == entry.name
                                   ? known->second
                                   : shortnames::heldNameOf(hostDir_, entry.name);
      if (held.empty()) {
        allNamed_ = false;
      } else if (Answering& holding = byName_[held]; holding.holder.empty()) {
        holding.holder = entry.name;
      }
      if (entry.mayBeLink) mayBeLinks_.insert(entry.name);
      byName_[text::upperAscii(codepage::fromUtf8(entry.name))].longNamed.push_back(std::move(entry.name));
    }
  }

  std::optional<std::string> hostNameOf(const std::string& name, bool& unsure) const {
    std::string exact = codepage::toUtf8(name);
    // Such an entry's long name is another text than the name: longPath finds it.
    if (codepage::fromUtf8(exact) != name) {
      unsure = true;
      return std::nullopt;
    }
    const auto found = byName_.find(text::upperAscii(name));
    if (found != byName_.end()) {
      const std::vector<std::string>& longNamed = found->second.longNamed;
      if (std::find(longNamed.begin(), longNamed.end(), exact) != longNamed.end()) return exact;
      if (!longNamed.empty()) return longNamed.front();
      // Only a tail name differs from the long name it stands for.
      if (isTailName(name) && !found->second.holder.empty()) return found->second.holder;
    }
    // longPath gives the entries without a short name theirs, and one may get this one.
    unsure = isTailName(name) && !allNamed_;
    return std::nullopt;
  }

  bool asksLongPath_ = false;
  std::string hostDir_;
  std::string longFolder_;  // the folder's long path, ending in "\"
  std::unordered_map<std::string, Answering> byName_;  // by upper-case ANSI name
  std::unordered_set<std::string> mayBeLinks_;
  bool allNamed_ = true;
};

LongPaths::LongPaths() = default;
LongPaths::~LongPaths() = default;

std::optional<std::string> LongPaths::of(const std::string& winPath) {
  const std::string drive = driveOf(winPath);
  if (drive.empty()) return longPath(winPath);
  // Split as resolving splits: a double-byte character's trail byte is never a separator.
  const std::vector<std::string> parts = ansiname::splitPath(std::string_view(winPath).substr(2));
  if (parts.empty() || parts.back() == "." || parts.back() == "..") return longPath(winPath);
  std::string folderPath = drive + "\\";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) folderPath += parts[i] + "\\";
  std::unique_ptr<Folder>& folder = folders_[folderPath];
  if (!folder) folder = std::make_unique<Folder>(folderPath);
  if (folder->asksLongPath()) return longPath(winPath);
  bool unsure = false;
  auto found = folder->longPathOf(parts.back(), unsure);
  return unsure ? longPath(winPath) : found;
}

}  // namespace platform
