/*
 * Loads a server library, calls one exported entry taking no arguments and returns its HRESULT, or
 * a fixed failure when the library cannot be loaded or the entry is missing.
 */
#include "platform/com/Registration.h"

#include "platform/DynamicLibrary.h"

namespace platform::com {

namespace {

HRESULT callEntry(const std::string& hostPath, const char* entry) {
  const DynamicLibrary library(hostPath);
  if (!library.isLoaded()) return kModuleNotFound;
  const auto call = reinterpret_cast<HRESULT (*)()>(library.symbol(entry));
  return call == nullptr ? kProcNotFound : call();
}

}  // namespace

HRESULT registerServer(const std::string& hostPath) { return callEntry(hostPath, "DllRegisterServer"); }

HRESULT unregisterServer(const std::string& hostPath) { return callEntry(hostPath, "DllUnregisterServer"); }

}  // namespace platform::com
