// The ID3v2 reader over arbitrary bytes taken as a whole file, and the writer
// building its tag over them: with the fields read from them (their frames
// carried over), one field edited, and with empty fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/tags/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  TID3v2 tag;
  tag.ReadFromMemory(file);
  tag.SetGenre("Fuzz");
  tag.TagToSave(file);
  TID3v2().TagToSave(file);
  return 0;
}
