#pragma once
// The keys an in-process server writes for a creatable class, under
// HKEY_CLASSES_ROOT:
//   CLSID\{clsid}                 (default) description
//     InprocServer32              (default) the server library's host path
//     ProgID                      (default) the ProgID
//     TypeLib, Version            (default) LIBID and version, when given
//   <ProgID>                      (default) description
//     CLSID                       (default) {clsid}
// Unregistering deletes exactly the two keys above, with what is below them.
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace platform::com {

struct ClassRegistration {
  CLSID clsid;
  std::string progId;
  std::string description;
  std::string typeLib;  // "{LIBID}", or empty
  std::string version;  // "1.0", or empty
};

// SELFREG_E_CLASS when a key cannot be written.
HRESULT registerClass(const ClassRegistration& entry, const std::string& serverHostPath);
HRESULT unregisterClass(const ClassRegistration& entry);

// The registry path below HKEY_CLASSES_ROOT of a class's key: "CLSID\{...}".
std::string classKey(const CLSID& clsid);

// The other keys a server keeps under HKEY_CLASSES_ROOT: writes a key's
// default value (the key made when missing), deletes a key with everything
// below it when it is there. False when the registry refuses.
bool writeClassesRootDefault(const std::string& key, const std::string& value);
bool deleteClassesRootKey(const std::string& key);

}  // namespace platform::com
