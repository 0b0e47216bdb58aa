/*
 * Gives a readable message for a result code by a linear search of a fixed table of known codes,
 * with a formatted hexadecimal fallback for the rest.
 */
#include "platform/com/HResult.h"

#include <array>
#include <cstdio>
#include <utility>

namespace platform::com {

namespace {

// CONNECT_E_NOCONNECTION and SELFREG_E_TYPELIB share 0x80040200, and only the former is listed, so
// that code reads as Not connected.
const std::array<std::pair<HRESULT, const char*>, 28> kTexts = {{
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_ACCESSDENIED, "Access is denied"},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"},
    {E_INVALIDARG, "The parameter is incorrect"},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {CO_E_ERRORINDLL, "Error in the DLL"},
    {CONNECT_E_NOCONNECTION, "Not connected"},
    {CONNECT_E_CANNOTCONNECT, "Cannot connect"},
    {kModuleNotFound, "The specified module could not be found"},
    {kProcNotFound, "The specified procedure could not be found"},
    {DISP_E_MEMBERNOTFOUND, "Member not found"},
    {DISP_E_PARAMNOTFOUND, "Parameter not found"},
    {DISP_E_TYPEMISMATCH, "Type mismatch"},
    {DISP_E_UNKNOWNNAME, "Unknown name"},
    {DISP_E_NONAMEDARGS, "No named arguments"},
    {DISP_E_BADVARTYPE, "Bad variable type"},
    {DISP_E_EXCEPTION, "Exception occurred"},
    {DISP_E_OVERFLOW, "Out of present range"},
    {DISP_E_BADINDEX, "Invalid index"},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional"},
}};

}  // namespace

std::string errorText(HRESULT hr) {
  for (const auto& [code, text] : kTexts) {
    if (code == hr) return text;
  }
  // The ten-character prefix, eight digits and the null fit well within 32.
  char text[32];
  // Example: 0x80070002, absent from the table, gives OLE error 80070002. The cast to unsigned
  // prints a negative code as its eight hex digits.
  std::snprintf(text, sizeof text, "OLE error %08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace platform::com
