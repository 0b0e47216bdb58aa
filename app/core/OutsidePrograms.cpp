/*
 * Start-up helpers that register the export component and copy the menu plug-in. Each checks its
 * preconditions first and reports or swallows failure instead of throwing.
 */
#include "app/core/OutsidePrograms.h"

#include <exception>
#include <optional>

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/com/Registration.h"
#include "player/files/ZqUtil.h"

bool RegisterExportComponent(const std::string& programFolder) {
  if (programFolder.empty()) return false;
  const std::string fileName = WithTrailingBackslash(programFolder) + kExportComponentFile;
  if (!platform::fileExists(fileName)) return false;
  // Registration takes a host path. A Windows path whose drive maps to none gives no path, and so
  // False.
  const std::optional<std::string> hostPath = platform::toHostPath(fileName);
  if (!hostPath) return false;
  return platform::com::registerServer(*hostPath) == platform::com::S_OK;
}

void CopyMenuPlugin(const TRegistrySettings& settings) {
  // An empty folder means the outside program is not installed. An existing target is never
  // overwritten.
  if (settings.musicMatchFolder.empty() || platform::fileExists(settings.musicMatchPluginTarget)) return;
  try {
    if (!platform::directoryExists(settings.musicMatchPluginDir)) {
      platform::createDirectory(settings.musicMatchPluginDir);
    }
    CopyFileBlocks(settings.pluginSource, settings.musicMatchPluginTarget);
  } catch (const std::exception&) {
    // Without the plug-in only the outside program's menu entry is missing.
  }
}
