#pragma once
// IUnknown and IClassFactory, laid out as COM lays them out: pure virtual
// methods in slot order, no virtual destructor (it would take a slot) and no
// overloads (they would reorder slots). Objects free themselves in Release.
#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace platform::com {

inline constexpr IID IID_NULL = {};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  virtual HRESULT LockServer(std::int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace platform::com
