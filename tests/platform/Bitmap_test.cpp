/*
 * Tests Bitmap against pictures drawn as rows of letters: draw turns text into a Bitmap and rowsOf
 * turns one back, so stretchCopy results compare as strings. Cases cover scaling, clipping to the
 * source, empty sizes, the luminance threshold of blackOrWhite and the monochrome depth, which
 * stores only black or white.
 */
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Bmp.h"
#include "platform/Resources.h"

namespace {

using platform::Bitmap;
using platform::kBlack;
using platform::kWhite;
using platform::Rect;
using platform::Rgb;

using Rows = std::vector<std::string>;

// Pictures drawn as text: a letter is a colour of its own, "." is white.
Rgb colourOf(char c) { return c == '.' ? kWhite : Rgb{static_cast<std::uint8_t>((c - 'a') * 15), 40, 200}; }

// Inverts colourOf, whose red is (letter - 'a') * 15: 'c' gives red 30, and 30 / 15 = 2 gives back
// 'c'.
char letterOf(Rgb colour) { return colour == kWhite ? '.' : static_cast<char>('a' + colour.red / 15); }

Bitmap draw(const Rows& rows) {
  // The width comes from the first row, so every row must be as long and there must be at least
  // one.
  Bitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) bitmap.setPixel(x, y, colourOf(rows[y][x]));
  }
  return bitmap;
}

Rows rowsOf(const Bitmap& bitmap) {
  Rows rows(bitmap.height(), std::string(bitmap.width(), ' '));
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) rows[y][x] = letterOf(bitmap.pixel(x, y));
  }
  return rows;
}

const Rows kSource = {"abcd", "efgh", "ijkl", "mnop"};

TEST(Bitmap, StretchedCopyOfARectangleClippedToTheSource) {
  struct Case {
    const char* what;
    Rect rect;  // left, top, width, height
    Rows expected;
  };
  const Case cases[] = {
      {"a part, same size", {1, 1, 2, 2}, {"fg", "jk"}},
      {"stretched twice", {0, 0, 2, 2}, {"aabb", "aabb", "eeff", "eeff"}},
      {"shrunk by half", {0, 0, 4, 4}, {"ac", "ik"}},
      {"stretched unevenly", {0, 0, 3, 1}, {"aabc"}},
      {"over the top left", {-2, -2, 4, 4}, {"....", "....", "..ab", "..ef"}},
      {"over the bottom right", {2, 2, 4, 4}, {"kl..", "op..", "....", "...."}},
      {"wholly outside", {4, 0, 2, 2}, {"..", ".."}},
      {"no width", {0, 0, 0, 2}, {"..", ".."}},
      {"negative height", {0, 2, 2, -2}, {"..", ".."}},
  };
  const Bitmap source = draw(kSource);
  for (const Case& c : cases) {
    // The target takes the expected picture's size, so each case sets the scale: a 4 by 4 rect
    // into 2 by 2 halves it, and 3 by 1 into 4 by 1 gives "aabc". Parts of the rect outside the
    // source, and empty or negative rects, leave white.
    Bitmap target(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
    target.stretchCopy(source, c.rect);
    EXPECT_EQ(rowsOf(target), c.expected) << c.what;
  }
}

TEST(Bitmap, CentredPartOfADemoPictureOnAPlayersSize) {
  const auto picture = platform::decodeBmp(*platform::findResource(platform::ResourceType::Bitmap, "DEMO04"));
  ASSERT_TRUE(picture.has_value());
  const int width = 160;
  const int height = 240;
  // A 160 by 240 window round the picture's middle, copied at its own size, so each target pixel
  // must equal the source pixel at the same offset from the window's corner.
  const Rect centre{picture->width() / 2 - width / 2, picture->height() / 2 - height / 2, width, height};
  Bitmap target(width, height);
  target.stretchCopy(*picture, centre);
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 5) {
      ASSERT_EQ(target.pixel(x, y), picture->pixel(centre.left + x, centre.top + y)) << x << "," << y;
    }
  }
}

TEST(Bitmap, EmptyBitmapsCopyNothing) {
  Bitmap empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(Bitmap(0, 5).empty());
  // Zero or negative sizes give an empty bitmap; copying into or out of one changes nothing.
  EXPECT_TRUE(Bitmap(5, -1).empty());
  empty.stretchCopy(draw(kSource), Rect{0, 0, 4, 4});
  EXPECT_TRUE(empty.empty());
  Bitmap target(2, 1);
  target.stretchCopy(Bitmap(), Rect{0, 0, 2, 2});
  EXPECT_EQ(rowsOf(target), Rows{".."});
}

TEST(Bitmap, BlackOrWhiteByLuminance) {
  struct Case {
    Rgb colour;
    int threshold;
    Rgb expected;
  };
  // Grey 128 is white at 128 but 127 is black, so a luminance equal to the threshold counts as
  // white; pure green is white while pure red and blue are black.
  const Case cases[] = {
      {{0, 0, 0}, 128, kBlack},       {{255, 255, 255}, 128, kWhite}, {{128, 128, 128}, 128, kWhite},
      {{127, 127, 127}, 128, kBlack}, {{255, 0, 0}, 128, kBlack},     {{0, 255, 0}, 128, kWhite},
      {{0, 0, 255}, 128, kBlack},     {{200, 200, 0}, 128, kWhite},   {{100, 100, 100}, 100, kWhite},
      {{100, 100, 100}, 101, kBlack}, {{255, 255, 255}, 256, kBlack}, {{0, 0, 0}, 0, kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::blackOrWhite(c.colour, c.threshold), c.expected)
        << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue} << " at " << c.threshold;
  }
}

TEST(Bitmap, MonochromeHoldsOnlyBlackAndWhite) {
  Bitmap bitmap(3, 1);
  bitmap.setPixel(0, 0, Rgb{100, 100, 100});
  bitmap.setPixel(1, 0, Rgb{0, 255, 0});
  bitmap.setPixel(2, 0, Rgb{30, 30, 30});
  EXPECT_FALSE(bitmap.monochrome());
  bitmap.makeMonochrome(90);
  EXPECT_TRUE(bitmap.monochrome());
  EXPECT_EQ(bitmap.pixel(0, 0), kWhite);
  EXPECT_EQ(bitmap.pixel(1, 0), kWhite);
  EXPECT_EQ(bitmap.pixel(2, 0), kBlack);
  // Drawing on a monochrome bitmap gives black or white at the usual threshold.
  bitmap.setPixel(0, 0, Rgb{100, 100, 100});
  // Grey 100 was white at threshold 90 but is black once drawn, so the threshold given to
  // makeMonochrome is not kept.
  EXPECT_EQ(bitmap.pixel(0, 0), kBlack);
  const Bitmap grey(2, 2, Bitmap::Depth::Monochrome, Rgb{200, 200, 200});
  EXPECT_EQ(grey.pixel(1, 1), kWhite);
}

}  // namespace
