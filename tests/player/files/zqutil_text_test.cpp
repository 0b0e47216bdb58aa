#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/files/ZqUtil.h"
#include "tests/support/SimPlayer.h"

namespace {

using namespace std::string_literals;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ZqUtilText, LittleEndianValues) {
  std::uint8_t bytes[6] = {};
  WriteU16(bytes, 0xA1B2);
  WriteU32(bytes + 2, 0x01020304);
  const std::uint8_t expected[6] = {0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 6), std::vector<std::uint8_t>(expected, expected + 6));
  EXPECT_EQ(ReadU16(bytes), 0xA1B2);
  EXPECT_EQ(ReadU32(bytes + 2), 0x01020304u);
  const std::uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadU32(high), 0xFFFFFFFFu);
}

TEST(ZqUtilText, IsLeadByteClassifiesByHighBit) {
  EXPECT_FALSE(IsLeadByte(0x7F));
  EXPECT_TRUE(IsLeadByte(0x80));
  EXPECT_TRUE(IsLeadByte(0xA0));  // no lead byte in any code page, still classified
}

TEST(ZqUtilText, UnpackTextField) {
  struct Row {
    std::string field;
    std::string expected;
  };
  const Row rows[] = {
      {"AB\0C\0\0D"s, "ABC"},  // a single zero is skipped, two end the text
      {"ABC"s, "ABC"},         // a full field has no terminator
      {"AB\0"s, "AB"},         // a zero in the last byte ends the field
      {"\0A\0B"s, "AB"},
      {"\0\0AB"s, ""},
      {""s, ""},
  };
  for (const Row& row : rows) {
    // Exactly width bytes on the heap, so a read past the field is caught.
    const std::vector<std::uint8_t> field = Bytes(row.field);
    std::string target = "old";
    EXPECT_EQ(UnpackTextField(target, field.data(), field.size()), row.expected.size());
    EXPECT_EQ(target, row.expected);
  }
}

TEST(ZqUtilText, UnpackRawField) {
  for (const auto& [field, expected] : {std::pair{"AB\0C"s, "AB"s}, {"ABCD"s, "ABCD"s}, {"\0A"s, ""s}}) {
    const std::vector<std::uint8_t> bytes = Bytes(field);
    std::string target;
    EXPECT_EQ(UnpackRawField(target, bytes.data(), bytes.size()), expected.size());
    EXPECT_EQ(target, expected);
  }
}

struct CutRow {
  int codePage;
  std::string source;
  std::size_t width;
  std::string expected;  // the field's bytes, zero padded
};

const CutRow kCutRows[] = {
    {1252, "ABCDEF", 4, "ABCD"},
    {1252, "AB", 4, "AB\0\0"s},
    {1252, "", 2, "\0\0"s},
    {1252, "A\x82\xA0", 2, "A\x82"},           // no lead bytes in CP1252
    {932, "A\x82\xA0", 2, "A\0"s},             // the double-byte character is not split
    {932, "\x82\xA0\x82\xA0", 3, "\x82\xA0\0"s},
    {932, "\xA1\xA1\xA1", 2, "\xA1\xA1"},      // half-width katakana are single bytes
    {949, "\xB0\xA1Z", 1, "\0"s},
};

TEST(ZqUtilText, FixedWidthCutsFallOnCharacterBoundaries) {
  sim::Machine machine;
  for (const CutRow& row : kCutRows) {
    machine.setCodePage(row.codePage);
    std::vector<std::uint8_t> field(row.width, 0xEE);
    EXPECT_EQ(PackFixedField(field.data(), field.size(), row.source), row.source.size());
    EXPECT_EQ(std::string(field.begin(), field.end()), row.expected) << row.codePage;
    const std::string truncated = TruncatedString(row.source.c_str(), row.width);
    EXPECT_EQ(truncated, row.expected.substr(0, row.expected.find('\0'))) << row.codePage;
  }
}

TEST(ZqUtilText, UpperCaseLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(UpCaseAscii('a'), 'A');
  EXPECT_EQ(UpCaseAscii('z'), 'Z');
  EXPECT_EQ(UpCaseAscii('{'), '{');
  EXPECT_EQ(UpCaseAscii('\xE9'), '\xE9');
  sim::Machine machine;
  machine.setCodePage(932);
  // 0x82 0x61 is one character whose trail byte reads as "a".
  EXPECT_EQ(UpperCaseAnsi("d:\\\x82\x61x"), "D:\\\x82\x61X");
  machine.setCodePage(1252);
  EXPECT_EQ(UpperCaseAnsi("d:\\\x82\x61x"), "D:\\\x82\x41X");
}

TEST(ZqUtilText, PathPartsAndTrailingBackslash) {
  sim::Machine machine;
  struct Row {
    std::string path, folder, name, extension, withBackslash;
  };
  const Row rows[] = {
      {"C:\\Music\\list.m3u", "C:\\Music\\", "list.m3u", ".m3u", "C:\\Music\\list.m3u\\"},
      {"C:\\Music\\", "C:\\Music\\", "", "", "C:\\Music\\"},
      {"C:\\Music.old\\", "C:\\Music.old\\", "", "", "C:\\Music.old\\"},
      {"C:\\Music.old\\readme", "C:\\Music.old\\", "readme", "", "C:\\Music.old\\readme\\"},
      {"d:a.b.MP3", "d:", "a.b.MP3", ".MP3", "d:a.b.MP3\\"},
      {"d:", "d:", "", "", "d:\\"},
      {"name", "", "name", "", "name\\"},
      {"name.", "", "name.", ".", "name.\\"},
      {"", "", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(FolderOf(row.path), row.folder);
    EXPECT_EQ(NameOf(row.path), row.name);
    EXPECT_EQ(ExtensionOf(row.path), row.extension);
    EXPECT_EQ(WithoutExtension(row.path) + row.extension, row.path) << "the extension alone goes";
    EXPECT_EQ(WithTrailingBackslash(row.path), row.withBackslash);
  }
  machine.setCodePage(932);
  // 0x95 0x5C is one character whose trail byte reads as "\".
  EXPECT_EQ(FolderOf("C:\\\x95\x5C"), "C:\\");
  EXPECT_EQ(NameOf("C:\\\x95\x5C.txt"), "\x95\x5C.txt");
  EXPECT_EQ(WithTrailingBackslash("C:\\\x95\x5C"), "C:\\\x95\x5C\\");
}

TEST(ZqUtilText, HexEscapes) {
  struct Row {
    std::string text, encoded;
  };
  const Row rows[] = {
      {"\x0A\x41\xB5", "=0AA=B5"},
      {"a=b", "a=3Db"},
      {"\x0A", "=0A"},
      {"\x1F \x7F\x80\xFF", "=1F \x7F=80=FF"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EncodeHexEscapes(row.text), row.encoded);
    EXPECT_EQ(DecodeHexEscapes(row.encoded), row.text);
  }
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  EXPECT_EQ(DecodeHexEscapes(EncodeHexEscapes(every)), every);
}

TEST(ZqUtilText, DecodingEndsAtAnEqualsSignWithoutTwoDigits) {
  struct Row {
    std::string encoded, text;
  };
  const Row rows[] = {
      {"A=4x", "A"}, {"A=4", "A"}, {"A=", "A"}, {"=", ""}, {"ab=zz=41", "ab"}, {"=4a=4A", "JJ"},
  };
  for (const Row& row : rows) {
    // The text on the heap without a terminator, so a read past it is caught.
    const std::vector<char> bytes(row.encoded.begin(), row.encoded.end());
    EXPECT_EQ(DecodeHexEscapes(std::string_view(bytes.data(), bytes.size())), row.text) << row.encoded;
  }
}

TEST(ZqUtilText, FoldedLinesNeverSplitAnEscape) {
  struct Row {
    std::string text;
    std::vector<std::size_t> lengths;  // of each line, "=" included
  };
  const std::string plain(160, 'x');
  const Row rows[] = {
      {plain, {76, 76, 10}},
      {std::string(76, 'x'), {76}},
      {std::string(77, 'x'), {76, 2}},
      {std::string(73, 'x') + "=3D" + std::string(10, 'x'), {74, 13}},   // "=" is the 74th
      {std::string(74, 'x') + "=3D" + std::string(10, 'x'), {75, 13}},   // "=" is the 75th
      {std::string(72, 'x') + "=3D" + std::string(10, 'x'), {76, 10}},   // escape ends at 75
      {"", {0}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> lines = {"before"};
    FoldEscapedLine(lines, row.text);
    ASSERT_EQ(lines.size(), row.lengths.size() + 1);
    std::string joined;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), row.lengths[i - 1]);
      const bool last = i + 1 == lines.size();
      if (!last) {
        EXPECT_EQ(lines[i].back(), '=');
        joined += lines[i].substr(0, lines[i].size() - 1);
      } else {
        joined += lines[i];
      }
    }
    EXPECT_EQ(joined, row.text);
    EXPECT_EQ(DecodeHexEscapes(joined), DecodeHexEscapes(row.text));
  }
}

TEST(ZqUtilText, RemoveCharsInSet) {
  struct Row {
    int codePage;
    std::string text, set, expected;
  };
  const Row rows[] = {
      {1252, "a-b c", "- ", "abc"},
      {932, "\x82-x-", "-", "\x82-x"},      // a lead byte keeps the byte after it
      {932, "\x95\x5C/", "\\/", "\x95\x5C"},  // a trail byte that reads as "\"
      {932, "ab\x82", "b", "a\x82"},         // a lone lead byte at the end is copied alone
      {932, "\xA1/", "/", "\xA1"},           // half-width katakana are single bytes
      {1252, "\xE9/", "/", "\xE9"},          // no lead bytes in CP1252
      {1252, "\x82-x-", "-", "\x82x"},
      {1252, "", "a", ""},
  };
  sim::Machine machine;
  for (const Row& row : rows) {
    machine.setCodePage(row.codePage);
    const std::vector<char> bytes(row.text.begin(), row.text.end());
    EXPECT_EQ(RemoveCharsInSet(std::string_view(bytes.data(), bytes.size()), row.set), row.expected)
        << row.codePage << " " << row.text;
  }
}

}  // namespace
