/*
 * Reads tag bytes from a file, overwrites bytes in place, and rebuilds a file behind a new head.
 * RewriteTagFileHead resolves the long name, has WriteTemporary copy the new head plus the old
 * file's bytes after the old head into "<long name>~", then calls replaceFile. The source and
 * target File objects are locals of WriteTemporary, so both are out of scope before replaceFile
 * runs.
 */
#include "player/tags/TagFile.h"

#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace {

// CopyRest reuses one buffer of this size: 200 KiB of data takes reads of 64, 64, 64 and 8 KiB,
// then a read of 0 ends the loop.
constexpr std::size_t kCopyBlock = 64 * 1024;

// A short write counts as a failure and is not retried.
bool WriteAll(platform::File& file, std::string_view bytes) {
  const auto written = file.write(bytes.data(), bytes.size());
  return written && *written == bytes.size();
}

// Copies the source from its current position to its end.
bool CopyRest(platform::File& source, platform::File& target) {
  std::vector<char> block(kCopyBlock);
  for (;;) {
    // Only a failed read or a read of 0 bytes ends the loop, so an empty rest returns true at
    // once.
    const auto got = source.read(block.data(), block.size());
    if (!got) return false;
    if (*got == 0) return true;
    if (!WriteAll(target, std::string_view(block.data(), *got))) return false;
  }
}

bool WriteTemporary(const std::string& fileName, const std::string& tempName,
                    std::string_view newHead, std::uint64_t oldHeadSize) {
  platform::File source = platform::File::open(fileName, platform::kAccessRead,
                                               platform::kShareRead,
                                               platform::Disposition::OpenExisting);
  // Seeking to oldHeadSize skips the old head, so the copy starts with the audio data.
  if (!source.isOpen() || !source.seek(oldHeadSize)) return false;
  platform::File target = platform::File::open(tempName, platform::kAccessWrite,
                                               platform::kShareNone,
                                               platform::Disposition::CreateAlways);
  return target.isOpen() && WriteAll(target, newHead) && CopyRest(source, target);
}

}  // namespace

platform::File OpenTagFileForReading(const std::string& fileName) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead,
                                             platform::kShareReadWrite,
                                             platform::Disposition::OpenExisting);
  if (!file.isOpen()) {
    throw platform::EInOutError("Cannot open file \"" + fileName + "\"", file.error());
  }
  return file;
}

std::optional<std::string> ReadTagBytes(platform::File& file, std::uint64_t position,
                                        std::size_t size) {
  if (!file.seek(position)) return std::nullopt;
  std::string bytes(size, '\0');
  const auto got = file.read(bytes.data(), size);
  if (!got) return std::nullopt;
  // The string shrinks to what was read: asking for 10 bytes 4 bytes before the end gives 4, so
  // callers check the size.
  bytes.resize(*got);
  return bytes;
}

bool ClearTagFileAttributes(const std::string& fileName) {
  return platform::fileExists(fileName) && platform::setFileAttributes(fileName, 0);
}

bool WriteTagBytesAt(const std::string& fileName, std::uint64_t position, std::string_view bytes) {
  platform::File file = platform::File::open(fileName, platform::kAccessWrite, platform::kShareNone,
                                             platform::Disposition::OpenExisting);
  // Opening an existing file and seeking writes over bytes already there without changing the
  // file's length.
  return file.isOpen() && file.seek(position) && WriteAll(file, bytes);
}

std::optional<std::string> RewriteTagFileHead(const std::string& fileName, std::string_view newHead,
                                              std::uint64_t oldHeadSize) {
  const auto longName = platform::longPath(fileName);
  if (!longName) return std::nullopt;
  // Deriving the temporary's name from the long name keeps it in the same folder; if the long name
  // cannot be found, nothing is touched.
  const std::string tempName = *longName + "~";
  if (WriteTemporary(fileName, tempName, newHead, oldHeadSize) &&
      platform::replaceFile(tempName, *longName)) {
    return longName;
  }
  // This cleanup covers both a failed copy and a failed replace.
  if (platform::fileExists(tempName)) platform::deleteFile(tempName);
  return std::nullopt;
}
