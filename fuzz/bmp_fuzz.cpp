// Hostile BMP files through the reader; a picture it accepts is also written
// as a 1-bit file, read back, and drawn onto a player-sized bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = platform::decodeBmp(std::span(data, size));
  if (!picture) return 0;
  const auto again = platform::decodeBmp(platform::encodeMonochromeBmp(*picture));
  if (!again || again->width() != picture->width() || again->height() != picture->height()) std::abort();
  platform::Bitmap target(160, 240);
  target.stretchCopy(*picture, platform::Rect{picture->width() / 2 - 80, picture->height() / 2 - 120, 160, 240});
  target.makeMonochrome();
  return 0;
}
