// Hostile bytes as a ZQ.GDD image (both record layouts), as a play-list
// image, and split in two as a wildcard pattern and a text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "player/db/WildcardMatch.h"
#include "player/db/ZqGDb.h"
#include "player/db/ZqLst.h"

namespace {

// The image with both sums made right for its count and record size, so
// that the fuzzer reaches the records instead of stopping at the sums.
std::string Sealed(std::string_view image, std::size_t recordSize) {
  std::string sealed(image);
  if (sealed.size() < checked_header::kSize) return sealed;
  auto* bytes = reinterpret_cast<std::uint8_t*>(sealed.data());
  const std::uint64_t available = sealed.size() - checked_header::kSize;
  const std::uint64_t bodySize = std::min<std::uint64_t>(
      std::uint64_t{ReadU32(bytes + checked_header::kCount)} * recordSize, available);
  WriteU16(bytes + checked_header::kBodySum, ByteSum16(bytes + checked_header::kSize, bodySize));
  WriteU16(bytes + checked_header::kHeaderSum, TCheckedFileHeader::HeaderSum(bytes));
  return sealed;
}

void ParseSongDatabase(std::string_view image, std::uint16_t fieldMask) {
  TGdbRecord records(fieldMask, kGdbDefaultDirLayer);
  if (!TZqGDb::ParseImage(image, records)) return;
  // What was read must write back as a sound image.
  TGdbRecord again(fieldMask, kGdbDefaultDirLayer);
  if (!TZqGDb::ParseImage(TZqGDb::BuildImage(records), again) || again.Count() != records.Count()) {
    std::abort();
  }
}

void ParsePlayList(std::string_view image) {
  const auto names = TZqLst::ParseImage(image);
  if (names && !TZqLst::ParseImage(TZqLst::BuildImage(*names))) std::abort();
}

// Pattern and text in heap blocks of their exact sizes.
void Match(const std::uint8_t* data, std::size_t size) {
  const std::size_t half = size / 2;
  const auto pattern = std::make_unique<char[]>(half);
  const auto text = std::make_unique<char[]>(size - half);
  std::memcpy(pattern.get(), data, half);
  std::memcpy(text.get(), data + half, size - half);
  for (const int codePage : {1252, 932}) {
    WildcardMatch(std::string_view(pattern.get(), half),
                  std::string_view(text.get(), size - half), codePage);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  for (const std::uint16_t mask : {kGdbAllKinds, std::uint16_t(kGdbAllKinds & ~(1u << kGdbYear))}) {
    ParseSongDatabase(image, mask);
    ParseSongDatabase(Sealed(image, TGdbRecord(mask, kGdbDefaultDirLayer).RecordSize()), mask);
  }
  ParsePlayList(image);
  ParsePlayList(Sealed(image, TZqLst::kEntrySize));
  Match(data, size);
  return 0;
}
