#pragma once
// The type library "Ostrel" of the export component, written out for C++:
// its identifiers, the dual interface _Ostrel2 in slot order with the
// DISPIDs of its methods, the DISPIDs of the events of __Ostrel2 (a
// dispatch-only interface, called through IDispatch), and the export kinds.
// The component and the application's wrapper both build on this header.
#include <cstdint>

#include "platform/com/Dispatch.h"

namespace ostrel {

using platform::com::BSTR;
using platform::com::CLSID;
using platform::com::DATE;
using platform::com::DISPID;
using platform::com::GUID;
using platform::com::HRESULT;
using platform::com::IID;

inline constexpr GUID kLibidOstrel = {0x2C8653C1, 0x3481, 0x420C, {0x81, 0x3A, 0x6A, 0x7A, 0x7D, 0xE9, 0xA4, 0x31}};
inline constexpr CLSID kClsidOstrel2 = {0x8EF4FB7D, 0xEAB9, 0x4CBE, {0x85, 0xC3, 0xF3, 0xB3, 0x7A, 0x0A, 0xAF, 0x73}};
// _Ostrel2, the class's default interface.
inline constexpr IID kIidOstrel2 = {0x2DAFEC86, 0x1925, 0x40AA, {0x88, 0x7A, 0xE4, 0x4D, 0x49, 0x13, 0x5A, 0xB5}};
// __Ostrel2, the class's default source (event) interface.
inline constexpr IID kIidOstrel2Events = {0x14A070F7, 0xD997, 0x4FAC, {0xBD, 0x8C, 0xF9, 0xB9, 0x8F, 0x4E, 0x8D, 0x10}};

inline constexpr const char* kTypeLibName = "Ostrel";
inline constexpr const char* kTypeLibVersion = "1.0";
inline constexpr const char* kProgId = "Ostrel.Ostrel2";

// The two interface ids, also carried by the library as named resources.
struct IdResource {
  const char* name;
  IID id;
};
inline constexpr IdResource kIdResources[] = {{"_IID_OSTREL2", kIidOstrel2}, {"_SRCIID_OSTREL2", kIidOstrel2Events}};

// The methods of _Ostrel2.
inline constexpr DISPID kDispidExportItem2 = 0x60030000;
inline constexpr DISPID kDispidGetItem = 0x60030005;
inline constexpr DISPID kDispidItemcount = 0x60030009;
inline constexpr DISPID kDispidExport2 = 0x6003000D;
inline constexpr DISPID kDispidExportBreak = 0x6003000E;

// The events of __Ostrel2.
inline constexpr DISPID kDispidExportProgress = 1;  // (TotalCount Integer, CurrentCount Integer, Text String)
inline constexpr DISPID kDispidExportDone = 2;      // (Result String, LogFile String)

// The record the type library declares (no method takes it).
struct SYSTEMTIME {
  std::int16_t wYear;
  std::int16_t wMonth;
  std::int16_t wDayOfWeek;
  std::int16_t wDay;
  std::int16_t wHour;
  std::int16_t wMinute;
  std::int16_t wSecond;
  std::int16_t wMilliseconds;
};

// _Ostrel2 after IDispatch's seven slots. Every parameter is passed by
// reference; Integer is 16-bit, Long 32-bit, String a BSTR, Date an OLE
// DATE. The method's result comes through the last pointer (E_POINTER when
// it is null); another null pointer counts as an omitted argument.
struct _Ostrel2 : platform::com::IDispatch {
  virtual HRESULT ExportItem2(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* filename,
                              std::int32_t* result) = 0;
  virtual HRESULT GetItem(std::int16_t* ItemIdx, std::int16_t* ExportType, BSTR* Title, DATE* ModifyTime,
                          std::int32_t* result) = 0;
  virtual HRESULT itemcount(std::int16_t* ExportType, std::int16_t* result) = 0;
  virtual HRESULT Export2(BSTR* Destination, BSTR* Exportname, std::int16_t* ExportType, std::int16_t* ExportMode,
                          BSTR* LogName, BSTR* LogPath, std::int32_t* result) = 0;
  virtual HRESULT ExportBreak() = 0;

 protected:
  ~_Ostrel2() = default;
};

// The stores a call works on (ExportType); any other value does nothing.
enum ExportKind : std::int16_t {
  kOutlookContacts = 1,     // "OutlookvCard", .vcf
  kOutlookCalendar = 2,     // "OutlookvCal", .vcs
  kExpressAddressBook = 3,  // "ExpressvCard", .vcf
};

}  // namespace ostrel
