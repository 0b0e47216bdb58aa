#pragma once
// The 512-byte checked header of the player's database files, written by hand
// as a reference independent of the code under test: the record count (u32)
// at 0, the 16-bit byte sum of the body at 16, and at 24 the 16-bit byte sum
// of the header's other bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

namespace checked_image {
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kCountAt = 0;
inline constexpr std::size_t kBodySumAt = 16;
inline constexpr std::size_t kHeaderSumAt = 24;
}  // namespace checked_image

inline void PutLe16(std::string& image, std::size_t at, unsigned value) {
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void PutLe32(std::string& image, std::size_t at, std::uint32_t value) {
  PutLe16(image, at, value & 0xFFFF);
  PutLe16(image, at + 2, value >> 16);
}

// The 16-bit byte sum of image[from, to).
inline unsigned Sum16(const std::string& image, std::size_t from, std::size_t to) {
  unsigned sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<unsigned char>(image[i]);
  return sum & 0xFFFF;
}

// Fills in the count, the body sum over [512, bodyEnd) and the header sum.
inline void SealCheckedImage(std::string& image, std::uint32_t count, std::size_t bodyEnd) {
  using namespace checked_image;
  PutLe32(image, kCountAt, count);
  PutLe16(image, kBodySumAt, Sum16(image, kHeaderSize, bodyEnd));
  PutLe16(image, kHeaderSumAt, 0);
  PutLe16(image, kHeaderSumAt, (Sum16(image, 0, kHeaderSumAt) + Sum16(image, kHeaderSumAt + 2, kHeaderSize)) & 0xFFFF);
}

// A whole checked file: a sealed header holding the count, then the body.
inline std::string CheckedImage(std::uint32_t count, const std::string& body) {
  std::string image = std::string(checked_image::kHeaderSize, '\0') + body;
  SealCheckedImage(image, count, image.size());
  return image;
}

}  // namespace sim
