#pragma once
// Creating objects of in-process servers, as the COM library does it for a
// process without apartments. A class is found through the registry:
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 holds, as its default
// value, the host path of the server's library. Each library is loaded once
// per process and kept until freeUnusedLibraries() finds it unused.
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace platform::com {

// CLSIDFromProgID: the CLSID that HKEY_CLASSES_ROOT\<ProgID>\CLSID names;
// CO_E_CLASSSTRING when the key is missing or does not hold a CLSID.
HRESULT clsidFromProgId(std::string_view progId, CLSID& clsid);

// CoCreateInstance: loads the class's library when it is not loaded yet,
// asks its DllGetClassObject for the class object (offering it the host
// link, HostLink.h), and creates an object answering iid. Failures:
// REGDB_E_CLASSNOTREG when the class has no InprocServer32 key,
// kModuleNotFound (0x8007007E) when the library cannot be loaded,
// CO_E_ERRORINDLL when it lacks DllGetClassObject, else the server's own.
HRESULT coCreateInstance(const CLSID& clsid, const IID& iid, void** object);

// CoFreeUnusedLibraries: unloads every loaded library whose DllCanUnloadNow
// answers S_OK. A library loaded again starts afresh (and reads the
// configuration again).
void freeUnusedLibraries();

}  // namespace platform::com
