#include "player/files/PlayerFile.h"

#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

[[noreturn]] void RaiseCreateError(const platform::File& file) {
  LUMIVOX_ASSERT_FAILED("FileCreate error:" + std::to_string(file.error()));
}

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
  if (!file.isOpen()) RaiseCreateError(file);
  return file;
}

}  // namespace

std::string ReadFileImage(const std::string& fileName) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  const auto fail = [] {
    const platform::ErrorCode code = platform::lastError();
    throw platform::EInOutError("File read error:" + std::to_string(code), code);
  };
  if (!file.isOpen()) fail();
  // Read on from where the open left off until the end: no seek.
  std::string image;
  char buffer[65536];
  for (;;) {
    const std::optional<std::size_t> n = file.read(buffer, sizeof buffer);
    if (!n) fail();
    if (*n == 0) return image;
    image.append(buffer, *n);
  }
}

THeldPlayerFile OpenHeldPlayerFile(const std::string& fileName, THeldOpenFailure onFailure,
                                   THeldContent content) {
  THeldPlayerFile held;
  held.existed = !fileName.empty() && platform::fileExists(fileName);
  if (held.existed) platform::setFileAttributes(fileName, platform::kAttrArchive);
  held.file = platform::File::open(fileName, platform::kAccessReadWrite, platform::kShareNone,
                                   platform::Disposition::OpenAlways);
  if (!held.file.isOpen()) {
    if (onFailure == THeldOpenFailure::kRaise || !held.existed) RaiseCreateError(held.file);
    return held;
  }
  if (!held.existed || content == THeldContent::kLeave) return held;
  held.image = held.file.readAll();
  if (content == THeldContent::kReadThenReadOnly) {
    platform::setFileAttributes(fileName, platform::kAttrReadOnly);
  }
  return held;
}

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
