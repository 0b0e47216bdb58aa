#include "player/pim/FileBody.h"

#include "player/files/CheckedFileHeader.h"
#include "platform/Exceptions.h"
#include "platform/File.h"

TFileBody::TFileBody(std::span<const std::uint8_t> bytes, std::uint32_t count,
                     std::uint16_t expectedSum)
    : data_(bytes),
      count_(count),
      empty_(false),
      valid_(ByteSum16(bytes.data(), bytes.size()) == expectedSum) {}

void TFileBody::Unbind() {
  data_ = {};
  empty_ = true;
}

bool TFileBody::Read(std::uint64_t start, std::uint64_t length, std::string& target) const {
  if (empty_ || start > data_.size() || length > data_.size() - start) return false;
  target.assign(reinterpret_cast<const char*>(data_.data() + start), length);
  return true;
}

std::string ReadFileImage(const std::string& fileName) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  const auto fail = [] {
    const platform::ErrorCode code = platform::lastError();
    throw platform::EInOutError("File read error:" + std::to_string(code), code);
  };
  if (!file.isOpen()) fail();
  // Read on from where the open left off until the end: no seek, so a file
  // that is a stream (a pipe) reads whole as well.
  std::string image;
  char buffer[65536];
  for (;;) {
    const std::optional<std::size_t> n = file.read(buffer, sizeof buffer);
    if (!n) fail();
    if (*n == 0) return image;
    image.append(buffer, *n);
  }
}
