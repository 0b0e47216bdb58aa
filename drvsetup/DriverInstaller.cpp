/*
 * Copies the driver files from the current folder to their places below the Windows or system
 * folder, deletes two cached index files, and writes an uninstall registry entry. CopyDriverFiles
 * walks kDriverFiles in order, building each source with SourcePath and each destination with
 * DestinationOf. Reporting entries go through CopyDriverFile, which shows the error box on
 * failure, while usbmonit.exe is copied silently.
 */
#include "drvsetup/DriverInstaller.h"

#include <array>
#include <optional>

#include "drvsetup/StringTable.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace drvsetup {

namespace {

// GetCurrentDirectoryA's buffer: a longer current folder does not fit.
constexpr std::size_t kCurrentFolderBuffer = 256;

enum class Base { WindowsFolder, SystemFolder };

struct DriverFile {
  const char* name;
  Base base;
  const char* subFolder;  // below the base, ending in "\" when not empty
  bool reportsFailure;    // false: a plain copy, no attribute change, no message
};

// These are copied in this order. When no source path can be built, each reporting entry shows the
// error box and the silent one is skipped.
constexpr std::array<DriverFile, 7> kDriverFiles = {{
    {"dizurivo.inf", Base::WindowsFolder, "inf\\", true},
    {"genedisk.inf", Base::WindowsFolder, "inf\\", true},
    {"dizurivo.sys", Base::WindowsFolder, "system32\\drivers\\", true},
    {"genestor.pdr", Base::WindowsFolder, "system\\iosubsys\\", true},
    {"deluidrv.exe", Base::SystemFolder, "", true},
    {"delentry.exe", Base::SystemFolder, "", true},
    {"usbmonit.exe", Base::SystemFolder, "", false},
}};

// Below the Windows folder.
constexpr std::array<const char*, 2> kIndexFiles = {"inf\\drvidx.bin", "inf\\drvdata.bin"};

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DIZURIVO";
constexpr const char* kDisplayName = "USB Storage Driver";
constexpr const char* kUninstallString = "DelUIDrv.exe";

void ShowCopyError() { platform::messageBox(LoadString(kStrCopyFileError), LoadString(kStrError), platform::kMbOk); }

std::string DestinationOf(const DriverFile& file) {
  // For example, dizurivo.sys gives the Windows folder plus system32\drivers\dizurivo.sys, while
  // system-folder entries have an empty subfolder and land directly in it.
  const std::string base = file.base == Base::WindowsFolder ? platform::windowsFolder() : platform::systemFolder();
  return base + file.subFolder + file.name;
}

}  // namespace

std::optional<std::string> SourcePath(const std::string& currentFolder, const std::string& name) {
  // A folder of 256 characters or more is refused. "S:\" with dizurivo.inf gives S:\dizurivo.inf,
  // and "S:\drv" gives S:\drv\dizurivo.inf.
  if (currentFolder.empty() || currentFolder.size() >= kCurrentFolderBuffer) return std::nullopt;
  return currentFolder + (currentFolder.back() == '\\' ? "" : "\\") + name;
}

bool CopyDriverFile(const std::string& source, const std::string& destination) {
  const std::uint32_t attributes = platform::fileAttributes(destination);
  // Only an existing read-only destination is changed, and its other attribute bits are kept.
  if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReadOnly) != 0) {
    platform::setFileAttributes(destination, attributes & ~platform::kAttrReadOnly);
  }
  if (platform::copyFile(source, destination, false)) return true;
  ShowCopyError();
  return false;
}

void CopyDriverFiles() {
  const std::string currentFolder = platform::currentFolder();
  for (const DriverFile& file : kDriverFiles) {
    const std::optional<std::string> source = SourcePath(currentFolder, file.name);
    const std::string destination = DestinationOf(file);
    if (!file.reportsFailure) {
      if (source) platform::copyFile(*source, destination, false);
    } else if (source) {
      CopyDriverFile(*source, destination);
    } else {
      ShowCopyError();
    }
  }
  // The index files are deleted even after failed copies, and the results of the deletions are not
  // checked.
  for (const char* indexFile : kIndexFiles) platform::deleteFile(platform::windowsFolder() + indexFile);
}

platform::ErrorCode WriteUninstallKey() {
  using platform::registry::Hive;
  const platform::ErrorCode error = platform::registry::createKey(Hive::LocalMachine, kUninstallKey);
  // On failure the error is returned and nothing is written. The results of the two value writes
  // are not checked, so success means only that the key was created.
  if (error != platform::kErrorSuccess) return error;
  platform::registry::writeString(Hive::LocalMachine, kUninstallKey, "DisplayName", kDisplayName);
  platform::registry::writeString(Hive::LocalMachine, kUninstallKey, "UninstallString", kUninstallString);
  return platform::kErrorSuccess;
}

}  // namespace drvsetup
