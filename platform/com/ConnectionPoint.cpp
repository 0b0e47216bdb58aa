/*
 * Implements the connection point of one source interface. Advise stores each accepted sink's
 * IDispatch under a new cookie, Unadvise removes it, and raise calls every stored sink. mutex_
 * guards the map, but sinks are released and called only outside the lock, so a sink may advise or
 * unadvise from inside an event.
 */
#include "platform/com/ConnectionPoint.h"

namespace platform::com {

HRESULT SourceConnectionPoint::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The AddRef goes to the owner, so the pointer handed out keeps the whole object alive.
  AddRef();
  *object = static_cast<IConnectionPoint*>(this);
  return S_OK;
}

HRESULT SourceConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = source_;
  return S_OK;
}

HRESULT SourceConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  owner_.AddRef();
  *container = &owner_;
  return S_OK;
}

HRESULT SourceConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IUnknown> held(sink);
  // The source interface is asked for first and plain IDispatch second; either answer is kept as
  // an IDispatch.
  ComPtr<IDispatch> dispatch = held.query<IDispatch>(source_);
  if (!dispatch) dispatch = held.query<IDispatch>(IID_IDispatch);
  if (!dispatch) return CONNECT_E_CANNOTCONNECT;
  const std::lock_guard lock(mutex_);
  *cookie = nextCookie_++;
  sinks_.emplace(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT SourceConnectionPoint::Unadvise(std::uint32_t cookie) {
  ComPtr<IDispatch> leaving;  // released outside the lock: the sink may call back
  {
    const std::lock_guard lock(mutex_);
    const auto found = sinks_.find(cookie);
    if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
    leaving = std::move(found->second);
    sinks_.erase(found);
  }
  return S_OK;
}

HRESULT SourceConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections != nullptr) *connections = nullptr;
  return E_NOTIMPL;
}

std::vector<ComPtr<IDispatch>> SourceConnectionPoint::sinks() const {
  const std::lock_guard lock(mutex_);
  std::vector<ComPtr<IDispatch>> snapshot;
  for (const auto& [cookie, sink] : sinks_) snapshot.push_back(sink);
  return snapshot;
}

void SourceConnectionPoint::raise(DISPID event, std::vector<Variant>& arguments) const {
  std::vector<VARIANT> lastFirst;
  // DISPPARAMS holds its arguments last first, so arguments (a, b) are passed as (b, a).
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    lastFirst.push_back(argument->get());
  }
  for (const ComPtr<IDispatch>& sink : sinks()) {
    DISPPARAMS params{lastFirst.data(), nullptr, static_cast<std::uint32_t>(lastFirst.size()), 0};
    EXCEPINFO info{};
    std::uint32_t argumentError = 0;
    if (sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, &info,
                     &argumentError) == DISP_E_EXCEPTION) {
      // A sink that raised an exception has filled info; it is cleared here and the error goes no
      // further.
      clearExcepInfo(info);
    }
  }
}

}  // namespace platform::com
