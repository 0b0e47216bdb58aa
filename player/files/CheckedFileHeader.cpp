/*
 * Reads and writes the 512-byte header of the checksummed player files and checks a whole image
 * against it. A header read from bytes is valid when the stored header sum matches the sum
 * recomputed over the header's other bytes. A body rule gives the body's length from the header's
 * count, and the parse then compares the body's byte sum with the header's body sum. Sealing works
 * the other way: it sums the body already in the image, then writes the count, the body sum and
 * finally the header sum.
 */
#include "player/files/CheckedFileHeader.h"

#include <algorithm>

#include "player/files/ZqUtil.h"

std::uint16_t ByteSum16(const std::uint8_t* data, std::size_t size) {
  std::uint16_t sum = 0;
  // The sum wraps modulo 65536: for example, 300 bytes of 0xFF sum to 76500 and wrap to 10964.
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  return sum;
}

// The image must hold at least 512 bytes. A header read from bytes is never new.
TCheckedFileHeader::TCheckedFileHeader(const std::uint8_t* image)
    : count_(ReadU32(image + checked_header::kCount)),
      bodySum_(ReadU16(image + checked_header::kBodySum)),
      storedHeaderSum_(ReadU16(image + checked_header::kHeaderSum)),
      isNew_(false),
      valid_(storedHeaderSum_ == HeaderSum(image)) {}

// Goes back to the default state: count 0, both sums 0, new and valid.
void TCheckedFileHeader::Reset() { *this = TCheckedFileHeader(); }

std::uint16_t TCheckedFileHeader::HeaderSum(const std::uint8_t* image) {
  // Every byte but the two that hold the sum itself.
  using namespace checked_header;
  // Sums bytes 0-23 and the 486 bytes from 26 to 511, skipping the two bytes of the stored sum.
  return static_cast<std::uint16_t>(ByteSum16(image, kHeaderSum) +
                                    ByteSum16(image + kHeaderSum + 2, kSize - kHeaderSum - 2));
}

void TCheckedFileHeader::WriteInto(std::uint8_t* image) const {
  using namespace checked_header;
  // Zeroing comes first so that bytes outside the three fields add nothing to the header sum.
  std::fill(image, image + kSize, 0);
  WriteU16(image + kBodySum, bodySum_);
  WriteU32(image + kCount, count_);
  // Must come last, because the sum covers the count and body sum written just above.
  WriteU16(image + kHeaderSum, HeaderSum(image));
}

std::optional<std::uint64_t> TCheckedBodyRule::Length(std::uint32_t count,
                                                      std::uint64_t imageSize) const {
  if (count > maxCount_ || imageSize < checked_header::kSize) return std::nullopt;
  const std::uint64_t room = imageSize - checked_header::kSize;
  // With no entry width, the body is all the room after the header.
  if (!width_) return room;
  // A 32-bit count times a width of a few thousand bytes at most cannot wrap.
  const std::uint64_t length = std::uint64_t{count} * *width_;
  // For example, count 3 and width 100 in an 800-byte image need 300 bytes but only 288 are
  // available, so there is no body.
  return length <= room ? std::optional(length) : std::nullopt;
}

std::optional<TCheckedBody> ParseCheckedImage(std::string_view image, const TCheckedBodyRule& rule) {
  if (image.size() < checked_header::kSize) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  const TCheckedFileHeader header(bytes);
  if (!header.IsValid()) return std::nullopt;
  const std::optional<std::uint64_t> length = rule.Length(header.Count(), image.size());
  if (!length) return std::nullopt;
  const std::span<const std::uint8_t> body(bytes + checked_header::kSize, *length);
  // Only an image of exactly 512 bytes counts as the header alone; its body then has length 0.
  const bool headerAlone = image.size() == checked_header::kSize && rule.HeaderAloneIsEmptyBody();
  // The returned span points into the caller's image, which must outlive the result.
  if (!headerAlone && ByteSum16(body.data(), body.size()) != header.BodySum()) return std::nullopt;
  return TCheckedBody{header.Count(), body};
}

void SealCheckedImage(std::string& image, std::uint32_t count) {
  TCheckedFileHeader header;
  header.SetCount(count);
  // The body sum is taken before the header is written; it covers only the bytes after offset 512,
  // so the order does not change it.
  header.SetBodySum(CheckedBodySum(image));
  header.WriteInto(reinterpret_cast<std::uint8_t*>(image.data()));
}

std::uint16_t CheckedBodySum(std::string_view image) {
  // An image shorter than the header has an empty body and sums to 0.
  const std::size_t header = std::min(image.size(), checked_header::kSize);
  return ByteSum16(reinterpret_cast<const std::uint8_t*>(image.data()) + header, image.size() - header);
}
