// The entries of the in-process server libOstrel.so (the system's
// "Ostrel.dll"): the class object of Ostrel2, unloading, and registration.
// Registering writes, under HKEY_CLASSES_ROOT:
//   CLSID\{8EF4FB7D-...}    the class (InprocServer32, ProgID, TypeLib, Version)
//   Ostrel.Ostrel2          the ProgID (CLSID)
//   Interface\{2DAFEC86-...} and Interface\{14A070F7-...}
//                           _Ostrel2 and __Ostrel2 (ProxyStubClsid32, TypeLib)
//   TypeLib\{2C8653C1-...}\1.0
//                           the type library "Ostrel" (0\win32: this library)
// and unregistering deletes exactly these.
#include <filesystem>
#include <string>

#include "outlookexport/Ostrel2.h"
#include "platform/Folders.h"
#include "platform/ProductVersion.h"
#include "platform/Registry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ServerRegistry.h"

LUMIVOX_EMBED_PRODUCT_VERSION(LUMIVOX_VERSION_MAJOR, LUMIVOX_VERSION_MINOR, LUMIVOX_VERSION_RELEASE,
                              LUMIVOX_VERSION_BUILD);

namespace {

using namespace platform::com;
using platform::registry::Hive;

// The marshaller of Automation-compatible interfaces (PSOAInterface).
constexpr const char* kAutomationProxyStub = "{00020424-0000-0000-C000-000000000046}";

// The same entry drives both registerClass and unregisterClass, so unregistering removes what
// registering wrote.
const ClassRegistration kOstrelClass = {ostrel::kClsidOstrel2, ostrel::kProgId, ostrel::kProgId,
                                        guidToString(ostrel::kLibidOstrel), ostrel::kTypeLibVersion};

struct InterfaceEntry {
  IID iid;
  const char* name;
};
// Both interfaces get identical keys; an entry added here is registered and unregistered with the
// rest.
const InterfaceEntry kInterfaces[] = {{ostrel::kIidOstrel2, "_Ostrel2"}, {ostrel::kIidOstrel2Events, "__Ostrel2"}};

std::string interfaceKey(const IID& iid) { return "Interface\\" + guidToString(iid); }
std::string typeLibKey() { return "TypeLib\\" + guidToString(ostrel::kLibidOstrel); }
std::string typeLibVersionKey() { return typeLibKey() + "\\" + ostrel::kTypeLibVersion; }

bool written(platform::ErrorCode code) { return code == platform::kErrorSuccess; }

bool registerInterface(const InterfaceEntry& entry) {
  const std::string key = interfaceKey(entry.iid);
  // && stops at the first failed write, leaving earlier keys in place, and the caller then reports
  // SELFREG_E_CLASS.
  return writeClassesRootDefault(key, entry.name) && writeClassesRootDefault(key + "\\ProxyStubClsid32", kAutomationProxyStub) &&
         writeClassesRootDefault(key + "\\TypeLib", guidToString(ostrel::kLibidOstrel)) &&
         written(platform::registry::writeString(Hive::ClassesRoot, key + "\\TypeLib", "Version",
                                                 ostrel::kTypeLibVersion));
}

bool registerTypeLib(const std::string& libraryPath) {
  const std::string key = typeLibVersionKey();
  // HELPDIR is the library path's parent as std::filesystem::path splits it.
  return writeClassesRootDefault(key, ostrel::kTypeLibName) && writeClassesRootDefault(key + "\\0\\win32", libraryPath) &&
         writeClassesRootDefault(key + "\\FLAGS", "0") &&
         writeClassesRootDefault(key + "\\HELPDIR", std::filesystem::path(libraryPath).parent_path().string());
}

// The type library's key goes when no other version is left in it.
bool deleteTypeLib() {
  // If the version key cannot be deleted, the parent is not examined.
  if (!deleteClassesRootKey(typeLibVersionKey())) return false;
  std::vector<std::string> versions;
  // When listing the subkeys fails, the parent counts as not empty and is kept, which still
  // reports success.
  const bool empty = platform::registry::subKeys(Hive::ClassesRoot, typeLibKey(), versions) == platform::kErrorSuccess &&
                     versions.empty();
  return !empty || deleteClassesRootKey(typeLibKey());
}

// The single class object that DllGetClassObject hands out; it answers only for kClsidOstrel2.
ClassFactory<ostrel::Ostrel2> factory;

}  // namespace

LUMIVOX_COM_ENTRY HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object) {
  return factory.getClassObject(ostrel::kClsidOstrel2, clsid, iid, object);
}

// The library may be unloaded only while serverInUse reports nothing live.
LUMIVOX_COM_ENTRY HRESULT DllCanUnloadNow() { return serverInUse() ? S_FALSE : S_OK; }

LUMIVOX_COM_ENTRY HRESULT DllRegisterServer() {
  const std::string libraryPath = platform::programHostPath();
  // Each later step runs only if every earlier one succeeded, so hr holds the first failure; the
  // class's own HRESULT passes through unchanged.
  HRESULT hr = registerClass(kOstrelClass, libraryPath);
  for (const InterfaceEntry& entry : kInterfaces) {
    if (succeeded(hr) && !registerInterface(entry)) hr = SELFREG_E_CLASS;
  }
  if (succeeded(hr) && !registerTypeLib(libraryPath)) hr = SELFREG_E_TYPELIB;
  return hr;
}

LUMIVOX_COM_ENTRY HRESULT DllUnregisterServer() {
  // Unlike registering, every deletion is tried whatever failed before. hr ends as the last
  // failure reported, or as the class result when every later deletion succeeds.
  HRESULT hr = unregisterClass(kOstrelClass);
  for (const InterfaceEntry& entry : kInterfaces) {
    if (!deleteClassesRootKey(interfaceKey(entry.iid))) hr = SELFREG_E_CLASS;
  }
  if (!deleteTypeLib()) hr = SELFREG_E_TYPELIB;
  return hr;
}
