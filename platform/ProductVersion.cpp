#include "platform/ProductVersion.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/Drives.h"
#include "platform/LittleEndian.h"
#include "platform/private/UniqueFd.h"

namespace platform {

namespace detail {

namespace {

// The block's byte layout in the file.
constexpr std::size_t kMarkerSize = sizeof(VersionBlock::marker);
constexpr std::size_t kPartsOffset = kMarkerSize;
constexpr std::size_t kBlockSize = kPartsOffset + 4 * sizeof(std::uint16_t);
static_assert(sizeof(VersionBlock) == kBlockSize);

constexpr std::size_t kChunkSize = 1 << 20;

// The marker, put together at run time: kept backwards here, and read through
// volatile so that the optimiser cannot fold it forwards into this binary.
std::string marker() {
  static const volatile char kBackwards[] = "REV-TCUDORP-XVL";
  std::string text;
  for (std::size_t i = sizeof kBackwards - 1; i-- > 0;) text += kBackwards[i];
  text += '\0';
  return text;
}

std::uint16_t readU16(const char* bytes) { return le::read16(reinterpret_cast<const std::uint8_t*>(bytes)); }

ProductVersion versionAt(const char* block) {
  const char* parts = block + kPartsOffset;
  ProductVersion version;
  version.mostSignificant = static_cast<std::uint32_t>(readU16(parts)) << 16 | readU16(parts + 2);
  version.leastSignificant = static_cast<std::uint32_t>(readU16(parts + 4)) << 16 | readU16(parts + 6);
  return version;
}

// Appends up to size bytes; false at the end of the file or on an error.
bool readMore(int fd, std::vector<char>& buffer, std::size_t size) {
  const std::size_t old = buffer.size();
  buffer.resize(old + size);
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer.data() + old, size);
  } while (n < 0 && errno == EINTR);
  buffer.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  return n > 0;
}

}  // namespace

std::optional<ProductVersion> readProductVersionOfHostFile(const std::string& hostPath) {
  const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  const std::string needle = marker();
  // The file is read a chunk at a time; the tail that could still start a
  // block is kept in front of the next chunk.
  std::vector<char> window;
  while (readMore(fd.get(), window, kChunkSize)) {
    const std::string_view text(window.data(), window.size());
    const std::size_t found = text.find(needle);
    // A block whose parts lie beyond this chunk is found again in the kept tail.
    if (found != std::string_view::npos && found + kBlockSize <= text.size()) return versionAt(window.data() + found);
    const std::size_t keep = std::min(window.size(), kBlockSize - 1);
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
  }
  return std::nullopt;
}

}  // namespace detail

std::optional<ProductVersion> readProductVersion(const std::string& winPath) {
  const std::optional<std::string> hostPath = toHostPath(winPath);
  if (!hostPath) return std::nullopt;
  return detail::readProductVersionOfHostFile(*hostPath);
}

}  // namespace platform
