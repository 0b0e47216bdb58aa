// Hostile bytes as a ZQ.GDD image (both record layouts), as a play-list
// image, and split in two as a wildcard pattern and a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "player/db/WildcardMatch.h"
#include "player/db/ZqGDb.h"
#include "player/db/ZqLst.h"

namespace {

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
  ParseSongDatabase(image, kGdbAllKinds);
  ParseSongDatabase(image, kGdbAllKinds & ~(1u << kGdbYear));
  ParsePlayList(image);
  Match(data, size);
  return 0;
}
