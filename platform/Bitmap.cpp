/*
 * Keeps a bitmap as one row-major vector of width × height colours and applies the luminance rule
 * that holds a monochrome bitmap to black and white. Every write goes through setPixel, which
 * thresholds on monochrome depth, so stretchCopy and direct writes both keep that invariant.
 * makeMonochrome thresholds the stored pixels before it changes the depth.
 */
#include "platform/Bitmap.h"

#include <cassert>

namespace platform {

Rgb blackOrWhite(Rgb colour, int threshold) {
  // The weights add up to 1000, so white gives 255, and pure red gives 299 × 255 / 1000 = 76,
  // which is black at the default threshold of 128.
  const int luminance = (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000;
  return luminance >= threshold ? kWhite : kBlack;
}

Bitmap::Bitmap(int width, int height, Depth depth, Rgb fill) : depth_(depth) {
  // The sizes stay 0, so width(), height() and empty() agree for a refused size.
  if (width < 1 || height < 1) return;
  width_ = width;
  height_ = height;
  const Rgb stored = depth == Depth::Monochrome ? blackOrWhite(fill) : fill;
  // The size_t product keeps a large width × height from overflowing int.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), stored);
}

std::size_t Bitmap::indexOf(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Rgb Bitmap::pixel(int x, int y) const { return pixels_[indexOf(x, y)]; }

void Bitmap::setPixel(int x, int y, Rgb colour) {
  pixels_[indexOf(x, y)] = monochrome() ? blackOrWhite(colour) : colour;
}

void Bitmap::stretchCopy(const Bitmap& source, const Rect& sourceRect) {
  if (empty() || sourceRect.width <= 0 || sourceRect.height <= 0) return;
  // Each target pixel takes the source pixel its left or top edge falls on;
  // 64-bit products keep any rectangle the caller passes from overflowing.
  for (int y = 0; y < height_; ++y) {
    // For example, with height_ 4 and a source rectangle of top 10 and height 8, target row 3
    // reads source row 10 + 3 × 8 / 4 = 16.
    const std::int64_t sy = sourceRect.top + std::int64_t{y} * sourceRect.height / height_;
    if (sy < 0 || sy >= source.height()) continue;
    for (int x = 0; x < width_; ++x) {
      const std::int64_t sx = sourceRect.left + std::int64_t{x} * sourceRect.width / width_;
      if (sx < 0 || sx >= source.width()) continue;
      setPixel(x, y, source.pixel(static_cast<int>(sx), static_cast<int>(sy)));
    }
  }
}

void Bitmap::makeMonochrome(int threshold) {
  for (Rgb& colour : pixels_) colour = blackOrWhite(colour, threshold);
  depth_ = Depth::Monochrome;
}

}  // namespace platform
