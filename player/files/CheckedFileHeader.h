#pragma once
// The 512-byte checksummed header that starts every binary database file on
// the player (ZQ.GDD, *.LDD, DVR.LCD, *.lst, *.PGI, *.PKG).
#include <cstddef>
#include <cstdint>

// Byte layout of the header.
namespace checked_header {
inline constexpr std::size_t kSize = 512;
inline constexpr std::size_t kCount = 0;       // u32
inline constexpr std::size_t kBodySum = 16;    // u16
inline constexpr std::size_t kHeaderSum = 24;  // u16, over bytes 0-23 and 26-511
}  // namespace checked_header

// The 16-bit wrapping sum of unsigned bytes.
std::uint16_t ByteSum16(const std::uint8_t* data, std::size_t size);

class TCheckedFileHeader {
 public:
  // A new header: count 0, both sums 0, valid.
  TCheckedFileHeader() = default;
  // Reads count, body sum and stored header sum from a 512-byte image (the
  // caller has checked that the file holds 512 bytes) and is valid when the
  // stored header sum matches the computed one.
  explicit TCheckedFileHeader(const std::uint8_t* image);

  void Reset();
  // The header sum of a 512-byte image.
  static std::uint16_t HeaderSum(const std::uint8_t* image);
  // Clears the 512 bytes, stores the body sum and count, then the header sum.
  void WriteInto(std::uint8_t* image) const;

  std::size_t Size() const { return checked_header::kSize; }
  std::uint32_t Count() const { return count_; }
  void SetCount(std::uint32_t count) { count_ = count; }
  std::uint16_t BodySum() const { return bodySum_; }
  void SetBodySum(std::uint16_t sum) { bodySum_ = sum; }
  std::uint16_t StoredHeaderSum() const { return storedHeaderSum_; }
  bool IsNew() const { return isNew_; }
  bool IsValid() const { return valid_; }

 private:
  std::uint32_t count_ = 0;
  std::uint16_t bodySum_ = 0;
  std::uint16_t storedHeaderSum_ = 0;
  bool isNew_ = true;
  bool valid_ = true;
};

// The header classes of the formats share one implementation (the list
// databases have their own, player/db/LDBFileHeader.h).
using TGdbFileHeader = TCheckedFileHeader;
using TLstFileHeader = TCheckedFileHeader;
using TFileHeader = TCheckedFileHeader;
