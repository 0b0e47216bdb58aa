/*
 * Implements the COM face of Ostrel2. Each vtable method unpacks its by-reference arguments,
 * reading a null pointer as 0 or as an empty string. It then calls the matching ExportFrame
 * operation and writes the results back through the same pointers. guarded turns any C++ exception
 * that escapes into an HRESULT, so export failures arrive as the error number in *result, and the
 * HRESULT signals only memory or unexpected faults. Late-bound callers reach the same methods
 * through Invoke and the static dispatch table; each table entry calls the vtable method and turns
 * a failed HRESULT back into an exception with check.
 */
#include "outlookexport/Ostrel2.h"

#include <new>
#include <string>

#include "outlookexport/ExportFrame.h"
#include "platform/Exceptions.h"

namespace ostrel {

namespace {

using platform::com::DispatchArguments;
using platform::com::DispatchParam;
using platform::com::Variant;
using namespace platform::com;

// Every parameter of the type library is passed by reference.
constexpr DispatchParam kInteger{VT_I2, true};
constexpr DispatchParam kString{VT_BSTR, true};
constexpr DispatchParam kDate{VT_DATE, true};
// The third field marks a parameter the caller may leave out; Export2's last three use it.
constexpr DispatchParam kOptionalInteger{VT_I2, true, true};
constexpr DispatchParam kOptionalString{VT_BSTR, true, true};

// A missing reference reads as 0, so a null ExportType reaches the operations as kind 0, which
// does nothing.
std::int16_t valueOr(const std::int16_t* value) { return value != nullptr ? *value : 0; }
std::u16string textOr(const BSTR* text) { return text != nullptr ? std::u16string(bstrView(*text)) : u""; }

// A method's body: only running out of memory can escape the operations.
template <class Work>
HRESULT guarded(Work work) noexcept {
  // bad_alloc is caught before the catch-all so that running out of memory keeps its own HRESULT.
  try {
    work();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// A failed vtable call made through Invoke.
void check(HRESULT hr) {
  // Rebuilds the failure as a called object's exception, carrying the HRESULT and its text.
  if (failed(hr)) throw platform::EOleSysError(errorText(hr), hr);
}

}  // namespace

HRESULT Ostrel2::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // Every interface except IConnectionPointContainer is answered with the _Ostrel2 base, so
  // IUnknown gives the same pointer whichever interface was asked for first.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidOstrel2) {
    *object = static_cast<_Ostrel2*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The reference belongs to the caller, who releases it.
  AddRef();
  return S_OK;
}

std::uint32_t Ostrel2::Release() {
  // The decrement and the read are one atomic step, so exactly one caller sees 0 and deletes. The
  // count starts at 1, the creator's own reference.
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT Ostrel2::GetTypeInfoCount(std::uint32_t* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Ostrel2::GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT Ostrel2::GetIDsOfNames(const IID&, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
  return dispatchTable().getIDsOfNames(names, count, ids);
}

HRESULT Ostrel2::Invoke(DISPID member, const IID& iid, LCID, std::uint16_t flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, std::uint32_t* argumentError) {
  // IDispatch::Invoke requires IID_NULL here; any other value is refused before the table is
  // consulted.
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return dispatchTable().invoke(*this, member, flags, params, result, exception, argumentError);
}

HRESULT Ostrel2::ExportItem2(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* filename, std::int32_t* result) {
  if (result == nullptr) return E_POINTER;
  return guarded([&] {
    // A null filename is read as empty, and nothing is written back to it.
    std::u16string name = textOr(filename);
    *result = ostrel::ExportItem2(valueOr(ItemIdx), valueOr(ExportType), name);
    // The resolved name is written back even when the operation returned an error number.
    if (filename != nullptr) assignBstr(*filename, name);
  });
}

HRESULT Ostrel2::GetItem(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* Title, DATE* ModifyTime,
                         std::int32_t* result) {
  if (result == nullptr) return E_POINTER;
  return guarded([&] {
    std::u16string title = textOr(Title);
    // The caller's incoming time is the starting value, so whatever GetItem leaves unset keeps it.
    DATE modifyTime = ModifyTime != nullptr ? *ModifyTime : 0;
    *result = ostrel::GetItem(valueOr(ItemIdx), valueOr(ExportType), title, modifyTime);
    if (Title != nullptr) assignBstr(*Title, title);
    if (ModifyTime != nullptr) *ModifyTime = modifyTime;
  });
}

HRESULT Ostrel2::itemcount(std::int16_t* ExportType, std::int16_t* result) {
  if (result == nullptr) return E_POINTER;
  return guarded([&] { *result = ostrel::itemcount(valueOr(ExportType)); });
}

HRESULT Ostrel2::Export2(BSTR* Destination, BSTR* Exportname, std::int16_t* ExportType, std::int16_t*,
                         BSTR* LogName, BSTR* LogPath, std::int32_t* result) {
  if (result == nullptr) return E_POINTER;
  return guarded([&] {
    // The fields follow ExportRequest's declared order: destination, export name, kind, log name,
    // log path.
    const ExportRequest request{textOr(Destination), textOr(Exportname), valueOr(ExportType), textOr(LogName),
                                textOr(LogPath)};
    *result = ostrel::Export2(&events_, request);
  });
}

HRESULT Ostrel2::ExportBreak() {
  // Only sets the break request, so it returns S_OK at once.
  ostrel::ExportBreak();
  return S_OK;
}

HRESULT Ostrel2::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points != nullptr) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT Ostrel2::FindConnectionPoint(const IID& iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (iid != kIidOstrel2Events) return CONNECT_E_NOCONNECTION;
  // The caller gets its own reference on the member connection point, which lives as long as this
  // object.
  events_.AddRef();
  *point = &events_;
  return S_OK;
}

const DispatchTable<Ostrel2>& Ostrel2::dispatchTable() {
  // Built once, on first use. The index given to args.i2, args.bstr and args.date is the
  // parameter's position in the list beside it.
  static const DispatchTable<Ostrel2> table({
      {u"ExportItem2", kDispidExportItem2, DISPATCH_METHOD, {kInteger, kInteger, kString},
       [](Ostrel2& self, DispatchArguments& args) {
         std::int32_t result = 0;
         // A failed vtable call becomes an exception; otherwise the error number goes back as a
         // VT_I4.
         check(self.ExportItem2(args.i2(0), args.i2(1), args.bstr(2), &result));
         return Variant::i4(result);
       }},
      {u"GetItem", kDispidGetItem, DISPATCH_METHOD, {kInteger, kInteger, kString, kDate},
       [](Ostrel2& self, DispatchArguments& args) {
         std::int32_t result = 0;
         check(self.GetItem(args.i2(0), args.i2(1), args.bstr(2), args.date(3), &result));
         return Variant::i4(result);
       }},
      {u"itemcount", kDispidItemcount, DISPATCH_METHOD, {kInteger},
       [](Ostrel2& self, DispatchArguments& args) {
         std::int16_t result = 0;
         check(self.itemcount(args.i2(0), &result));
         // itemcount alone answers with a 16-bit value, and -1 means it failed.
         return Variant::i2(result);
       }},
      {u"Export2", kDispidExport2, DISPATCH_METHOD,
       {kString, kString, kInteger, kOptionalInteger, kOptionalString, kOptionalString},
       [](Ostrel2& self, DispatchArguments& args) {
         std::int32_t result = 0;
         check(self.Export2(args.bstr(0), args.bstr(1), args.i2(2), args.i2(3), args.bstr(4), args.bstr(5), &result));
         return Variant::i4(result);
       }},
      {u"ExportBreak", kDispidExportBreak, DISPATCH_METHOD, {},
       [](Ostrel2& self, DispatchArguments&) {
         check(self.ExportBreak());
         // The empty Variant says the method has no return value.
         return Variant();
       }},
  });
  return table;
}

}  // namespace ostrel
