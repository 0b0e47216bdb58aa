#pragma once
// Connection points: how an object raises events. The object offers a
// connection point for its source (event) interface; a client advises its
// sink there and the object calls the sink's IDispatch for each event.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

namespace platform::com {

inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPoint;
struct IEnumConnections;
struct IEnumConnectionPoints;

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

 protected:
  ~IConnectionPoint() = default;
};

// The connection point of one source interface, a part of the object that
// raises the events: its references are the object's. A sink is taken when
// it answers the source interface or IDispatch. Enumerating is not offered.
class SourceConnectionPoint final : public IConnectionPoint {
 public:
  SourceConnectionPoint(IConnectionPointContainer& owner, const IID& source) : owner_(owner), source_(source) {}
  SourceConnectionPoint(const SourceConnectionPoint&) = delete;
  SourceConnectionPoint& operator=(const SourceConnectionPoint&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  std::uint32_t AddRef() override { return owner_.AddRef(); }
  std::uint32_t Release() override { return owner_.Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
  HRESULT Unadvise(std::uint32_t cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

  const IID& source() const { return source_; }
  // Calls the event on every sink advised when it is raised (a sink that
  // unadvises meanwhile is still called this once). Arguments in their
  // natural order; what the sinks answer is not looked at.
  void raise(DISPID event, std::vector<Variant>& arguments) const;

 private:
  std::vector<ComPtr<IDispatch>> sinks() const;

  IConnectionPointContainer& owner_;
  const IID source_;
  mutable std::mutex mutex_;
  std::uint32_t nextCookie_ = 1;
  std::map<std::uint32_t, ComPtr<IDispatch>> sinks_;
};

}  // namespace platform::com
