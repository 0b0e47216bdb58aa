#include "platform/TextCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Utf16.h"

namespace {

namespace text = platform::text;

int Sign(int value) { return (value > 0) - (value < 0); }

struct Comparison {
  int codePage;
  const char* a;
  const char* b;
  int sign;
};

const Comparison kComparisons[] = {
    {1252, "abc", "ABC", 0},
    {1252, "abc", "abd", -1},
    {1252, "ab", "abc", -1},
    {1252, "", "", 0},
    {1252, "_", "A", -1},                    // "A" folds to "a" (0x61), after "_" (0x5F)
    {1252, "\xC9T\xC9", "\xE9t\xE9", 0},     // ÉTÉ, été
    {1252, "\xE9", "f", 1},                  // é is U+00E9, after "f"
    {1252, "\x8A", "\x9A", 0},               // Š, š
    {1252, "\xE9_", "\xC9" "a", -1},          // folded code points decide
    {932, "\x83\x9F", "\x83\xBF", 0},        // Greek capital and small alpha
    {932, "\x84\x40\x84\x41", "\x84\x70\x84\x71", 0},  // Cyrillic АБ, аб
    {932, "\x82\x60", "\x82\x81", 0},        // fullwidth A, fullwidth a
    {932, "\x95\x5C", "\x95\x5C", 0},        // a "\" trail byte is part of its character
    {932, "\x95\x5C", "\\", 1},
};

TEST(TextCompare, ComparesFoldedCodePoints) {
  for (const Comparison& c : kComparisons) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Sign(text::compareCaseFolded(c.a, c.b, c.codePage)), c.sign);
    EXPECT_EQ(Sign(text::compareCaseFolded(c.b, c.a, c.codePage)), -c.sign);
    EXPECT_EQ(text::equalCaseFolded(c.a, c.b, c.codePage), c.sign == 0);
  }
}

// The comparison spelled out step by step from the public pieces: convert,
// fold each code point, compare. ASCII bytes skip the conversion inside
// compareCaseFolded, so every ordering must still be this one.
int SpelledOutCompare(std::string_view a, std::string_view b, int codePage) {
  const auto folded = [codePage](std::string_view text) {
    std::u32string codePoints;
    const std::u16string wide = platform::codepage::toUtf16(text, codePage);
    for (std::size_t i = 0; i < wide.size();) {
      codePoints.push_back(text::simpleCaseFold(platform::utf16::next(wide, i)));
    }
    return codePoints;
  };
  return Sign(folded(a).compare(folded(b)));
}

struct MixedTexts {
  int codePage;
  std::vector<std::string> texts;
};

// Texts that share ASCII prefixes and part at ASCII, non-ASCII, lead, trail
// or cut-off bytes; every pair is compared both ways.
const MixedTexts kMixedTexts[] = {
    {1252,
     {"", "a", "A", "ab", "aB", "abc", "Ab\xE9", "ab\xC9", "ab\xC9z", "ab\x8A", "ab\x9A", "ab\xFF",
      "ab\x81", "ab_", "ab[", "ab@", "ab\x7F", std::string("ab\0", 3), "Z", "z", "\xDF", "ss",
      "\xB5", "\xE0" "b"}},
    {932,
     {"", "a", "A", "ab", "AB", "ab\x82\x60", "ab\x82\x81", "AB\x82\x81", "ab\x82", "ab\x83\x9F",
      "ab\x83\xBF", "ab\x95\x5C", "ab\\", "ab\x84\x40", "ab\x84\x70", "ab\xB1", "ab\xA0",
      "ab\x80", "ab\xFD", "ab\x81\x20", "\x82\x60" "b", "\x82\x81" "B", "ab\x82\x60" "c", "ab\x82\x60" "C",
      "abc", "abC", "ab{", "ab~"}},
    {936, {"ab", "ab\xA3\xC1", "ab\xA3\xE1", "AB\xA6\xA1", "ab\xA6\xC1", "ab\x81\x40", "abz"}},
};

TEST(TextCompare, AsciiShortcutOrdersAsTheWholeComparison) {
  for (const MixedTexts& set : kMixedTexts) {
    for (const std::string& a : set.texts) {
      for (const std::string& b : set.texts) {
        SCOPED_TRACE(std::to_string(set.codePage) + ": " + a + " / " + b);
        EXPECT_EQ(Sign(text::compareCaseFolded(a, b, set.codePage)),
                  SpelledOutCompare(a, b, set.codePage));
      }
    }
  }
}

// A single-byte code page is compared byte by byte from a table: each byte,
// against each other, orders as converting does.
TEST(TextCompare, EveryByteOfASingleByteCodePageOrdersAsConverted) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string a(1, static_cast<char>(first));
      const std::string b(1, static_cast<char>(second));
      ASSERT_EQ(Sign(text::compareCaseFolded(a, b, 1252)), SpelledOutCompare(a, b, 1252))
          << first << " / " << second;
    }
  }
}

// Double-byte texts keep their folded code points for reuse, a bounded number
// of them: many more texts than that, each compared with the one before and
// with its other-case twin, still order as converted.
TEST(TextCompare, ManyDoubleByteTextsOrderAsConverted) {
  std::string previous;
  for (int n = 0; n < 40000; n += 2) {
    const std::string upper = "\x83\x9F" + std::to_string(n);  // Greek capital alpha
    const std::string lower = "\x83\xBF" + std::to_string(n);  // Greek small alpha
    ASSERT_EQ(text::compareCaseFolded(upper, lower, 932), 0) << n;
    ASSERT_EQ(Sign(text::compareCaseFolded(lower, previous, 932)),
              SpelledOutCompare(lower, previous, 932))
        << n;
    previous = upper;
  }
}

TEST(TextCompare, FoldsSimpleMappingsOnly) {
  EXPECT_EQ(text::simpleCaseFold(U'A'), U'a');
  EXPECT_EQ(text::simpleCaseFold(U'a'), U'a');
  EXPECT_EQ(text::simpleCaseFold(U'\u212A'), U'k');    // Kelvin sign
  EXPECT_EQ(text::simpleCaseFold(U'\u1E9E'), U'\u00DF');  // capital sharp s
  EXPECT_EQ(text::simpleCaseFold(U'\u00DF'), U'\u00DF');  // "ss" is a full folding
  EXPECT_EQ(text::simpleCaseFold(U'\u0130'), U'\u0130');  // İ has no simple folding
  EXPECT_EQ(text::simpleCaseFold(U'\u0101'), U'\u0101');  // stride-2 run, odd member
  EXPECT_EQ(text::simpleCaseFold(U'\u0100'), U'\u0101');
  EXPECT_EQ(text::simpleCaseFold(U'\U0001F600'), U'\U0001F600');
}

TEST(TextCompare, UpperAsciiTouchesOnlyAsciiLetters) {
  EXPECT_EQ(text::upperAscii("song.mp3"), "SONG.MP3");
  EXPECT_EQ(text::upperAscii('z'), 'Z');
  EXPECT_EQ(text::upperAscii('{'), '{');
  EXPECT_EQ(text::upperAscii('\xE9'), '\xE9');
}

}  // namespace
