#pragma once
// Text rules shared by the tag classes: trimming, track numbers.
#include <cstdint>
#include <string>
#include <string_view>

// Without leading and trailing blanks and control characters (bytes up to 0x20).
std::string_view TrimTagText(std::string_view text);
// Without trailing blanks and control characters.
std::string_view TrimRightTagText(std::string_view text);
// The text up to its first NUL byte.
std::string_view UpToNul(std::string_view text);
// The trimmed text as a whole decimal number (optional sign) stored in a byte:
// its low eight bits ("300" gives 44, "-1" 255); 0 when it is not a whole number.
std::uint8_t TrackNumberFromText(std::string_view text);
// The track number as decimal text; empty for 0 (no track number).
std::string TrackNumberText(std::uint8_t track);
