#pragma once
// The checksummed player file: the 512-byte header that starts every binary
// database file on the player (ZQ.GDD, *.LDD, DVR.LCD, *.lst, *.PGI, *.PKG),
// then the body its count and body sum vouch for. The formats take a whole
// image apart and put it together with the one pair below.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// How a format's body follows the header: the header's count of entries of
// one width (a count above the format's maximum marks a damaged file), or
// every byte after the header. Bytes after a body of entries are ignored.
class TCheckedBodyRule {
 public:
  static constexpr TCheckedBodyRule Entries(std::uint64_t width, std::uint64_t maxCount) {
    return TCheckedBodyRule(width, maxCount);
  }
  static constexpr TCheckedBodyRule RestOfFile() {
    return TCheckedBodyRule(std::nullopt, std::numeric_limits<std::uint32_t>::max());
  }
  // The index and package files take a file of the header alone as an
  // empty body without looking at its body sum; the databases do not.
  constexpr TCheckedBodyRule HeaderAloneIsEmpty() const {
    TCheckedBodyRule rule = *this;
    rule.headerAloneIsEmpty_ = true;
    return rule;
  }

  // The body's length for the count in an image of imageSize bytes; nothing
  // when the count is above the maximum or the image cannot hold the body.
  std::optional<std::uint64_t> Length(std::uint32_t count, std::uint64_t imageSize) const;
  bool HeaderAloneIsEmptyBody() const { return headerAloneIsEmpty_; }

 private:
  constexpr TCheckedBodyRule(std::optional<std::uint64_t> width, std::uint64_t maxCount)
      : width_(width), maxCount_(maxCount) {}

  std::optional<std::uint64_t> width_;  // none: the rest of the file
  std::uint64_t maxCount_;
  bool headerAloneIsEmpty_ = false;
};

// A whole image's body as its header vouches for it.
struct TCheckedBody {
  std::uint32_t count = 0;
  std::span<const std::uint8_t> bytes;
};

// Takes a whole image apart: nothing (a damaged file) when it is shorter than
// the header, the header sum is wrong, the rule refuses the count or the
// size, or the body sum is wrong. The body views the image's bytes.
std::optional<TCheckedBody> ParseCheckedImage(std::string_view image, const TCheckedBodyRule& rule);

// Writes the header into the first 512 bytes of a whole image (at least that
// long): the count, the sum of every byte after the header, the header sum.
void SealCheckedImage(std::string& image, std::uint32_t count);
// The 16-bit sum of every byte after the header of a whole image.
std::uint16_t CheckedBodySum(std::string_view image);

// The whole image of a body of bodySize bytes, which fill writes (it gets the
// zeroed body's first byte), under a sealed header of the count.
template <class FillBody>
std::string BuildCheckedImage(std::uint32_t count, std::size_t bodySize, FillBody fill) {
  std::string image(checked_header::kSize + bodySize, '\0');
  fill(reinterpret_cast<std::uint8_t*>(image.data()) + checked_header::kSize);
  SealCheckedImage(image, count);
  return image;
}
