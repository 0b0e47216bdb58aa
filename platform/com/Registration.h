#pragma once
// Registering an in-process server, as regsvr32 does: the library is loaded,
// its DllRegisterServer (or DllUnregisterServer) is called, and it is
// unloaded again. The result is the call's HRESULT; kModuleNotFound
// (0x8007007E) when the library cannot be loaded and kProcNotFound
// (0x8007007F) when it lacks the entry.
#include <string>

#include "platform/com/HResult.h"

namespace platform::com {

HRESULT registerServer(const std::string& hostPath);
HRESULT unregisterServer(const std::string& hostPath);

}  // namespace platform::com
