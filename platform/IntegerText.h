#pragma once
// A 32-bit integer written as text, read as the class library's StrToInt
// reads one: blanks before it, a sign, then decimal digits or "$"/"0x" and
// hexadecimal ones. A hexadecimal value is a bit pattern up to $FFFFFFFF, so
// "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1; a decimal one stays within the
// 32-bit range.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Nothing for an empty text, any other character (blanks after the digits
// too) or a value beyond those limits.
std::optional<std::int32_t> parseInteger(std::string_view text);

}  // namespace platform
