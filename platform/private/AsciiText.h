#pragma once
// Byte-text helpers for the layer's own parsers. Windows compares INI and
// registry names ignoring ASCII case only, so these never consult a locale.
#include <string>
#include <string_view>

namespace platform::ascii {

char toLower(char c);
bool equalBytesIgnoringAsciiCase(std::string_view a, std::string_view b);
// Without leading and trailing spaces and tabs.
std::string_view trim(std::string_view text);

}  // namespace platform::ascii
