/*
 * Writes and deletes a class's keys under HKEY_CLASSES_ROOT through the registry layer, reporting
 * SELFREG_E_CLASS as soon as one step fails.
 */
#include "platform/com/ServerRegistry.h"

#include "platform/Registry.h"

namespace platform::com {

using registry::Hive;

bool writeClassesRootDefault(const std::string& key, const std::string& value) {
  return registry::writeString(Hive::ClassesRoot, key, "", value) == kErrorSuccess;
}

bool deleteClassesRootKey(const std::string& key) {
  // A key that is already gone counts as deleted, so unregistering twice still succeeds.
  return !registry::keyExists(Hive::ClassesRoot, key) || registry::deleteKey(Hive::ClassesRoot, key) == kErrorSuccess;
}

std::string classKey(const CLSID& clsid) { return "CLSID\\" + guidToString(clsid); }

HRESULT registerClass(const ClassRegistration& entry, const std::string& serverHostPath) {
  const std::string key = classKey(entry.clsid);
  // The && chain stops at the first failed write; keys written before it stay in place.
  bool written = writeClassesRootDefault(key, entry.description) && writeClassesRootDefault(key + "\\InprocServer32", serverHostPath) &&
                 writeClassesRootDefault(key + "\\ProgID", entry.progId) && writeClassesRootDefault(entry.progId, entry.description) &&
                 writeClassesRootDefault(entry.progId + "\\CLSID", guidToString(entry.clsid));
  // Optional keys are written only when given, and only after every required key succeeded.
  if (written && !entry.typeLib.empty()) written = writeClassesRootDefault(key + "\\TypeLib", entry.typeLib);
  if (written && !entry.version.empty()) written = writeClassesRootDefault(key + "\\Version", entry.version);
  return written ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClass(const ClassRegistration& entry) {
  // The ProgID key is tried only once the class key is gone.
  const bool deleted = deleteClassesRootKey(classKey(entry.clsid)) && deleteClassesRootKey(entry.progId);
  return deleted ? S_OK : SELFREG_E_CLASS;
}

}  // namespace platform::com
