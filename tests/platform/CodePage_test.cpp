#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/private/Config.h"
#include "tests/support/TempFolder.h"

namespace {

namespace cp = platform::codepage;

struct Conversion {
  int codePage;
  const char* ansi;
  const char* utf8;
};

// Text every code page holds, written both ways.
const Conversion kRoundTrips[] = {
    {1252, "Caf\xE9 \x80 \x93x\x94 \xFF", "Café € “x” ÿ"},
    {932, "A\x93\xFA\x96\x7B\x8C\xEA \xB1 \x95\x5C \x81\x8B", "A日本語 ｱ 表 °"},
    {949, "A\xC7\xD1\xB1\xDB \xB0\xA1 \x81\x41", "A한글 가 갂"},
    {936, "\xD6\xD0\xCE\xC4\xD7\xD6", "中文字"},
    {950, "\xA4\xA4\xA4\xE5\xA6\x72", "中文字"},
};

TEST(CodePage, ConvertsBothWaysThroughUtf8AndUtf16) {
  for (const Conversion& c : kRoundTrips) {
    EXPECT_EQ(cp::toUtf8(c.ansi, c.codePage), c.utf8) << c.codePage;
    EXPECT_EQ(cp::fromUtf8(c.utf8, c.codePage), c.ansi) << c.codePage;
    const std::u16string utf16 = cp::toUtf16(c.ansi, c.codePage);
    EXPECT_EQ(cp::fromUtf16(utf16, c.codePage), c.ansi) << c.codePage;
  }
  EXPECT_EQ(cp::toUtf16("A\x93\xFA", 932), u"A日");
  EXPECT_EQ(cp::fromUtf16(u"😀 ok", 1252), "? ok");
  // Between UTF-8 and UTF-16 every character is kept, whatever the code page.
  EXPECT_EQ(cp::utf8ToUtf16("Zoë 日本 😀"), u"Zoë 日本 😀");
  EXPECT_EQ(cp::utf16ToUtf8(u"Zoë 日本 😀"), "Zoë 日本 😀");
  EXPECT_EQ(cp::utf8ToUtf16("a\xC3(b"), u"a?(b");
}

TEST(CodePage, EveryDefinedCp1252ByteRoundTrips) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string ansi(1, static_cast<char>(byte));
    const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    EXPECT_EQ(cp::fromUtf8(cp::toUtf8(ansi, 1252), 1252), undefined ? "?" : ansi) << byte;
  }
}

// ASCII stands for itself in every code page, "\\" and "~" of Shift-JIS too.
TEST(CodePage, AsciiIsTheSameTextInEveryCodePage) {
  std::string ascii;
  for (int byte = 1; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  for (const int codePage : {1252, 932, 936, 949, 950}) {
    EXPECT_EQ(cp::toUtf8(ascii, codePage), ascii) << codePage;
    EXPECT_EQ(cp::fromUtf8(ascii, codePage), ascii) << codePage;
    // Beside one character that is not ASCII, the same bytes still convert as they stand.
    EXPECT_EQ(cp::fromUtf8(cp::toUtf8(ascii + "\x80", 1252), codePage).substr(0, ascii.size()), ascii) << codePage;
  }
}

TEST(CodePage, UnmappableAndInvalidTextBecomesQuestionMarks) {
  struct Case {
    int codePage;
    std::string input;
    bool fromAnsi;  // else from UTF-8
    std::string expected;
  };
  const Case cases[] = {
      {1252, "Ω 日本", false, "? ??"},
      {932, "한 é", false, "? ?"},
      {949, "ｱ", false, "?"},
      {1252, "a\xC3(b", false, "a?(b"},          // a lead byte without its continuation
      {1252, "ab\xE6\x97", false, "ab?"},        // cut off at the end
      {1252, "\xFF\xFE x", false, "?? x"},
      {1252, "a\x81" "b", true, "a?b"},          // bytes 1252 leaves undefined
      {932, "\x85\x40z", true, "?z"},            // an undefined double-byte character
      {932, "\x81 z", true, "? z"},              // a lead byte without a trail byte
      {932, "ab\x93", true, "ab?"},              // a lone lead byte at the end
      {949, "\xC7", true, "?"},
  };
  for (const Case& c : cases) {
    const std::string result = c.fromAnsi ? cp::toUtf8(c.input, c.codePage) : cp::fromUtf8(c.input, c.codePage);
    EXPECT_EQ(result, c.expected) << c.codePage << " " << c.input;
  }
  EXPECT_EQ(cp::fromUtf16(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, 1252), "a?b?");
  EXPECT_EQ(cp::toUtf16("\x93", 932), u"?");
}

// Text from a file that names its character set: converted by iconv's own
// names; a set iconv lacks, or a name that is not a plain set name, gives nothing.
TEST(CodePage, FromANamedCharacterSet) {
  struct Case {
    const char* charset;
    std::string input;
    int codePage;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"UTF-8", "Caf\xC3\xA9 \xE6\x97\xA5", 1252, "Caf\xE9 ?"},
      {"utf-8", "Caf\xC3\xA9 \xE6\x97\xA5", 932, "Caf? \x93\xFA"},
      {"ISO-8859-1", "M\xFCller \xA4", 1252, "M\xFCller \xA4"},
      {"ISO-8859-15", "\xA4", 1252, "\x80"},
      {"SHIFT_JIS", "\x93\xFA\x96\x7B \xB1", 932, "\x93\xFA\x96\x7B \xB1"},
      {"SHIFT_JIS", "\x93\xFA", 1252, "?"},
      {"EUC-KR", "\xC7\xD1", 949, "\xC7\xD1"},
      {"UTF-8", "a\xFF" "b\xE6\x97", 1252, "a?b?"},  // a bad byte, a character cut off at the end
      {"UTF-8", "", 1252, ""},
      {"X-NO-SUCH-SET", "abc", 1252, std::nullopt},
      {"UTF-8//TRANSLIT", "abc", 1252, std::nullopt},
      {"UTF-8//IGNORE", "abc", 1252, std::nullopt},
      {"", "abc", 1252, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp::fromCharset(c.input, c.charset, c.codePage), c.expected)
        << c.charset << " " << c.input;
  }
}

TEST(CodePage, LeadBytesFollowTheRealTables) {
  struct Case {
    int codePage;
    unsigned char byte;
    bool lead;
  };
  for (const Case& c : {Case{932, 0x80, false}, Case{932, 0x81, true}, Case{932, 0x9F, true}, Case{932, 0xA0, false},
                        Case{932, 0xB1, false}, Case{932, 0xDF, false}, Case{932, 0xE0, true}, Case{932, 0xFC, true},
                        Case{932, 0xFD, false}, Case{949, 0x80, false}, Case{949, 0x81, true}, Case{949, 0xFE, true},
                        Case{949, 0xFF, false}, Case{936, 0xA0, true}, Case{950, 0xB1, true}, Case{1252, 0x81, false},
                        Case{1252, 0xE0, false}}) {
    EXPECT_EQ(cp::isLeadByte(c.byte, c.codePage), c.lead) << c.codePage << " " << int(c.byte);
  }
}

TEST(CodePage, CutsNeverSplitACharacter) {
  struct Case {
    int codePage;
    const char* text;
    std::vector<std::size_t> boundaries;  // for maxBytes 0, 1, 2, ...
  };
  const Case cases[] = {
      // "A°°": the trail byte 8B is itself a lead byte, so only a scan from the start knows.
      {932, "A\x81\x8B\x81\x8B", {0, 1, 1, 3, 3, 5, 5}},
      {932, "\xB1\x93\xFA", {0, 1, 1, 3, 3}},
      {932, "ab\x93", {0, 1, 2, 2, 2}},  // the lone lead byte at the end is incomplete
      {949, "A\xC7\xD1\xB1\xDB", {0, 1, 1, 3, 3, 5}},
      {949, "\x81\x41\x81", {0, 0, 2, 2, 2}},
      {1252, "ab\x93", {0, 1, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    for (std::size_t max = 0; max < c.boundaries.size(); ++max) {
      EXPECT_EQ(cp::boundaryAtOrBefore(c.text, max, c.codePage), c.boundaries[max])
          << c.codePage << " " << c.text << " max " << max;
    }
  }
}

TEST(CodePage, ActiveCodePageComesFromTheConfiguration) {
  sim::TempFolder dir;
  ::setenv("LUMIVOX_PLATFORM", dir.write("platform.ini", "[locale]\ncodepage=932\n").c_str(), 1);
  platform::reloadConfig();
  EXPECT_EQ(cp::active(), 932);
  EXPECT_EQ(cp::toUtf8("\x93\xFA"), "日");
  EXPECT_EQ(cp::fromUtf16(u"日"), "\x93\xFA");
  EXPECT_EQ(cp::cut("A\x93\xFA", 2), "A");
  EXPECT_TRUE(cp::isLeadByte(0xE0));
}

TEST(CodePage, ThreadsConvertAtTheSameTime) {
  std::vector<std::thread> workers;
  std::vector<int> failures(4, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    workers.emplace_back([&failures, t] {
      const Conversion& c = kRoundTrips[t % std::size(kRoundTrips)];
      for (int i = 0; i < 500; ++i) {
        if (cp::fromUtf8(cp::toUtf8(c.ansi, c.codePage), c.codePage) != c.ansi) ++failures[t];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace

namespace {

// The name a file's CHARSET gives each code page is one iconv knows as that
// very code page: a text of it converts to itself.
TEST(CodePage, CharsetNamesNameTheCodePageItself) {
  struct Row {
    int codePage;
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {1252, "WINDOWS-1252", "Stra\xDF" "e \x80 \x9F"},
      {932, "CP932", "\x93\x8C\x8B\x9E \x87\x40 \x95\x5C"},
      {936, "GBK", "\xB1\xB1\xBE\xA9 \x80"},
      {949, "CP949", "\xBC\xAD\xBF\xEF \x81\x41"},
      {950, "CP950", "\xA5\x78\xA5\x5F \xA4\x40"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::codepage::charsetName(row.codePage), row.name);
    EXPECT_EQ(platform::codepage::fromCharset(row.text, row.name, row.codePage), row.text) << row.name;
  }
}

}  // namespace
