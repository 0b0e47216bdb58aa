#pragma once
// GUIDs: class, interface and type-library identifiers, written in the
// registry as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};

  friend bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;

// The GUID of the registry form, braces required, hexadecimal digits in
// either case; nothing for any other text (CLSIDFromString's CO_E_CLASSSTRING).
std::optional<GUID> guidFromString(std::string_view text);
// The registry form, upper-case digits.
std::string guidToString(const GUID& guid);

}  // namespace platform::com
