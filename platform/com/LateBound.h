#pragma once
// Calling an object's members by name, as a late-bound client does: the name
// is looked up with GetIDsOfNames, then Invoke runs it as a method or a
// property read (both flags, so either kind answers).
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace platform::com {

// The member's result. Arguments are given in their natural order. Raises
// EOleSysError: for an error the object raised (DISP_E_EXCEPTION) its own
// code and text, for any other failure that failure's result and text; a
// null object is E_POINTER.
Variant invokeByName(IDispatch* object, std::u16string_view name, std::vector<Variant> arguments = {});

}  // namespace platform::com
