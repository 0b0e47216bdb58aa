#include "player/db/WildcardMatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

struct MatchCase {
  int codePage;
  std::string pattern;
  std::string text;
  bool matches;
};

const MatchCase kCases[] = {
    // The documented behaviour.
    {1252, "abc*", "abc", false},  // the text ends before the star is reached
    {1252, "abc*", "abcd", true},
    {1252, "a?c", "ABC", true},
    {1252, "", "abc", false},  // an empty pattern matches nothing
    {1252, "", "", false},
    {1252, "abc", "abcdef", true},  // the pattern is a prefix
    {1252, "abd", "abcdef", false},
    {1252, "a*c", "abbbc", true},
    {1252, "a*c", "ac", false},  // a star takes at least one byte
    {1252, "**b", "ab", true},
    {1252, "*", "x", true},
    {1252, "x*", "x", false},
    {1252, "Caf\xE9", "caf\xE9 au lait", true},  // single-byte code page: \xE9 is one character
    {1252, "CAF\xC9", "caf\xE9", false},         // only ASCII letters ignore case
    {932, "\x82\xA0*", "\x82\xA0\x82\xA2", true},
    {932, "a*\x82\xA2", "ab\x82\xA2", true},
    {932, "\x82\xA0", "\x82\xA2", false},
    // The star's look-ahead takes a double-byte character's trail byte in
    // upper case; the character itself must then match exactly.
    {932, "a*\x82\x61", "ab\x82\x41\x82\x61", false},
    {932, "a*\x82\x61", "ab\x82\x61", true},
    // Bounds: nothing is read past either end.
    {1252, "*", "", false},
    {1252, "ab", "a", false},
    {1252, "*x", "a", false},
    {1252, "?", "", false},
    {932, "\x82", "\x82", false},          // a lead byte that ends the pattern
    {932, "\x82\xA0", "\x82", false},      // a lead byte that ends the text
    {932, "a*\x82", "ab", false},          // the star looks past the pattern's end
    {932, "a*\x82\xA0", "ab\x82", false},  // and past the text's end
    {1252, std::string("a\0b", 3), "a", false},
};

// A heap block of exactly the text's size, so that the sanitizer reports any
// read past its end.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size());
  text.copy(copy.get(), text.size());
  return copy;
}

TEST(WildcardMatch, MatchesTable) {
  for (const MatchCase& c : kCases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" text \"" + c.text + "\" code page " +
                 std::to_string(c.codePage));
    const auto pattern = ExactCopy(c.pattern);
    const auto text = ExactCopy(c.text);
    EXPECT_EQ(WildcardMatch(std::string_view(pattern.get(), c.pattern.size()),
                            std::string_view(text.get(), c.text.size()), c.codePage),
              c.matches);
  }
}

}  // namespace
