#include "platform/TextCompare.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Sign(text::compareIgnoreCase(c.a, c.b, c.codePage)), c.sign);
    EXPECT_EQ(Sign(text::compareIgnoreCase(c.b, c.a, c.codePage)), -c.sign);
    EXPECT_EQ(text::equalIgnoreCase(c.a, c.b, c.codePage), c.sign == 0);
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

}  // namespace
