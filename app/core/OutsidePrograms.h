#pragma once
// What start-up does for the programs beside Lumivox: it registers the
// contact and calendar export component (Ostrel) once per run, and puts the
// right-click menu plug-in into the outside music-library program's plug-in
// folder. Both fail silently: neither is needed to work with the player.
#include <string>

#include "player/pc/RegistrySettings.h"

// The export component's file in the application folder ("Ostrel.dll" on
// Windows).
inline constexpr const char* kExportComponentFile = "libOstrel.so";

// Loads the component from the application folder (a Windows path), calls
// its DllRegisterServer and unloads it again. True when that returned 0; a
// missing file, a failed load or a missing export give False.
bool RegisterExportComponent(const std::string& programFolder);

// Copies the plug-in (settings.pluginSource) to settings.musicMatchPluginTarget
// when the outside program is installed and the plug-in is not there yet,
// creating the plug-in folder (one level) when missing.
void CopyMenuPlugin(const TRegistrySettings& settings);
