#pragma once
// Case in ANSI texts, the same way on every machine: comparing by Unicode
// case folding, and the upper case of ASCII letters.
//
// Where the system sorts or compares names "ignoring case" (group trees,
// file names in the song database, contact and event lists) it uses this
// comparison rather than the host's locale, so that a list sorted on one PC
// is sorted the same on every other and a test can state the order:
//   1. each text is converted from the code page to UTF-16
//      (platform::codepage::toUtf16; an unmappable byte becomes "?");
//   2. every code point is replaced by its simple case folding (the
//      one-to-one mappings of Unicode's CaseFolding.txt, statuses C and S,
//      Basic Multilingual Plane; characters without one stay as they are);
//   3. the folded code points are compared one by one as numbers; a text that
//      is a prefix of the other sorts first.
// Texts are converted only where nothing cheaper gives the same result:
// ASCII bytes, and every byte of a single-byte code page, are looked at one
// by one, and the folded code points of the double-byte texts converted
// lately are kept.
#include <string>
#include <string_view>

namespace platform::text {

// Negative, zero or positive as a sorts before, equal to or after b.
int compareCaseFolded(std::string_view a, std::string_view b, int codePage);
int compareCaseFolded(std::string_view a, std::string_view b);  // active code page

bool equalCaseFolded(std::string_view a, std::string_view b, int codePage);
bool equalCaseFolded(std::string_view a, std::string_view b);

// The simple case folding of one code point (itself when it has none).
char32_t simpleCaseFold(char32_t codePoint);

// "a" to "z" in upper case; every other byte as it is.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The text with "a" to "z" in upper case outside double-byte characters (by
// the active code page's lead bytes), whose bytes stay as they are: the upper
// case of Windows names.
std::string upperAscii(std::string_view text);

}  // namespace platform::text
