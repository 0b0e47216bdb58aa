#include "platform/LongPaths.h"

#include <sys/stat.h>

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
    read();
  }

  // Every name of a FAT mount's folder goes to longPath.
  bool asksLongPath() const { return asksLongPath_; }

  // The long path of the folder's entry of that name; nothing when none is
  // there. unsure: longPath must answer.
  std::optional<std::string> longPathOf(const std::string& name, bool& unsure) const {
    const std::string* const hostName = hostNameOf(name, unsure);
    if (hostName == nullptr) return std::nullopt;
    // A link whose target is gone is not there.
    if (mayBeLinks_.count(*hostName) > 0 && !hostfolder::statOf(hostfolder::join(hostDir_, *hostName))) {
      return std::nullopt;
    }
    return longFolder_ + codepage::fromUtf8(*hostName);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Entry {
    std::string hostName;
    std::size_t nextSameLongName = kNone;  // byte-wise
  };
  // The entries that answer to one upper-case name, by their place in entries_.
  struct Answering {
    std::size_t firstLongNamed = kNone;  // the first byte-wise whose long name it is, ignoring case
    std::size_t holder = kNone;          // the first byte-wise holding it as short name
  };

  // The names the folder's index knows spare reading each entry's short
  // name; a listing tells which entries may be links.
  void read() {
    const bool indexed = foldernameindex::forEachHeld(
        hostDir_, [this](const std::string& hostName, const std::string& held) { add(hostName, held); });
    for (hostfolder::Listed& entry : hostfolder::listing(hostDir_)) {
      if (!indexed) add(entry.name, shortnames::heldNameOf(hostDir_, entry.name));
      if (entry.mayBeLink) mayBeLinks_.insert(std::move(entry.name));
    }
  }

  void add(const std::string& hostName, const std::string& held) {
    const std::size_t at = entries_.size();
    entries_.push_back({hostName});
    if (held.empty()) {
      allNamed_ = false;
    } else if (Answering& holding = byName_[held]; holding.holder == kNone || hostName < nameAt(holding.holder)) {
      holding.holder = at;
    }
    std::size_t* next = &byName_[text::upperAscii(codepage::fromUtf8(hostName))].firstLongNamed;
    while (*next != kNone && nameAt(*next) < hostName) next = &entries_[*next].nextSameLongName;
    entries_[at].nextSameLongName = *next;
    *next = at;
  }

  const std::string& nameAt(std::size_t at) const { return entries_[at].hostName; }

  const std::string* hostNameOf(const std::string& name, bool& unsure) const {
    const std::string exact = codepage::toUtf8(name);
    // An entry of that host name has another long name than the name: longPath finds it.
    if (codepage::fromUtf8(exact) != name) {
      unsure = true;
      return nullptr;
    }
    if (const auto found = byName_.find(text::upperAscii(name)); found != byName_.end()) {
      const Answering& answering = found->second;
      for (std::size_t at = answering.firstLongNamed; at != kNone; at = entries_[at].nextSameLongName) {
        if (nameAt(at) == exact) return &nameAt(at);
      }
      if (answering.firstLongNamed != kNone) return &nameAt(answering.firstLongNamed);
      // Only a tail name differs from the long name it stands for.
      if (isTailName(name) && answering.holder != kNone) return &nameAt(answering.holder);
    }
    // longPath gives the entries without a short name theirs, and one may get this one.
    unsure = isTailName(name) && !allNamed_;
    return nullptr;
  }

  bool asksLongPath_ = false;
  std::string hostDir_;
  std::string longFolder_;  // the folder's long path, ending in "\"
  std::vector<Entry> entries_;
  std::unordered_map<std::string, Answering> byName_;  // by upper-case ANSI name
  std::unordered_set<std::string> mayBeLinks_;
  bool allNamed_ = true;
};

LongPaths::LongPaths() = default;
LongPaths::~LongPaths() = default;

std::optional<std::string> LongPaths::of(const std::string& winPath) {
  // "X:\" and more: the folder is what comes before the last component.
  const std::size_t nameStart = ansiname::lastComponentStart(winPath);
  const std::string_view name = std::string_view(winPath).substr(nameStart);
  if (driveOf(winPath).empty() || nameStart < 3 || name.empty() || name == "." || name == "..") {
    return longPath(winPath);
  }
  const std::string folderPath = winPath.substr(0, nameStart);
  std::unique_ptr<Folder>& folder = folders_[folderPath];
  if (!folder) folder = std::make_unique<Folder>(folderPath);
  if (folder->asksLongPath()) return longPath(winPath);
  bool unsure = false;
  auto found = folder->longPathOf(std::string(name), unsure);
  return unsure ? longPath(winPath) : found;
}

}  // namespace platform
