/*
 * Keeps a list database header's bytes and writes them back with the counts and sums updated.
 */
#include "player/db/LDBFileHeader.h"

#include <algorithm>

#include "player/files/ZqUtil.h"

TLDBFileHeader::TLDBFileHeader(const std::uint8_t* image) {
  // image must hold at least 512 readable bytes.
  std::copy_n(image, bytes_.size(), bytes_.begin());
}

std::uint32_t TLDBFileHeader::IdCount() const { return ReadU32(&bytes_[ldb_header::kIdCount]); }

std::uint16_t TLDBFileHeader::BodySum() const { return ReadU16(&bytes_[ldb_header::kBodySum]); }

void TLDBFileHeader::WriteInto(std::uint8_t* image, std::uint32_t idCount,
                               std::uint32_t entryCount, std::uint32_t groupCount,
                               std::uint16_t bodySum) const {
  std::copy(bytes_.begin(), bytes_.end(), image);
  WriteU32(image + ldb_header::kIdCount, idCount);
  WriteU32(image + ldb_header::kEntryCount, entryCount);
  WriteU32(image + ldb_header::kGroupCount, groupCount);
  WriteU16(image + ldb_header::kBodySum, bodySum);
  // The header sum is taken from the image after every other field is written, so it covers the
  // new values.
  WriteU16(image + ldb_header::kHeaderSum, TCheckedFileHeader::HeaderSum(image));
}
