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
