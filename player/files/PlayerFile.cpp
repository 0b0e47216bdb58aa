#include "player/files/PlayerFile.h"

#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr std::uint32_t kSavedFileAttributes = platform::kAttrReadOnly | platform::kAttrHidden;
constexpr std::uint32_t kSavedFolderAttributes =
    platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrHidden;

bool DriveExists(const std::string& fileName) {
  const std::string drive = platform::driveOf(fileName);
  return !drive.empty() && platform::driveType(drive + "\\") != platform::DriveType::NoRootDir;
}

// Moves the current content aside as "<name>.bak", replacing an older copy.
// Failures are left alone: losing the save would be worse than losing the copy.
void KeepPreviousVersion(const std::string& fileName) {
  const std::string backupName = fileName + ".bak";
  if (platform::fileExists(backupName)) {
    platform::setFileAttributes(backupName, platform::kAttrArchive);
    platform::deleteFile(backupName);
  }
  if (platform::fileExists(fileName)) platform::moveFile(fileName, backupName);
}

// A fresh file under the name, locked against every other open. Created
// always, so that a rename that failed still leaves the new image written.
platform::File CreateExclusively(const std::string& fileName) {
  platform::File file = platform::File::open(fileName, platform::kAccessReadWrite,
                                             platform::kShareNone,
                                             platform::Disposition::CreateAlways);
  if (!file.isOpen()) LUMIVOX_ASSERT_FAILED("FileCreate error:" + std::to_string(file.error()));
  return file;
}

}  // namespace

bool SavePlayerFile(const std::string& fileName, const std::string& image, platform::File* held) {
  if (!DriveExists(fileName)) return false;
  const std::string folder = FolderOf(fileName);
  if (platform::directoryExists(folder)) platform::setFileAttributes(folder, platform::kAttrDirectory);
  platform::setFileAttributes(fileName, platform::kAttrArchive);

  // The owner's lock stays with the old file, which is about to become the
  // ".bak": let it go, and never write through a handle that followed the rename.
  if (held != nullptr) held->close();
  KeepPreviousVersion(fileName);

  platform::File file = CreateExclusively(fileName);
  WriteWholeFile(file, image.data(), image.size());
  if (held != nullptr) *held = std::move(file);

  platform::setFileAttributes(fileName, kSavedFileAttributes);
  platform::setFileAttributes(folder, kSavedFolderAttributes);
  return true;
}
