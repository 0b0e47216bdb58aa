/*
 * Tests TCheckedFileHeader, the 512-byte header in front of checked player files. It holds a
 * count, a body sum, and a header sum over every header byte except the sum's own two bytes. A
 * header can be built and written into an image, or read from one. Written returns the image of a
 * header with a chosen count and body sum, written over filler bytes. The file also covers
 * ByteSum16's 16-bit wrap and ParseCheckedImage, where a TCheckedBodyRule decides whether a file
 * holding only a header counts as an empty body.
 */
#include "player/files/CheckedFileHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using Image = std::array<std::uint8_t, checked_header::kSize>;

Image Written(std::uint32_t count, std::uint16_t bodySum) {
  TCheckedFileHeader header;
  header.SetCount(count);
  header.SetBodySum(bodySum);
  Image image;
  image.fill(0xEE);  // writing clears whatever was there
  header.WriteInto(image.data());
  return image;
}

TEST(CheckedFileHeader, NewHeaderIsEmptyAndValid) {
  TCheckedFileHeader header;
  header.SetCount(9);
  // Reset after SetCount returns the header to the new state. An all-zero image read from bytes is
  // valid but not new, so IsNew separates a built header from one that was read.
  header.Reset();
  EXPECT_TRUE(header.IsNew());
  EXPECT_TRUE(header.IsValid());
  EXPECT_EQ(header.Count(), 0u);
  EXPECT_EQ(header.BodySum(), 0);
  EXPECT_EQ(header.StoredHeaderSum(), 0);
  EXPECT_EQ(header.Size(), 512u);
}

TEST(CheckedFileHeader, AllZeroImageIsValidWithCountZero) {
  const Image zeros{};
  const TCheckedFileHeader header(zeros.data());
  EXPECT_TRUE(header.IsValid());
  EXPECT_FALSE(header.IsNew());
  EXPECT_EQ(header.Count(), 0u);
}

TEST(CheckedFileHeader, WrittenImageReadsBack) {
  const Image image = Written(4321, 0xBEEF);
  // 4321 is 0x10E1, stored little-endian at offset 0 as E1 10. The body sum 0xBEEF is stored at
  // offset 16 as EF BE.
  EXPECT_EQ(image[0], 0xE1);
  EXPECT_EQ(image[1], 0x10);
  EXPECT_EQ(image[2], 0);
  EXPECT_EQ(image[16], 0xEF);
  EXPECT_EQ(image[17], 0xBE);
  // Every byte that no field names is zero.
  for (std::size_t i = 26; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
  // Reading the image back checks that the stored header sum equals the sum recomputed over the
  // same bytes.
  const TCheckedFileHeader header(image.data());
  EXPECT_TRUE(header.IsValid());
  EXPECT_EQ(header.Count(), 4321u);
  EXPECT_EQ(header.BodySum(), 0xBEEF);
  EXPECT_EQ(header.StoredHeaderSum(), TCheckedFileHeader::HeaderSum(image.data()));
  // 0xE1 + 0x10 + 0xEF + 0xBE
  EXPECT_EQ(header.StoredHeaderSum(), 0x29E);
}

TEST(CheckedFileHeader, HeaderSumSkipsOnlyItsOwnTwoBytes) {
  struct Row {
    std::size_t offset;
    bool changesSum;
  };
  // Offsets 24 and 25 hold the stored header sum and are left out of HeaderSum. Flipping them
  // leaves the computed sum alone, while every other offset changes it.
  for (const Row row : {Row{24, false}, Row{25, false}, Row{16, true}, Row{17, true},
                        Row{23, true}, Row{26, true}, Row{0, true}, Row{511, true}}) {
    Image image = Written(3, 0x0102);
    const std::uint16_t before = TCheckedFileHeader::HeaderSum(image.data());
    image[row.offset] ^= 0x5A;
    EXPECT_EQ(TCheckedFileHeader::HeaderSum(image.data()) != before, row.changesSum) << row.offset;
    // Either the stored sum or the bytes it covers changed.
    EXPECT_FALSE(TCheckedFileHeader(image.data()).IsValid()) << row.offset;
  }
}

TEST(CheckedFileHeader, SumsWrapAt16Bits) {
  const std::vector<std::uint8_t> ones(65536, 1);
  // 65536 ones sum to 65536, which wraps to 0. 65534 ones still fit in 16 bits.
  EXPECT_EQ(ByteSum16(ones.data(), ones.size()), 0);
  EXPECT_EQ(ByteSum16(ones.data(), 65534), 65534);
  Image full;
  full.fill(0xFF);
  // 510 bytes of 255 = 130050, modulo 65536.
  EXPECT_EQ(TCheckedFileHeader::HeaderSum(full.data()), 130050 % 65536);
}

// The index and package files take a file of the header alone as an empty
// body whatever its body sum says; the databases check the sum of nothing.
TEST(CheckedImage, HeaderAloneIsAnEmptyBodyOnlyWhereTheRuleSaysSo) {
  std::string headerAlone(checked_header::kSize, '\0');
  TCheckedFileHeader header;
  // This header claims a body sum of 7 with no body after it. The second header keeps the default
  // body sum of 0.
  header.SetBodySum(7);
  header.WriteInto(reinterpret_cast<std::uint8_t*>(headerAlone.data()));
  std::string soundHeaderAlone(checked_header::kSize, '\0');
  TCheckedFileHeader().WriteInto(reinterpret_cast<std::uint8_t*>(soundHeaderAlone.data()));
  const struct {
    const char* what;
    TCheckedBodyRule rule;
    bool valid;
  } rows[] = {
      {"entries", TCheckedBodyRule::Entries(1, 10), false},
      {"entries, header alone empty", TCheckedBodyRule::Entries(1, 10).HeaderAloneIsEmpty(), true},
      {"rest of file", TCheckedBodyRule::RestOfFile(), false},
      {"rest of file, header alone empty", TCheckedBodyRule::RestOfFile().HeaderAloneIsEmpty(), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Without HeaderAloneIsEmpty the claimed sum of 7 must match the sum of no bytes and fails.
    // With it, the file is accepted as an empty body.
    const std::optional<TCheckedBody> body = ParseCheckedImage(headerAlone, row.rule);
    ASSERT_EQ(body.has_value(), row.valid);
    if (body) {
      EXPECT_TRUE(body->bytes.empty());
    }
    // A body sum of 0 is right for every rule.
    EXPECT_TRUE(ParseCheckedImage(soundHeaderAlone, row.rule).has_value());
  }
}

}  // namespace
