/*
 * Parses and formats the braced registry form of a GUID. The parser checks the length, braces and
 * dash positions, then reads each fixed field by its offset into the text.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace platform::com {

namespace {

// "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}": where the dashes stand.
constexpr std::size_t kTextLength = 38;
constexpr std::size_t kDashes[] = {9, 14, 19, 24};

int hexValue(char c) {
  // -1 marks a non-digit, which hexField turns into nothing.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the hexadecimal digits at [first, first + count); nothing when one is not a digit.
std::optional<std::uint32_t> hexField(std::string_view text, std::size_t first, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) return std::nullopt;
    // Each digit shifts in four bits: "7F" gives 0x7, then 0x7F.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<GUID> guidFromString(std::string_view text) {
  // The length test comes first, so every fixed offset read below lies inside the text.
  if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
  for (const std::size_t dash : kDashes) {
    if (text[dash] != '-') return std::nullopt;
  }
  const auto data1 = hexField(text, 1, 8);
  const auto data2 = hexField(text, 10, 4);
  const auto data3 = hexField(text, 15, 4);
  if (!data1 || !data2 || !data3) return std::nullopt;
  GUID guid;
  guid.Data1 = *data1;
  guid.Data2 = static_cast<std::uint16_t>(*data2);
  guid.Data3 = static_cast<std::uint16_t>(*data3);
  // Data4: two bytes before the last dash, six after it.
  constexpr std::size_t kData4Starts[] = {20, 22, 25, 27, 29, 31, 33, 35};
  // The dash at 24 splits Data4 after its second byte, hence the jump from 22 to 25.
  for (std::size_t i = 0; i < 8; ++i) {
    const auto byte = hexField(text, kData4Starts[i], 2);
    if (!byte) return std::nullopt;
    guid.Data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

std::string guidToString(const GUID& guid) {
  // 38 characters plus the terminating null.
  char text[kTextLength + 1];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

}  // namespace platform::com
