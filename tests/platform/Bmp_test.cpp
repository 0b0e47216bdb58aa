/*
 * Tests the BMP reader and the monochrome writer. Reference files come from Pillow and
 * ImageMagick, run by a Python script on a PPM of a generated picture. The reader must decode each
 * depth and header form they make, also flipped top-down, and match the source pixel for pixel.
 * Writer output is round-tripped and checked by Pillow, and demo files with patched header fields
 * or cut lengths must be refused. File tests use a fixture that serves Windows paths on drive F:
 * from a host folder.
 */
#include "platform/Bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/Resources.h"
#include "tests/platform/DriveFixture.h"
#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Bitmap;
using platform::decodeBmp;
using platform::encodeMonochromeBmp;
using platform::kBlack;
using platform::kWhite;
using platform::Rgb;
using Bytes = std::vector<std::uint8_t>;

// Tests needing ImageMagick are skipped when this path is missing, and the Python script calls the
// same path.
constexpr const char* kImageMagick = "/usr/bin/convert";

// Byte offsets in a file with a 40-byte or longer picture header.
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kHeaderSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kColoursUsedAt = 46;
// The 12-byte header has 16-bit width and height, so the bit count sits at 14 + 4 + 2 + 2 + 2 =
// 24.
constexpr std::size_t kCoreBitCountAt = 24;  // with the 12-byte header
// 54 is the 14-byte file header plus the 40-byte part of the picture header; the red, green and
// blue masks follow, 4 bytes each.
constexpr std::size_t kMasksAt = 54;         // inline masks of a longer header

// Test pictures, 13 by 7 so that every depth pads its rows.
enum class Source { BlackAndWhite, SixteenColours, ManyColours };

// With 13 pixels a row is 2 bytes padded to 4 at 1 bit, 7 to 8 at 4 bits and 13 to 16 at 8 bits.
Bitmap picture(Source source) {
  Bitmap bitmap(13, 7);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      // i takes 16 values, so SixteenColours fits a 4-bit palette; ManyColours has at most 91
      // pixels, so it fits 8 bits.
      const int i = (x + 2 * y) % 16;
      switch (source) {
        case Source::BlackAndWhite:
          bitmap.setPixel(x, y, (x * y + x) % 3 == 0 ? kBlack : kWhite);
          break;
        case Source::SixteenColours:
          bitmap.setPixel(x, y,
                          Rgb{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
                              static_cast<std::uint8_t>(i * 97 % 256)});
          break;
        case Source::ManyColours:
          bitmap.setPixel(x, y,
                          Rgb{static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 37),
                              static_cast<std::uint8_t>((x * 7 + y * 3) * 5 % 256)});
          break;
      }
    }
  }
  return bitmap;
}

void expectSamePixels(const Bitmap& actual, const Bitmap& expected, const std::string& what) {
  ASSERT_EQ(actual.width(), expected.width()) << what;
  ASSERT_EQ(actual.height(), expected.height()) << what;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << what << " at " << x << "," << y;
    }
  }
}

Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A binary PPM, the plain picture both outside writers read.
std::string writePpm(const std::string& path, const Bitmap& bitmap) {
  // Width, height and maximum sample 255, followed by raw red, green, blue bytes row by row from
  // the top.
  const std::string head = "P6\n" + std::to_string(bitmap.width()) + " " + std::to_string(bitmap.height()) + "\n255\n";
  Bytes bytes(head.begin(), head.end());
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const Rgb c = bitmap.pixel(x, y);
      bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    }
  }
  return writeBytes(path, bytes);
}

// Makes a BMP file of the picture with Pillow (options: the image mode) or
// ImageMagick (options: the output format, then convert's options).
constexpr const char* kWriteBmp = R"(
import subprocess, sys
from PIL import Image
source, target, writer, options = sys.argv[1:5]
if writer == "pil":
    Image.open(source).convert(options, dither=0).save(target, "BMP")
else:
    form, *args = options.split()
    subprocess.run(["/usr/bin/convert", source, *args, form + ":" + target], check=True)
)";

enum class Writer { Pillow, ImageMagick };

Bytes outsideBmp(Writer writer, const std::string& options, const Bitmap& bitmap) {
  sim::TempFolder dir;
  const auto made = sim::RunDebianPython(kWriteBmp, {writePpm(dir.file("in.ppm"), bitmap), dir.file("out.bmp"),
                                                     writer == Writer::Pillow ? "pil" : "im", options});
  // A failed script gives an empty vector, which the tests assert against.
  if (!made) return {};
  return readBytes(dir.file("out.bmp"));
}

bool imageMagickPresent() { return std::filesystem::exists(kImageMagick); }

#define REQUIRE_IMAGEMAGICK() LUMIVOX_REQUIRE_OUTSIDE_TOOLS(imageMagickPresent(), "imagemagick")

int bitCountOf(const Bytes& file) {
  // The 12-byte header keeps the bit count at another offset, so the header size decides where to
  // read it.
  const bool core = platform::le::read32(&file[kHeaderSizeAt]) == 12;
  return platform::le::read16(&file[core ? kCoreBitCountAt : kBitCountAt]);
}

// The same picture stored top-down: the height negated, the rows reversed.
Bytes topDown(Bytes file) {
  const auto width = static_cast<std::int32_t>(platform::le::read32(&file[kWidthAt]));
  const auto height = static_cast<std::int32_t>(platform::le::read32(&file[kHeightAt]));
  // Rows are padded to 4 bytes: 13 pixels at 4 bits give (52 + 31) / 32 * 4 = 8.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCountOf(file) + 31) / 32 * 4;
  const std::size_t offset = platform::le::read32(&file[kPixelOffsetAt]);
  platform::le::write32(&file[kHeightAt], static_cast<std::uint32_t>(-height));
  // Swaps rows from both ends towards the middle; with 7 rows, row 3 stays.
  for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(file.begin() + offset + top * stride, file.begin() + offset + (top + 1) * stride,
                     file.begin() + offset + bottom * stride);
  }
  return file;
}

TEST(Bmp, ReadsEveryDepthThatOutsideWritersMake) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("PIL");
  REQUIRE_IMAGEMAGICK();
  struct Case {
    const char* what;
    Writer writer;
    const char* options;
    Source source;
    int bitCount;
    bool topDown;
  };
  const Case cases[] = {
      {"1 bit", Writer::Pillow, "1", Source::BlackAndWhite, 1, false},
      {"1 bit top-down", Writer::Pillow, "1", Source::BlackAndWhite, 1, true},
      {"4 bits", Writer::ImageMagick, "BMP3 -type Palette -compress None", Source::SixteenColours, 4, false},
      {"4 bits top-down", Writer::ImageMagick, "BMP3 -type Palette -compress None", Source::SixteenColours, 4, true},
      {"4 bits, OS/2 header", Writer::ImageMagick, "BMP2 -type Palette", Source::SixteenColours, 4, false},
      {"8 bits", Writer::ImageMagick, "BMP3 -type Palette -compress None", Source::ManyColours, 8, false},
      {"8 bits top-down", Writer::ImageMagick, "BMP3 -type Palette -compress None", Source::ManyColours, 8, true},
      {"24 bits", Writer::Pillow, "RGB", Source::ManyColours, 24, false},
      {"24 bits top-down", Writer::Pillow, "RGB", Source::ManyColours, 24, true},
      {"24 bits, OS/2 header", Writer::ImageMagick, "BMP2 -type TrueColor", Source::ManyColours, 24, false},
      {"32 bits", Writer::Pillow, "RGBA", Source::ManyColours, 32, false},
      {"32 bits top-down", Writer::Pillow, "RGBA", Source::ManyColours, 32, true},
      {"32 bits, bit fields", Writer::ImageMagick, "BMP -alpha on", Source::ManyColours, 32, false},
  };
  for (const Case& c : cases) {
    const Bitmap expected = picture(c.source);
    Bytes file = outsideBmp(c.writer, c.options, expected);
    ASSERT_FALSE(file.empty()) << c.what;
    // Confirms the tool wrote the depth the case names, so a case cannot quietly test another
    // depth.
    ASSERT_EQ(bitCountOf(file), c.bitCount) << c.what;
    if (c.topDown) file = topDown(file);
    const auto decoded = decodeBmp(file);
    ASSERT_TRUE(decoded.has_value()) << c.what;
    // Only 1-bit files should decode to a monochrome bitmap.
    EXPECT_EQ(decoded->monochrome(), c.bitCount == 1) << c.what;
    expectSamePixels(*decoded, expected, c.what);
  }
}

TEST(Bmp, BitFieldMasksOfAnyPlaceButOneRunOfBits) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("PIL");
  REQUIRE_IMAGEMAGICK();
  const Bitmap expected = picture(Source::ManyColours);
  const Bytes file = outsideBmp(Writer::ImageMagick, "BMP -alpha on", expected);
  // Compression 3 means the masks at kMasksAt decide where each colour lies.
  ASSERT_EQ(platform::le::read32(&file[kCompressionAt]), 3u);

  Bytes swapped = file;  // red and blue masks exchanged
  // Exchanges the 4-byte red mask with the blue one 8 bytes on; a decoder following the masks
  // gives each pixel with red and blue swapped.
  std::swap_ranges(swapped.begin() + kMasksAt, swapped.begin() + kMasksAt + 4, swapped.begin() + kMasksAt + 8);
  const auto decoded = decodeBmp(swapped);
  ASSERT_TRUE(decoded.has_value());
  const Rgb c = expected.pixel(5, 3);
  EXPECT_EQ(decoded->pixel(5, 3), (Rgb{c.blue, c.green, c.red}));

  Bytes broken = file;
  // This red mask has two separate runs of set bits, so the file must be refused.
  platform::le::write32(&broken[kMasksAt], 0x00F00F00u);
  EXPECT_FALSE(decodeBmp(broken).has_value());
}

TEST(Bmp, MonochromeRoundTrip) {
  Bitmap original = picture(Source::BlackAndWhite);
  const Bytes file = encodeMonochromeBmp(original);
  // 13 pixels take 2 bytes, padded to 4, after the headers and two colours.
  ASSERT_EQ(file.size(), 14u + 40u + 8u + 4u * 7u);
  // Offset 2 holds the whole file's size.
  EXPECT_EQ(platform::le::read32(&file[2]), file.size());
  EXPECT_EQ(bitCountOf(file), 1);
  const auto decoded = decodeBmp(file);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->monochrome());
  expectSamePixels(*decoded, original, "round trip");
  // An empty bitmap encodes to no bytes.
  EXPECT_TRUE(encodeMonochromeBmp(Bitmap()).empty());
}

TEST(Bmp, ColoursAreWrittenBlackOrWhiteByLuminance) {
  const Bitmap colours = picture(Source::ManyColours);
  Bitmap expected = colours;
  // makeMonochrome at its default threshold must match how the writer turns colours to black or
  // white.
  expected.makeMonochrome();
  const auto decoded = decodeBmp(encodeMonochromeBmp(colours));
  ASSERT_TRUE(decoded.has_value());
  expectSamePixels(*decoded, expected, "thresholded");
}

TEST(Bmp, OutsideReaderAgreesWithTheMonochromeWriter) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("PIL");
  sim::TempFolder dir;
  const Bitmap original = picture(Source::BlackAndWhite);
  const std::string path = writeBytes(dir.file("mono.bmp"), encodeMonochromeBmp(original));
  const auto seen = sim::RunDebianPython(
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
      "print(im.mode, im.size[0], im.size[1], ''.join('1' if v else '0' for v in im.getdata()))",
      {path});
  ASSERT_TRUE(seen.has_value());
  // Pillow prints mode "1", the size, then one digit per pixel from the top row, with 1 for white.
  std::string expected = "1 13 7 ";
  for (int y = 0; y < original.height(); ++y) {
    for (int x = 0; x < original.width(); ++x) expected += original.pixel(x, y) == kWhite ? '1' : '0';
  }
  EXPECT_EQ(*seen, expected + "\n");
}

// The demo picture DEMO01: 8 bits, 256 by 320, 256 colours, pixels at 1078.
Bytes demoPicture() {
  const auto bytes = platform::findResource(platform::ResourceType::Bitmap, "DEMO01");
  return Bytes(bytes->begin(), bytes->end());
}

TEST(Bmp, HostileHeadersAreRefused) {
  struct Patch {
    std::size_t offset;
    std::uint32_t value;
    int width;  // bytes
  };
  struct Case {
    const char* what;
    std::vector<Patch> patches;
  };
  const std::uint32_t size = static_cast<std::uint32_t>(demoPicture().size());
  // Each case patches one or two fields of the valid demo file: width 257 asks for more pixel
  // bytes than it has, colour count 2 leaves indices past the palette, header size 124 pushes the
  // palette into the pixels, and 0x80000000 has no positive int32 height.
  const Case cases[] = {
      {"not BM", {{0, 'B' | 'A' << 8, 2}}},
      {"huge width", {{kWidthAt, 0x7FFFFFFF, 4}}},
      {"huge height", {{kHeightAt, 0x7FFFFFFF, 4}}},
      {"huge top-down height", {{kHeightAt, 0x80000001, 4}}},
      {"lowest height", {{kHeightAt, 0x80000000, 4}}},
      {"negative width", {{kWidthAt, static_cast<std::uint32_t>(-256), 4}}},
      {"zero width", {{kWidthAt, 0, 4}}},
      {"zero height", {{kHeightAt, 0, 4}}},
      {"too many pixels", {{kWidthAt, 16384, 4}, {kHeightAt, 16384, 4}}},
      {"wider than the pixels", {{kWidthAt, 257, 4}}},
      {"offset past the file", {{kPixelOffsetAt, size + 1, 4}}},
      {"offset far past the file", {{kPixelOffsetAt, 0xFFFFFFFF, 4}}},
      {"offset inside the palette", {{kPixelOffsetAt, 54, 4}}},
      {"palette count too big", {{kColoursUsedAt, 257, 4}}},
      {"palette count huge", {{kColoursUsedAt, 0xFFFFFFFF, 4}}},
      {"indices past the palette", {{kColoursUsedAt, 2, 4}}},
      {"header size unknown", {{kHeaderSizeAt, 41, 4}}},
      {"header size huge", {{kHeaderSizeAt, 0xFFFFFFFF, 4}}},
      {"header size zero", {{kHeaderSizeAt, 0, 4}}},
      {"palette runs into the pixels", {{kHeaderSizeAt, 124, 4}}},
      {"16 bits", {{kBitCountAt, 16, 2}}},
      {"2 bits", {{kBitCountAt, 2, 2}}},
      {"0 bits", {{kBitCountAt, 0, 2}}},
      {"two planes", {{kPlanesAt, 2, 2}}},
      {"run-length compressed", {{kCompressionAt, 1, 4}}},
      {"bit fields on 8 bits", {{kCompressionAt, 3, 4}}},
  };
  // The unpatched file must decode, so each refusal below comes from its patch alone.
  ASSERT_TRUE(decodeBmp(demoPicture()).has_value());
  for (const Case& c : cases) {
    Bytes file = demoPicture();
    for (const Patch& patch : c.patches) {
      // Bit count and planes are 2-byte fields, so writing 4 bytes would change the next field
      // too.
      if (patch.width == 2) {
        platform::le::write16(&file[patch.offset], static_cast<std::uint16_t>(patch.value));
      } else {
        platform::le::write32(&file[patch.offset], patch.value);
      }
    }
    EXPECT_FALSE(decodeBmp(file).has_value()) << c.what;
  }
}

TEST(Bmp, CutFilesAreRefused) {
  const Bytes whole = demoPicture();
  // Cuts inside the signature, at and past the 14-byte file header, one short of 54, one short of
  // the pixels at 1078, and one short of the end.
  for (const std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{13}, std::size_t{14}, std::size_t{17},
                                   std::size_t{53}, std::size_t{1077}, whole.size() - 1}) {
    EXPECT_FALSE(decodeBmp(std::span(whole.data(), length)).has_value()) << length;
  }
}

// Serves drive F: from a host folder reached by host() and writeFile.
class BmpFile : public platformtest::DriveFixture {};

TEST_F(BmpFile, SavesAndLoadsByWindowsPath) {
  const Bitmap original = picture(Source::BlackAndWhite);
  ASSERT_EQ(platform::saveMonochromeBmp(original, "F:\\MyPic.bmp"), platform::kErrorSuccess);
  // The same path in another letter case must load, so names on the drive match regardless of
  // case.
  const auto loaded = platform::loadBmp("f:\\MYPIC.BMP");
  ASSERT_TRUE(loaded.has_value());
  expectSamePixels(*loaded, original, "saved and loaded");
  EXPECT_EQ(readBytes(host("MyPic.bmp")), encodeMonochromeBmp(original));
}

TEST_F(BmpFile, FailuresAreReportedNotRaised) {
  // Each failure comes back as an empty optional or an error code, never as an exception.
  EXPECT_FALSE(platform::loadBmp("F:\\missing.bmp").has_value());
  writeFile("text.bmp", "not a picture");
  EXPECT_FALSE(platform::loadBmp("F:\\text.bmp").has_value());
  EXPECT_EQ(platform::saveMonochromeBmp(picture(Source::BlackAndWhite), "F:\\NoFolder\\a.bmp"),
            platform::kErrorPathNotFound);
  EXPECT_EQ(platform::saveMonochromeBmp(Bitmap(), "F:\\empty.bmp"), platform::kErrorInvalidParameter);
  writeFile("locked.bmp");
  // With the read-only attribute set, saving over the file must give access denied.
  ASSERT_TRUE(platform::setFileAttributes("F:\\locked.bmp", platform::kAttrReadOnly));
  EXPECT_EQ(platform::saveMonochromeBmp(picture(Source::BlackAndWhite), "F:\\locked.bmp"),
            platform::kErrorAccessDenied);
}

}  // namespace
