// The WMA tag reader (the ASF header walk) over arbitrary bytes taken as a
// whole file, and the writer building a new header over them: with the
// fields read from them and one edited, and with empty fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/tags/WMAfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  TWMAfile tag;
  tag.ReadFromMemory(file);
  tag.Album = u"Fuzz";
  tag.HeaderToSave(file);
  TWMAfile().HeaderToSave(file);
  return 0;
}
