#pragma once
// The drive table and Windows paths. Paths inside the system are Windows
// paths ("X:\FOLDER\FILE.EXT", ANSI); this is where they meet host folders.
//
// The table: C: is "/" unless configured; then the configured [drive X]
// sections; then removable FAT mounts from /proc/mounts on free letters from
// D: upward. It is read afresh by rescanDrives(); a drive exists while its
// host folder exists, so unplugging is removing or renaming that folder.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/private/Config.h"

namespace platform {

enum class DriveType { NoRootDir, Removable, Fixed };

struct Drive {
  char letter = 'C';  // upper case
  std::string hostRoot;
  std::string label;
  std::uint32_t serial = 0;
  DriveKind kind = DriveKind::Fixed;
  bool fatMount = false;  // a real FAT file system: attributes and short names are the volume's
};

// Reads the configuration and /proc/mounts again.
void rescanDrives();
// The drive of a letter (either case) when it is in the table, whatever its folder's state.
std::optional<Drive> findDrive(char letter);
// GetDriveTypeA: NoRootDir when the letter is unknown or its folder is gone.
DriveType driveType(const std::string& rootPath);
// GetVolumeInformationA: False when the drive does not exist.
bool volumeInformation(const std::string& rootPath, std::string& label, std::uint32_t& serial);
// Free bytes of the drive holding the path; tests may override it per drive.
std::optional<std::uint64_t> freeSpace(const std::string& path);
void setFreeSpaceOverride(char letter, std::optional<std::uint64_t> bytes);

// "X:" of a path, upper case, or empty when the path names no drive.
std::string driveOf(const std::string& winPath);

// A Windows path resolved onto the host.
struct HostPath {
  Drive drive;
  std::string path;                      // the host path
  std::vector<std::string> components;   // host names below the drive's root
  bool exists = false;                   // every component was found
  bool parentExists = false;             // every component but the last was found as a folder
  // The entry's status as resolving read it, when that read saw the entry
  // itself by its exact name and it is no link; else look again.
  std::optional<struct stat> status;
};
// Resolves as toHostPath does, telling what was found on the way.
std::optional<HostPath> resolvePath(const std::string& winPath);
// The status (followed through links) of a resolved path that exists; nothing
// when it does not, or is gone.
std::optional<struct stat> statusOf(const HostPath& path);

// Resolves a Windows path to a host path: each existing component by its
// exact name, then ignoring case, then by its 8.3 short name; ".." never
// climbs above the root; components that do not exist keep the case given.
// Nothing when the drive is unknown or gone.
std::optional<std::string> toHostPath(const std::string& winPath);
// A native absolute path as a Windows path, through the longest matching drive folder.
std::optional<std::string> toWindowsPath(const std::string& hostPath);

}  // namespace platform
