#include "app/core/SafeSave.h"

#include <optional>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// Temporary names "~SAVE<n>.TMP", an 8.3 name of their own; tried in turn
// while one is taken (a save that was cut off by a crash leaves one).
constexpr const char* kTemporaryStem = "~SAVE";
constexpr const char* kTemporaryExtension = ".TMP";
constexpr int kTemporaryNames = 100;

// A new temporary file in the folder, open for writing; its name in name.
std::optional<platform::File> CreateTemporary(const std::string& folder, std::string& name) {
  for (int i = 0; i < kTemporaryNames; ++i) {
    name = folder + kTemporaryStem + std::to_string(i) + kTemporaryExtension;
    platform::File file = platform::File::open(name, platform::kAccessWrite, platform::kShareNone,
                                               platform::Disposition::CreateNew);
    if (file.isOpen()) return file;
    if (file.error() != platform::kErrorFileExists) return std::nullopt;
  }
  return std::nullopt;
}

bool WriteAll(platform::File& file, std::string_view bytes) {
  const std::optional<std::size_t> written = file.write(bytes.data(), bytes.size());
  return written && *written == bytes.size();
}

// The temporary file with the target's attributes (a written file is also
// marked for backup), then in the target's place.
bool PutInPlace(const std::string& temporary, const std::string& fileName) {
  const std::uint32_t attributes = platform::fileAttributes(fileName);
  if (attributes != platform::kInvalidAttributes &&
      !platform::setFileAttributes(temporary, attributes | platform::kAttrArchive)) {
    return false;
  }
  return platform::replaceFile(temporary, fileName);
}

bool IsReadOnly(const std::string& fileName) {
  const std::uint32_t attributes = platform::fileAttributes(fileName);
  return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReadOnly) != 0;
}

}  // namespace

bool SafeSave(const std::string& fileName, std::string_view bytes) {
  if (IsReadOnly(fileName)) return false;
  std::string temporary;
  std::optional<platform::File> file = CreateTemporary(FolderOf(fileName), temporary);
  if (!file) return false;
  const bool written = WriteAll(*file, bytes);
  file->close();
  if (written && PutInPlace(temporary, fileName)) return true;
  platform::deleteFile(temporary);
  return false;
}
