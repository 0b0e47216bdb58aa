// The ID3v2 reader over arbitrary bytes taken as a whole file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/tags/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TID3v2 tag;
  tag.ReadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
