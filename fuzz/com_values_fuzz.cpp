// Hostile text where COM values are read from text: GUIDs of the registry,
// and Strings coerced to every Automation type a call may declare. A GUID
// read must write back to the same GUID; a coerced value must have the type
// asked for and read as text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

using namespace platform::com;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto guid = guidFromString(bytes)) {
    if (guidFromString(guidToString(*guid)) != guid) std::abort();
  }

  std::u16string text(bytes.begin(), bytes.end());
  const Variant source = Variant::text(text);
  for (const VARTYPE type : {VT_I2, VT_I4, VT_R8, VT_DATE, VT_BSTR, VT_BOOL, VT_DISPATCH}) {
    Variant coerced;
    if (failed(variantChangeType(coerced.get(), source.get(), type))) continue;
    if (coerced.type() != type) std::abort();
    Variant again;
    if (type != VT_DISPATCH && failed(variantChangeType(again.get(), coerced.get(), VT_BSTR))) std::abort();
  }
  return 0;
}
