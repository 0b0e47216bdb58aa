#pragma once
// The 512-byte header of a list database (*.LDD, DVR.LCD): the checksummed
// player file header with the entry count and the group count added. Unlike
// the other player files, a list database keeps the bytes no field names: a
// loaded header is kept whole and written back with only its fields replaced.
#include <array>
#include <cstddef>
#include <cstdint>

#include "player/files/CheckedFileHeader.h"

namespace ldb_header {
inline constexpr std::size_t kSize = checked_header::kSize;
inline constexpr std::size_t kIdCount = checked_header::kCount;  // u32, N
inline constexpr std::size_t kEntryCount = 8;                     // u32, E
inline constexpr std::size_t kGroupCount = 12;                    // u32, G
inline constexpr std::size_t kBodySum = checked_header::kBodySum;  // u16
inline constexpr std::size_t kHeaderSum = checked_header::kHeaderSum;  // u16
}  // namespace ldb_header

class TLDBFileHeader {
 public:
  // A new header: every byte 0.
  TLDBFileHeader() = default;
  // Keeps the 512 bytes of a loaded file's header.
  explicit TLDBFileHeader(const std::uint8_t* image);

  std::uint32_t IdCount() const;
  std::uint16_t BodySum() const;

  // Copies the kept bytes into a 512-byte image with the fields replaced
  // (counts as 32-bit values) and the header sum computed last.
  void WriteInto(std::uint8_t* image, std::uint32_t idCount, std::uint32_t entryCount,
                 std::uint32_t groupCount, std::uint16_t bodySum) const;

 private:
  std::array<std::uint8_t, ldb_header::kSize> bytes_{};
};
