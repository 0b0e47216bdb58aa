#pragma once
// UTF-16 surrogate pairs: the one place that knows how a code point above
// the Basic Multilingual Plane is split into two units and put together.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf16 {

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// A value in the surrogate range, which no code point takes.
constexpr bool isSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

// The code point at position i of the text, i moved past it; a surrogate
// without its partner stands for itself.
inline char32_t next(std::u16string_view text, std::size_t& i) {
  const char32_t unit = text[i++];
  if (isHighSurrogate(unit) && i < text.size() && isLowSurrogate(text[i])) {
    const char32_t low = text[i++];
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return unit;
}

// Appends the code point as one unit, or as a surrogate pair above U+FFFF.
inline void append(std::u16string& text, char32_t codePoint) {
  if (codePoint >= 0x10000) {
    text.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(codePoint));
  }
}

}  // namespace platform::utf16
