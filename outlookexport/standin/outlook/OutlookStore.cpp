/*
 * Maps a host directory tree, named by a registry string, onto the store's folders and items.
 * named reads the root and its store.ini settings, and defaultFolder builds the contacts or
 * calendar folder from a subdirectory of that root. subfolders and items rescan a folder's host
 * directory on each call, sorted by path. They read folder.ini for the folder's own names and
 * treat every other .ini file as an item. PropertyFile answers lookups in one INI section,
 * matching names case-insensitively.
 */
#include "outlookexport/standin/outlook/OutlookStore.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

#include "outlookexport/standin/IniEscapes.h"
#include "platform/Registry.h"
#include "platform/TextCompare.h"

namespace outlookstandin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderFile = "folder.ini";

std::optional<std::int32_t> integer(const std::string& text) {
  std::int32_t value = 0;
  // The whole text must parse as a signed number: "" and trailing characters give nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The entries of a host folder that pass the test, in name order.
template <class Test>
std::vector<fs::path> entriesOf(const std::string& folder, Test test) {
  std::vector<fs::path> found;
  // With the error_code form, an unreadable or missing folder yields no entries instead of
  // throwing.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (test(entry)) found.push_back(entry.path());
  }
  // Sorting the full paths gives name order within one folder, whatever order the directory lists
  // them in.
  std::sort(found.begin(), found.end());
  return found;
}

// A folder of the store: its folder.ini names it, else the defaults.
StoreFolder folderAt(const fs::path& path, const std::string& defaultName, const StoreFolder& kind) {
  // Without a folder.ini, the lookups fall back to the directory name and the kind's message
  // class.
  const PropertyFile info((path / kFolderFile).string(), "folder");
  StoreFolder folder;
  folder.hostPath = path.string();
  folder.name = info.text("Name", defaultName);
  folder.defaultMessageClass = info.text("DefaultMessageClass", kind.defaultMessageClass);
  // The item class is inherited from the kind; countOverride is left unset here.
  folder.itemClass = kind.itemClass;
  return folder;
}

}  // namespace

PropertyFile::PropertyFile(const std::string& hostPath, std::string section)
    : file_(platform::IniFile(hostPath)), section_(std::move(section)) {}

bool PropertyFile::has(const std::string& name) const {
  // A PropertyFile with no file loaded answers false for every name, so text returns its fallback.
  if (!file_) return false;
  const std::vector<std::string> keys = file_->keys(section_);
  return std::any_of(keys.begin(), keys.end(),
                     [&name](const std::string& key) { return platform::text::equalCaseFolded(key, name); });
}

std::string PropertyFile::text(const std::string& name, const std::string& fallback) const {
  // has checks the section's keys case-insensitively first, so a missing key yields the fallback
  // rather than readString's empty default.
  return has(name) ? standin::unescapeIniValue(file_->readString(section_, name, "")) : fallback;
}

std::vector<StoreFolder> StoreFolder::subfolders() const {
  std::vector<StoreFolder> folders;
  // A folder with no host path, such as a default folder of a rootless store, has no subfolders or
  // items.
  if (hostPath.empty()) return folders;
  for (const fs::path& path : entriesOf(hostPath, [](const fs::directory_entry& e) { return e.is_directory(); })) {
    folders.push_back(folderAt(path, path.filename().string(), *this));
  }
  return folders;
}

std::vector<PropertyFile> StoreFolder::items() const {
  std::vector<PropertyFile> files;
  if (hostPath.empty()) return files;
  const auto isItem = [](const fs::directory_entry& e) {
    // folder.ini describes the folder itself, so it is kept out of the items.
    return e.is_regular_file() && e.path().extension() == ".ini" && e.path().filename() != kFolderFile;
  };
  for (const fs::path& path : entriesOf(hostPath, isItem)) files.emplace_back(path.string(), "item");
  return files;
}

OutlookStore OutlookStore::named() {
  OutlookStore store;
  std::string root;
  if (platform::registry::readString(platform::registry::Hive::CurrentUser, kRegistryKey, kRegistryValue, root) ==
          platform::kErrorSuccess &&
      fs::is_directory(root)) {
    store.hostRoot_ = root;
    store.settings_ = PropertyFile((fs::path(root) / "store.ini").string(), "store");
  }
  return store;
}

bool OutlookStore::createFails() const { return settings_.text("create") == "fail"; }

bool OutlookStore::logonFails() const { return settings_.text("logon") == "fail"; }

std::optional<StoreFolder> OutlookStore::defaultFolder(std::int32_t type) const {
  StoreFolder kind;
  std::string directory;
  if (type == kFolderContacts) {
    directory = "Contacts";
    // The count override comes from store.ini; a missing or non-numeric value leaves it empty.
    kind = {{}, directory, "IPM.Contact", kClassContact, integer(settings_.text("contacts_count"))};
  } else if (type == kFolderCalendar) {
    directory = "Calendar";
    kind = {{}, directory, "IPM.Appointment", kClassAppointment, integer(settings_.text("calendar_count"))};
  } else {
    return std::nullopt;
  }
  // Without a root, the kind itself is returned as the folder, with an empty host path.
  if (hostRoot_.empty()) return kind;
  StoreFolder folder = folderAt(fs::path(hostRoot_) / directory, directory, kind);
  // folderAt does not copy countOverride, so it is restored here; subfolders never get one.
  folder.countOverride = kind.countOverride;
  return folder;
}

}  // namespace outlookstandin
