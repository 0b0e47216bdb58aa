/*
 * Releases the three BSTRs an EXCEPINFO holds before resetting every field.
 */
#include "platform/com/Dispatch.h"

namespace platform::com {

void clearExcepInfo(EXCEPINFO& info) {
  sysFreeString(info.bstrSource);
  sysFreeString(info.bstrDescription);
  sysFreeString(info.bstrHelpFile);
  info = EXCEPINFO{};
}

}  // namespace platform::com
