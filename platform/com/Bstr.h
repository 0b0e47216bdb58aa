#pragma once
// BSTR, the string of COM calls: UTF-16 characters after a 4-byte prefix that
// holds their length in bytes, NUL-ended. The pointer points at the first
// character; a null BSTR is the empty string. The block comes from malloc,
// so a BSTR made by one module is freed by any other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::com {

using BSTR = char16_t*;

// SysAllocStringLen: a new BSTR holding the text; null when memory is short.
BSTR sysAllocString(std::u16string_view text);
// SysFreeString: frees a BSTR; null is allowed.
void sysFreeString(BSTR text);
// SysStringLen / SysStringByteLen: 0 for null.
std::uint32_t sysStringLen(BSTR text);
std::uint32_t sysStringByteLen(BSTR text);
// The characters of a BSTR (empty for null).
std::u16string_view bstrView(BSTR text);

// A BSTR owned by the holder and freed with it.
struct BstrFree {
  void operator()(char16_t* text) const { sysFreeString(text); }
};
using BstrHolder = std::unique_ptr<char16_t, BstrFree>;

// Replaces what a BSTR variable holds, freeing the old text (a by-reference
// String that the callee writes).
void assignBstr(BSTR& target, std::u16string_view text);

}  // namespace platform::com
