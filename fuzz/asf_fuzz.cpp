// The WMA tag reader (the ASF header walk) over arbitrary bytes taken as a whole file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/tags/WMAfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TWMAfile tag;
  tag.ReadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
