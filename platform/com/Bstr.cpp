/*
 * Lays a BSTR out in one malloc block: a 4-byte byte count, the UTF-16 units, then a NUL unit. It
 * hands out the pointer just past the count, and every other call steps back kPrefixSize to read
 * or free the block.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace platform::com {

namespace {

// The byte-length prefix before the first character.
constexpr std::size_t kPrefixSize = 4;

unsigned char* blockOf(BSTR text) { return reinterpret_cast<unsigned char*>(text) - kPrefixSize; }

}  // namespace

BSTR sysAllocString(std::u16string_view text) {
  const std::size_t bytes = text.size() * sizeof(char16_t);
  // Refuses sizes whose count or block would not fit in 32 bits; a 3-unit text needs 6 bytes and a
  // block of 4 + 6 + 2 = 12.
  if (bytes > std::numeric_limits<std::uint32_t>::max() - kPrefixSize - sizeof(char16_t)) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefixSize + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  const auto length = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &length, kPrefixSize);
  auto* characters = reinterpret_cast<BSTR>(block + kPrefixSize);
  if (bytes > 0) std::memcpy(characters, text.data(), bytes);
  characters[text.size()] = u'\0';
  return characters;
}

void sysFreeString(BSTR text) {
  if (text != nullptr) std::free(blockOf(text));
}

std::uint32_t sysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t length = 0;
  std::memcpy(&length, blockOf(text), kPrefixSize);
  return length;
}

// The byte count is halved, so 6 bytes give 3 units; a NUL inside the text is counted like any
// other unit.
std::uint32_t sysStringLen(BSTR text) { return sysStringByteLen(text) / sizeof(char16_t); }

std::u16string_view bstrView(BSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, sysStringLen(text));
}

void assignBstr(BSTR& target, std::u16string_view text) {
  // The new text is made before the old one is freed, so on bad_alloc the target still holds its
  // old BSTR.
  BSTR fresh = sysAllocString(text);
  if (fresh == nullptr) throw std::bad_alloc();
  sysFreeString(target);
  target = fresh;
}

}  // namespace platform::com
