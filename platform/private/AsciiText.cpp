/*
 * Locale-free byte helpers: ASCII-only lower-casing, comparison of equal-length byte strings
 * ignoring ASCII case, and trimming of spaces and tabs.
 */
#include "platform/private/AsciiText.h"

namespace platform::ascii {

char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalBytesIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLower(a[i]) != toLower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of nothing but blanks, or empty text, gives an empty view; otherwise last is at or after
  // first, so the length is at least 1.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace platform::ascii
