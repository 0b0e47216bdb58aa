#pragma once
// What an in-process server's DllCanUnloadNow answers from: the objects it
// has handed out and the locks its hosts hold (IClassFactory::LockServer).
// Each module that carries this layer counts its own.
namespace platform::com {

// Counts as one live object of the module while it exists.
class ServerObject {
 public:
  ServerObject();
  ServerObject(const ServerObject&);
  ServerObject& operator=(const ServerObject&) = default;
  ~ServerObject();
};

void lockServer(bool lock);
// True while an object lives or a lock is held: DllCanUnloadNow answers S_FALSE.
bool serverInUse();

}  // namespace platform::com

// Marks one of the four entries an in-process server exports
// (DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer).
#define LUMIVOX_COM_ENTRY extern "C" __attribute__((visibility("default")))
