// Hostile bytes through the text helpers that read player fields and escaped
// PIM lines: fixed-width fields, "=XX" escapes, folding and character removal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each helper gets its own heap copy of exactly the input, so a read past it is caught.
  const std::vector<std::uint8_t> field(data, data + size);
  std::string target;
  if (UnpackTextField(target, field.data(), field.size()) > size) std::abort();
  if (UnpackRawField(target, field.data(), field.size()) > size) std::abort();

  const std::string_view text(reinterpret_cast<const char*>(field.data()), field.size());
  if (DecodeHexEscapes(EncodeHexEscapes(text)) != text) std::abort();
  (void)DecodeHexEscapes(text);

  std::vector<std::string> lines;
  const std::string escaped = EncodeHexEscapes(text);
  FoldEscapedLine(lines, escaped);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > 76) std::abort();
    joined += i + 1 < lines.size() ? lines[i].substr(0, lines[i].size() - 1) : lines[i];
  }
  if (joined != escaped) std::abort();

  if (RemoveCharsInSet(text, text.substr(0, 3)).size() > size) std::abort();
  if (size >= checked_header::kSize) (void)TCheckedFileHeader(field.data());
  return 0;
}
