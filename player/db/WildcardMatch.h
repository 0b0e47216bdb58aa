#pragma once
// The wildcard matcher of the song database's searches.
//
// "?" stands for one byte, "*" for one or more bytes; ASCII letters match
// ignoring case; a double-byte character of the pattern matches the same two
// bytes exactly. The pattern is a prefix: once every pattern byte has been
// used the text matches, whatever follows ("abc" matches "abcdef"), while a
// text that ends before the pattern is used up does not ("abc*" does not
// match "abc"). "*" looks one character ahead: it gives way to the next
// pattern character as soon as the text byte after the current one equals
// it. An empty pattern matches nothing.
//
// Positions past the end of the pattern or of the text read as a zero byte,
// so no input makes the matcher read outside either.
#include <string_view>

// Matches with the lead bytes of the given code page.
bool WildcardMatch(std::string_view pattern, std::string_view text, int codePage);
// Matches with the active code page.
bool WildcardMatch(std::string_view pattern, std::string_view text);
