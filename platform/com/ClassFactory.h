#pragma once
// The class object of a server's creatable class: it makes a new Object for
// each CreateInstance (an Object that cannot be made raises EOleSysError with
// the result to give) and takes the host's link. It lives as long as its
// module (a static), so its references are not counted.
#include "platform/Exceptions.h"
#include "platform/com/HostLink.h"
#include "platform/com/ServerModule.h"

namespace platform::com {

// Object is made with `new Object()`, starts with one reference and answers
// QueryInterface itself.
template <class Object>
class ClassFactory final : public IClassFactory, public IHostLink {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
    } else if (iid == IID_IHostLink) {
      *object = static_cast<IHostLink*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    Object* made = nullptr;
    try {
      made = new Object();
    } catch (const EOleSysError& error) {
      return error.errorCode();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  HRESULT LockServer(std::int32_t lock) override {
    lockServer(lock != 0);
    return S_OK;
  }
  HRESULT Link(HostMessageBox box, HostMessagePump pump) override {
    adoptHostLink(box, pump);
    return S_OK;
  }

  // DllGetClassObject for a module whose one class is this: the factory for
  // its CLSID, CLASS_E_CLASSNOTAVAILABLE for any other.
  HRESULT getClassObject(const CLSID& served, const CLSID* clsid, const IID* iid, void** object) {
    if (object == nullptr || clsid == nullptr || iid == nullptr) return E_POINTER;
    *object = nullptr;
    if (*clsid != served) return CLASS_E_CLASSNOTAVAILABLE;
    return QueryInterface(*iid, object);
  }
};

}  // namespace platform::com
