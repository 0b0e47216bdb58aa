#include "platform/com/ServerRegistry.h"

#include "platform/Registry.h"

namespace platform::com {

namespace {

using registry::Hive;

// Writes the key's default value; false when it cannot.
bool writeDefault(const std::string& key, const std::string& value) {
  return registry::writeString(Hive::ClassesRoot, key, "", value) == kErrorSuccess;
}

// Deletes the key when it exists.
bool deleteIfPresent(const std::string& key) {
  return !registry::keyExists(Hive::ClassesRoot, key) || registry::deleteKey(Hive::ClassesRoot, key) == kErrorSuccess;
}

}  // namespace

std::string classKey(const CLSID& clsid) { return "CLSID\\" + guidToString(clsid); }

HRESULT registerClass(const ClassRegistration& entry, const std::string& serverHostPath) {
  const std::string key = classKey(entry.clsid);
  bool written = writeDefault(key, entry.description) && writeDefault(key + "\\InprocServer32", serverHostPath) &&
                 writeDefault(key + "\\ProgID", entry.progId) && writeDefault(entry.progId, entry.description) &&
                 writeDefault(entry.progId + "\\CLSID", guidToString(entry.clsid));
  if (written && !entry.typeLib.empty()) written = writeDefault(key + "\\TypeLib", entry.typeLib);
  if (written && !entry.version.empty()) written = writeDefault(key + "\\Version", entry.version);
  return written ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClass(const ClassRegistration& entry) {
  const bool deleted = deleteIfPresent(classKey(entry.clsid)) && deleteIfPresent(entry.progId);
  return deleted ? S_OK : SELFREG_E_CLASS;
}

}  // namespace platform::com
