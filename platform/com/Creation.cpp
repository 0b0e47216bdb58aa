#include "platform/com/Creation.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/DynamicLibrary.h"
#include "platform/Registry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HostLink.h"

namespace platform::com {

namespace {

using GetClassObject = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using CanUnloadNow = HRESULT (*)();

struct LoadedServer {
  DynamicLibrary library;
  GetClassObject getClassObject = nullptr;
  CanUnloadNow canUnloadNow = nullptr;
};

// The libraries loaded so far, by host path. The lock is held while an
// object is made, so that no library is unloaded under its own creation; it
// is recursive because a server may create objects of others meanwhile.
struct Servers {
  std::recursive_mutex mutex;
  std::map<std::string, LoadedServer> loaded;
};

Servers& servers() {
  static Servers instance;
  return instance;
}

// The loaded library at the path, loaded now when it is not; nullptr with hr set on failure.
LoadedServer* loadedServer(Servers& all, const std::string& hostPath, HRESULT& hr) {
  const auto found = all.loaded.find(hostPath);
  if (found != all.loaded.end()) return &found->second;
  LoadedServer server;
  server.library = DynamicLibrary(hostPath);
  if (!server.library.isLoaded()) {
    hr = kModuleNotFound;
    return nullptr;
  }
  server.getClassObject = reinterpret_cast<GetClassObject>(server.library.symbol("DllGetClassObject"));
  server.canUnloadNow = reinterpret_cast<CanUnloadNow>(server.library.symbol("DllCanUnloadNow"));
  if (server.getClassObject == nullptr) {
    hr = CO_E_ERRORINDLL;
    return nullptr;
  }
  return &all.loaded.emplace(hostPath, std::move(server)).first->second;
}

}  // namespace

HRESULT clsidFromProgId(std::string_view progId, CLSID& clsid) {
  std::string text;
  if (progId.empty() || registry::readString(registry::Hive::ClassesRoot, std::string(progId) + "\\CLSID", "",
                                             text) != kErrorSuccess) {
    return CO_E_CLASSSTRING;
  }
  const auto parsed = guidFromString(text);
  if (!parsed) return CO_E_CLASSSTRING;
  clsid = *parsed;
  return S_OK;
}

HRESULT coCreateInstance(const CLSID& clsid, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  std::string hostPath;
  if (registry::readString(registry::Hive::ClassesRoot, "CLSID\\" + guidToString(clsid) + "\\InprocServer32", "",
                           hostPath) != kErrorSuccess) {
    return REGDB_E_CLASSNOTREG;
  }
  Servers& all = servers();
  const std::lock_guard lock(all.mutex);
  HRESULT hr = S_OK;
  const LoadedServer* server = loadedServer(all, hostPath, hr);
  if (server == nullptr) return hr;
  ComPtr<IClassFactory> factory;
  hr = server->getClassObject(&clsid, &IID_IClassFactory, factory.put());
  if (failed(hr)) return hr;
  if (!factory) return CO_E_ERRORINDLL;
  offerHostLink(factory.get());
  return factory->CreateInstance(nullptr, iid, object);
}

void freeUnusedLibraries() {
  Servers& all = servers();
  const std::lock_guard lock(all.mutex);
  std::erase_if(all.loaded, [](const auto& entry) {
    const LoadedServer& server = entry.second;
    return server.canUnloadNow != nullptr && server.canUnloadNow() == S_OK;
  });
}

}  // namespace platform::com
