#pragma once
// TOstrel2, the application's wrapper of the export component's class
// Ostrel2, as a type-library import makes it: making the wrapper creates the
// object by its CLSID (EOleSysError when it cannot, the class not registered
// for one), each method passes its arguments by reference through the
// _Ostrel2 vtable, and a call whose HRESULT fails raises EOleSysError. A
// String is a std::u16string, a Date an OLE date (double). Events are not
// connected.
#include <cstdint>
#include <string>

#include "outlookexport/OstrelTypeLib.h"
#include "platform/com/ComPtr.h"

class TOstrel2 {
 public:
  TOstrel2();
  TOstrel2(const TOstrel2&) = delete;
  TOstrel2& operator=(const TOstrel2&) = delete;

  std::int32_t ExportItem2(std::int16_t& ItemIdx, std::int16_t& ExportType, std::u16string& filename);
  std::int32_t GetItem(std::int16_t& ItemIdx, std::int16_t& ExportType, std::u16string& Title, double& ModifyTime);
  std::int16_t itemcount(std::int16_t& ExportType);
  // Without the optional ExportMode, LogName and LogPath.
  std::int32_t Export2(std::u16string& Destination, std::u16string& Exportname, std::int16_t& ExportType);
  std::int32_t Export2(std::u16string& Destination, std::u16string& Exportname, std::int16_t& ExportType,
                       std::int16_t& ExportMode, std::u16string& LogName, std::u16string& LogPath);
  void ExportBreak();

 private:
  platform::com::ComPtr<ostrel::_Ostrel2> server_;
};
