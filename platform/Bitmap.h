#pragma once
// A picture in memory (TBitmap): width by height pixels, rows from the top.
// A colour bitmap holds any 24-bit colour; a monochrome one holds only black
// and white, and a colour drawn on it becomes black or white by luminance,
// as drawing on a 1-bit Windows bitmap does.
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of a picture, in pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// The luminance at or above which a colour counts as white.
inline constexpr int kMonochromeThreshold = 128;

// Black or white by luminance (0.299 R + 0.587 G + 0.114 B, 0 to 255).
Rgb blackOrWhite(Rgb colour, int threshold = kMonochromeThreshold);

class Bitmap {
 public:
  enum class Depth { Colour, Monochrome };

  // An empty bitmap, 0 by 0.
  Bitmap() = default;
  // Width by height pixels of the fill colour; a size below 1 gives an empty bitmap.
  Bitmap(int width, int height, Depth depth = Depth::Colour, Rgb fill = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  bool monochrome() const { return depth_ == Depth::Monochrome; }

  // x and y must lie inside the bitmap.
  Rgb pixel(int x, int y) const;
  void setPixel(int x, int y, Rgb colour);

  // Copies the source's rectangle onto the whole bitmap, stretched or shrunk
  // to fit (nearest pixel). The rectangle is clipped to the source: where it
  // reaches outside, the bitmap keeps its own pixels. An empty rectangle
  // copies nothing.
  void stretchCopy(const Bitmap& source, const Rect& sourceRect);
  // Turns every pixel black or white by luminance; the bitmap is monochrome from then on.
  void makeMonochrome(int threshold = kMonochromeThreshold);

 private:
  std::size_t indexOf(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  Depth depth_ = Depth::Colour;
  std::vector<Rgb> pixels_;
};

}  // namespace platform
