#include "player/files/CheckedFileHeader.h"

#include <algorithm>

#include "player/files/ZqUtil.h"

std::uint16_t ByteSum16(const std::uint8_t* data, std::size_t size) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  return sum;
}

TCheckedFileHeader::TCheckedFileHeader(const std::uint8_t* image)
    : count_(ReadU32(image + checked_header::kCount)),
      bodySum_(ReadU16(image + checked_header::kBodySum)),
      storedHeaderSum_(ReadU16(image + checked_header::kHeaderSum)),
      isNew_(false),
      valid_(storedHeaderSum_ == HeaderSum(image)) {}

void TCheckedFileHeader::Reset() { *this = TCheckedFileHeader(); }

std::uint16_t TCheckedFileHeader::HeaderSum(const std::uint8_t* image) {
  // Every byte but the two that hold the sum itself.
  using namespace checked_header;
  return static_cast<std::uint16_t>(ByteSum16(image, kHeaderSum) +
                                    ByteSum16(image + kHeaderSum + 2, kSize - kHeaderSum - 2));
}

void TCheckedFileHeader::WriteInto(std::uint8_t* image) const {
  using namespace checked_header;
  std::fill(image, image + kSize, 0);
  WriteU16(image + kBodySum, bodySum_);
  WriteU32(image + kCount, count_);
  WriteU16(image + kHeaderSum, HeaderSum(image));
}
