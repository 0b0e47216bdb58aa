// Hostile bytes through every conversion and cut of every code page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/CodePage.h"

namespace cp = platform::codepage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr int kCodePages[] = {1252, 932, 936, 949, 950};
  if (size == 0) return 0;
  // The first byte picks the code page and the rest is the text; for example, a first byte of 7
  // gives 7 % 5 = 2, code page 936.
  const int codePage = kCodePages[data[0] % std::size(kCodePages)];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)cp::toUtf8(text, codePage);
  (void)cp::toUtf16(text, codePage);
  (void)cp::fromUtf8(text, codePage);
  // Byte pairs become little-endian UTF-16 units, so 0x41 0x00 gives u'A'; an odd last byte is
  // dropped.
  std::u16string utf16(text.size() / 2, u'\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) | static_cast<unsigned char>(text[2 * i + 1]) << 8);
  }
  (void)cp::fromUtf16(utf16, codePage);
  // The limit runs to one past the text's end, and a boundary above the limit aborts.
  for (std::size_t max = 0; max <= text.size() + 1; ++max) {
    if (cp::boundaryAtOrBefore(text, max, codePage) > max) std::abort();
  }
  return 0;
}
