/*
 * Trims tag text of bytes up to 0x20, cuts it at a NUL, and converts track numbers between text
 * and a byte.
 */
#include "player/tags/TagText.h"

#include <charconv>

namespace {

// Comparing as unsigned keeps bytes above 0x7F, the code page's letters, from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string_view TrimRightTagText(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimTagText(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  return TrimRightTagText(text);
}

std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::uint8_t TrackNumberFromText(std::string_view text) {
  text = TrimTagText(text);
  // from_chars does not take a leading '+', so one is dropped; with "+-5" the '+' stays and
  // parsing fails.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Text too large for int32, such as "99999999999", fails here and gives 0, not its low byte.
  if (text.empty() || error != std::errc{} || stop != end) return 0;
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
}

std::string TrackNumberText(std::uint8_t track) {
  return track == 0 ? std::string{} : std::to_string(track);
}
