#include "app/core/OutsidePrograms.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "platform/Drives.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// HRESULT __stdcall DllRegisterServer(void)
using TRegisterServer = std::int32_t (*)();

}  // namespace

bool RegisterExportComponent(const std::string& programFolder) {
  if (programFolder.empty()) return false;
  const std::string fileName = WithTrailingBackslash(programFolder) + kExportComponentFile;
  if (!platform::fileExists(fileName)) return false;
  const std::optional<std::string> hostPath = platform::toHostPath(fileName);
  if (!hostPath) return false;
  const platform::DynamicLibrary library(*hostPath);
  const auto registerServer = reinterpret_cast<TRegisterServer>(library.symbol("DllRegisterServer"));
  return registerServer != nullptr && registerServer() == 0;
}

void CopyMenuPlugin(const TRegistrySettings& settings) {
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
