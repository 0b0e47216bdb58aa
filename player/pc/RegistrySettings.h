#pragma once
// What an installer left in the registry, read once at start-up, and the
// paths derived from it. Nothing in the system writes these values.
#include <cstdint>
#include <string>

struct TRegistrySettings {
  std::string activeLanguage;      // "ActiveLanguage"
  std::string deviceVolumeLabel;   // "Device Volume Label"
  std::uint32_t useExternalBitmap = 0;  // "Use External Bimap"
  std::string appPath;             // "AppPath" of the product key
  std::string musicMatchFolder;    // last non-empty "AppPath" of the MusicMatch key or its sub-keys

  // Derived; the four MusicMatch paths are empty when its folder is unknown.
  std::string musicMatchExe;           // folder + "mmjb.exe"
  std::string musicMatchDir;           // folder with a trailing "\"
  std::string musicMatchPluginDir;     // folder + "Plugins\RightClick\"
  std::string musicMatchPluginTarget;  // plug-in folder + "ZqRightClick.Dll"
  std::string programFolder;           // "AppPath" with "\", else the running program's folder
  std::string pluginSource;            // program folder + "ZqRightClick.Dll"
};

inline constexpr const char* kProductKey = "SOFTWARE\\Tavro Technology Corp.\\Corvane";
inline constexpr const char* kMusicMatchKey = "SOFTWARE\\MusicMatch\\MusicMatch Jukebox";
inline constexpr const char* kPluginFileName = "ZqRightClick.Dll";

// The settings of this run (empty until LoadRegistrySettings).
extern TRegistrySettings RegistrySettings;
// Fills RegistrySettings; a registry error leaves what was read so far.
void LoadRegistrySettings();
