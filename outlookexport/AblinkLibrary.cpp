/*
 * Binds each address-book function by name at its first use and calls it through a pointer of the
 * exact declared type. Every wrapper goes through bound, which asks address for the symbol.
 * Address takes the shared Binding's mutex, loads the library if it is not loaded, then answers
 * from the map before asking the library, so a symbol is looked up once per load. Failures are
 * thrown as ExportError from address, before any library function runs.
 */
#include "outlookexport/AblinkLibrary.h"

#include <map>
#include <mutex>
#include <string>

#include "outlookexport/ExportError.h"
#include "platform/DynamicLibrary.h"

namespace ostrel::ablink {

namespace {

// The file that is loaded; the error text for a failed load names the library by its other name.
constexpr const char* kLibraryName = "libablink.so";
constexpr const char16_t* kLibraryMissing = u"File not found: ablink.dll";

// The library and the functions bound so far. Calls may come from any
// thread. Held until this component unloads, which unloads the library too
// (so that a later load of it reads the configuration afresh).
struct Binding {
  // Guards both the library and the map, since calls may come from several threads at once.
  std::mutex mutex;
  platform::DynamicLibrary library;
  // Keyed by a std::string copy of the name, so an entry does not depend on the caller's pointer.
  std::map<std::string, void*> functions;
};

Binding& binding() {
  // A function-local static is built once, on the first call, and lives until the component's
  // statics are destroyed.
  static Binding instance;
  return instance;
}

void* address(const char* name) {
  Binding& held = binding();
  const std::lock_guard<std::mutex> lock(held.mutex);
  if (!held.library.isLoaded()) {
    // A failed load leaves the library unloaded and caches nothing, so the next call tries the
    // load again.
    held.library = platform::DynamicLibrary(kLibraryName);
    if (!held.library.isLoaded()) throw ExportError(kFileNotFound, kLibraryMissing);
  }
  const auto found = held.functions.find(name);
  if (found != held.functions.end()) return found->second;
  void* const function = held.library.symbol(name);
  // A missing symbol is not stored, so every later call looks it up again and throws again.
  if (function == nullptr) throw ExportError(kDllEntryNotFound);
  held.functions.emplace(name, function);
  return function;
}

// Deriving the type with decltype from the Ablink.h declaration makes the compiler check each
// call's arguments against it.
template <class Function>
Function bound(const char* name) {
  return reinterpret_cast<Function>(address(name));
}

}  // namespace

// The handle goes by address, so a value the library writes into it reaches the caller's variable.
std::int32_t Open(std::int32_t& handle) { return bound<decltype(&::AblinkOpen)>("AblinkOpen")(&handle); }

std::int32_t Close(std::int32_t& handle) { return bound<decltype(&::AblinkClose)>("AblinkClose")(&handle); }

std::int32_t GetNumEntries(std::int32_t& handle) {
  return bound<decltype(&::AblinkGetNumEntries)>("AblinkGetNumEntries")(&handle);
}

std::int32_t GetEntries(std::int32_t& handle, AblinkEntry& first, std::int32_t count) {
  return bound<decltype(&::AblinkGetEntries)>("AblinkGetEntries")(&handle, &first, count);
}

std::int32_t FreeEntries(std::int32_t& handle, AblinkEntry& first, std::int32_t upperBound) {
  return bound<decltype(&::AblinkFreeEntries)>("AblinkFreeEntries")(&handle, &first, upperBound);
}

std::int32_t GetNumProps(std::int32_t& handle, AblinkEntry& entry) {
  return bound<decltype(&::AblinkGetNumProps)>("AblinkGetNumProps")(&handle, &entry);
}

std::int32_t GetPropTag(std::int32_t& handle, AblinkEntry& entry, std::int32_t index) {
  // The library's last argument is always passed as 0 here; callers cannot set it.
  return bound<decltype(&::AblinkGetPropTag)>("AblinkGetPropTag")(&handle, &entry, index, 0);
}

std::int32_t GetPropType(std::int32_t tag) {
  return bound<decltype(&::AblinkGetPropType)>("AblinkGetPropType")(tag);
}

std::int16_t GetPropString(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, char* buffer,
                           std::int32_t size) {
  // The size is passed through as given, so it must not exceed the buffer; the trailing argument
  // is fixed at 0.
  return bound<decltype(&::AblinkGetProp_String)>("AblinkGetProp_String")(&handle, &entry, tag, buffer, size, 0);
}

std::int16_t GetPropShort(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, std::int16_t& value) {
  return bound<decltype(&::AblinkGetProp_Short)>("AblinkGetProp_Short")(&handle, &entry, tag, &value);
}

std::int16_t GetPropSysTime(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, AblinkFileTime& value) {
  return bound<decltype(&::AblinkGetProp_SysTime)>("AblinkGetProp_SysTime")(&handle, &entry, tag, &value);
}

std::int16_t GetPropMultiStringCount(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag,
                                     std::int32_t& count) {
  return bound<decltype(&::AblinkGetProp_MV_String_Count)>("AblinkGetProp_MV_String_Count")(&handle, &entry, tag,
                                                                                            &count);
}

std::int16_t GetPropMultiStringData(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag, char* buffer,
                                    std::int32_t size, std::int32_t valueIndex) {
  // Passes a fixed 0 before the index of the value wanted.
  return bound<decltype(&::AblinkGetProp_MV_String_Data)>("AblinkGetProp_MV_String_Data")(&handle, &entry, tag,
                                                                                          buffer, size, 0,
                                                                                          valueIndex);
}

}  // namespace ostrel::ablink
