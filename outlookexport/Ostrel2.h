#pragma once
// The COM object of the class Ostrel2: the dual interface _Ostrel2 (its
// methods through the vtable and through IDispatch alike) and the
// connection point of its events, __Ostrel2. The object itself holds
// nothing but its sinks; every call works on its own context.
#include <atomic>
#include <cstdint>

#include "outlookexport/OstrelTypeLib.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ServerModule.h"

namespace ostrel {

class Ostrel2 final : public _Ostrel2, public platform::com::IConnectionPointContainer {
 public:
  Ostrel2() = default;
  Ostrel2(const Ostrel2&) = delete;
  Ostrel2& operator=(const Ostrel2&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override;

  HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  HRESULT GetTypeInfo(std::uint32_t index, platform::com::LCID lcid, platform::com::ITypeInfo** info) override;
  HRESULT GetIDsOfNames(const IID& iid, char16_t** names, std::uint32_t count, platform::com::LCID lcid,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& iid, platform::com::LCID lcid, std::uint16_t flags,
                 platform::com::DISPPARAMS* params, platform::com::VARIANT* result,
                 platform::com::EXCEPINFO* exception, std::uint32_t* argumentError) override;

  HRESULT ExportItem2(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* filename,
                      std::int32_t* result) override;
  HRESULT GetItem(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* Title, DATE* ModifyTime,
                  std::int32_t* result) override;
  HRESULT itemcount(std::int16_t* ExportType, std::int16_t* result) override;
  HRESULT Export2(BSTR* Destination, BSTR* Exportname, std::int16_t* ExportType, std::int16_t* ExportMode,
                  BSTR* LogName, BSTR* LogPath, std::int32_t* result) override;
  HRESULT ExportBreak() override;

  HRESULT EnumConnectionPoints(platform::com::IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(const IID& iid, platform::com::IConnectionPoint** point) override;

  static const platform::com::DispatchTable<Ostrel2>& dispatchTable();

 private:
  ~Ostrel2() = default;

  std::atomic<std::uint32_t> references_{1};
  platform::com::SourceConnectionPoint events_{*this, kIidOstrel2Events};
  platform::com::ServerObject counted_;
};

}  // namespace ostrel
