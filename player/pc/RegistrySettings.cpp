#include "player/pc/RegistrySettings.h"

#include <exception>
#include <vector>

#include "platform/Folders.h"
#include "platform/Registry.h"
#include "player/files/ZqUtil.h"

TRegistrySettings RegistrySettings;

namespace {

namespace registry = platform::registry;
constexpr registry::Hive kHive = registry::Hive::LocalMachine;

// The string value, or empty when it is missing or of another type.
std::string ReadStringOrEmpty(const std::string& key, const char* name) {
  std::string value;
  if (registry::readString(kHive, key, name, value) != platform::kErrorSuccess) return {};
  return value;
}

// The last non-empty "AppPath" of the key itself and then of each sub-key.
std::string FindMusicMatchFolder() {
  std::string folder = ReadStringOrEmpty(kMusicMatchKey, "AppPath");
  std::vector<std::string> subKeys;
  if (registry::subKeys(kHive, kMusicMatchKey, subKeys) != platform::kErrorSuccess) return folder;
  for (const std::string& subKey : subKeys) {
    std::string appPath = ReadStringOrEmpty(std::string(kMusicMatchKey) + "\\" + subKey, "AppPath");
    if (!appPath.empty()) folder = std::move(appPath);
  }
  return folder;
}

void ReadValues(TRegistrySettings& settings) {
  settings.musicMatchFolder = FindMusicMatchFolder();
  settings.activeLanguage = ReadStringOrEmpty(kProductKey, "ActiveLanguage");
  settings.deviceVolumeLabel = ReadStringOrEmpty(kProductKey, "Device Volume Label");
  std::uint32_t useExternal = 0;
  if (registry::readInteger(kHive, kProductKey, "Use External Bimap", useExternal) ==
      platform::kErrorSuccess) {
    settings.useExternalBitmap = useExternal;
  }
  settings.appPath = ReadStringOrEmpty(kProductKey, "AppPath");
}

void DerivePaths(TRegistrySettings& settings) {
  if (!settings.musicMatchFolder.empty()) {
    settings.musicMatchDir = WithTrailingBackslash(settings.musicMatchFolder);
    // The program file lies in the folder whether or not "AppPath" ends in "\".
    settings.musicMatchExe = settings.musicMatchDir + "mmjb.exe";
    settings.musicMatchPluginDir = settings.musicMatchDir + "Plugins\\RightClick\\";
    settings.musicMatchPluginTarget = settings.musicMatchPluginDir + kPluginFileName;
  }
  settings.programFolder = settings.appPath.empty() ? platform::programFolder()
                                                    : WithTrailingBackslash(settings.appPath);
  settings.pluginSource = settings.programFolder + kPluginFileName;
}

}  // namespace

void LoadRegistrySettings() {
  TRegistrySettings settings;
  try {
    ReadValues(settings);
  } catch (const std::exception&) {
    // A damaged registry leaves what was read so far.
  }
  DerivePaths(settings);
  RegistrySettings = std::move(settings);
}
