#pragma once
// The layer's one configuration file: named by LUMIVOX_PLATFORM, else
// $XDG_CONFIG_HOME/lumivox/platform.ini. Tests, the demo and outside checks
// drive the layer through it alone, so its section and key names are fixed:
//   [drive X]  path=, label= (\xNN escapes), serial= (hex), type=removable|fixed
//   [folders]  windows=
//   [locale]   codepage=
//   [registry] file=
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DriveKind { Removable, Fixed };

struct ConfiguredDrive {
  char letter = 'C';         // upper case
  std::string hostPath;      // the host folder that is the drive's root
  std::string label;         // volume label bytes
  std::uint32_t serial = 0;
  DriveKind kind = DriveKind::Fixed;
};

struct Config {
  std::vector<ConfiguredDrive> drives;
  std::string windowsFolder;  // host path
  int codePage = 1252;
  std::string registryFile;   // host path
};

// The configuration, read on first use.
const Config& config();
// Reads the configuration again (after a test rewrote the file or the environment).
void reloadConfig();
// The host path of the configuration file in force.
std::string configFilePath();

}  // namespace platform
