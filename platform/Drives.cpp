/*
 * Builds and keeps one process-wide drive table and maps Windows paths onto host paths and back.
 * scanDrives puts the table together from the configured drives, a default C: at "/", and FAT
 * mounts read from /proc/mounts. findDrive builds it on first use and rescanDrives replaces it,
 * both under the table's mutex. resolvePath turns a drive-letter path into host components in up
 * to three steps: the whole path by exact name, then only the last component inside an existing
 * folder, then a walk of each component that falls back to case-insensitive and short-name
 * matches. toWindowsPath goes back through the longest drive root that holds a host path.
 */
#include "platform/Drives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <mutex>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "platform/private/HostFolder.h"
#include "platform/private/UniqueFd.h"
#include "platform/private/ShortNames.h"
#include "platform/WinError.h"

namespace platform {

namespace {

// One slot per letter A to Z; letterIndex maps a letter to 0..25 for the per-letter arrays.
constexpr std::size_t kLetters = 26;

// All state shared between callers; the mutex guards every field, and findDrive hands out copies
// so no caller holds a reference into drives.
struct DriveTable {
  std::mutex mutex;
  std::vector<Drive> drives;
  bool scanned = false;
  // Indexed by letterIndex; an empty slot means freeSpace asks statvfs. rescanDrives replaces only
  // drives and scanned, so overrides survive a rescan.
  std::array<std::optional<std::uint64_t>, kLetters> freeSpaceOverrides;
};

// A function-local static, so it is built on first call and C++ makes that initialisation
// thread-safe.
DriveTable& table() {
  static DriveTable instance;
  return instance;
}

// Callers check isDriveLetter first; 'c' and 'C' both give 2.
std::size_t letterIndex(char letter) { return static_cast<std::size_t>(text::upperAscii(letter) - 'A'); }

bool isDriveLetter(char letter) {
  const char upper = text::upperAscii(letter);
  return upper >= 'A' && upper <= 'Z';
}

// A lone "/" is kept so the root stays "/"; "/mnt/usb//" becomes "/mnt/usb". Mount points and
// configured roots both pass through here, so scanDrives can compare them as plain strings.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A failed statfs, such as on a missing folder, counts as not FAT.
bool onFatVolume(const std::string& hostPath) {
  struct statfs info {};
  return statfs(hostPath.c_str(), &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC;
}

struct Mount {
  std::string device;
  std::string mountPoint;
  std::string type;
};

// /proc/mounts writes space, tab, newline and backslash in fields as octal escapes ("\040").
std::string unescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] == '\\' && at + 3 < field.size()) {
      const std::string digits = field.substr(at + 1, 3);
      if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        at += 3;
        continue;
      }
    }
    out += field[at];
  }
  return out;
}

// Lines with fewer than three fields are skipped. Mounts keep their /proc/mounts order, which
// decides the order in which they get letters.
std::vector<Mount> fatMounts() {
  std::vector<Mount> mounts;
  std::ifstream file("/proc/mounts");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Mount mount;
    if (!(fields >> mount.device >> mount.mountPoint >> mount.type)) continue;
    if (mount.type != "vfat" && mount.type != "msdos" && mount.type != "exfat") continue;
    mount.device = unescapeMountField(mount.device);
    mount.mountPoint = withoutTrailingSlash(unescapeMountField(mount.mountPoint));
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// udev writes unsafe bytes of a label as "\xNN".
std::string unescapeUdevName(const std::string& name) {
  std::string out;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name.compare(at, 2, "\\x") == 0 && at + 3 < name.size() && std::isxdigit(static_cast<unsigned char>(name[at + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[at + 3]))) {
      out += static_cast<char>(std::stoi(name.substr(at + 2, 2), nullptr, 16));
      at += 3;
    } else {
      out += name[at];
    }
  }
  return out;
}

// On failure the path comes back unchanged, so comparisons still work on its literal text.
std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Matches the resolved target of each by-label link against the resolved device; the udev name is
// UTF-8 and is converted to the ANSI code page. Empty when no entry matches.
std::string volumeLabel(const std::string& device) {
  const std::string byLabel = "/dev/disk/by-label";
  const std::string target = realPath(device);
  for (const std::string& name : hostfolder::names(byLabel)) {
    if (realPath(hostfolder::join(byLabel, name)) == target) return codepage::fromUtf8(unescapeUdevName(name));
  }
  return {};
}

// 0 when the folder cannot be opened or the FAT volume-id ioctl fails.
std::uint32_t volumeSerial(const std::string& mountPoint) {
  const UniqueFd fd(::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::uint32_t serial = 0;
  if (!fd.valid() || ioctl(fd.get(), FAT_IOCTL_GET_VOLUME_ID, &serial) != 0) return 0;
  return serial;
}

// The first configured entry for a letter wins, and invalid letters are dropped. Next comes C: at
// "/" unless configured. Then each FAT mount whose folder is not already a drive root takes the
// lowest free letter from D:, and mounts beyond Z: are dropped. Example: with E: and F:
// configured, two mounts become D: and G:.
std::vector<Drive> scanDrives() {
  std::vector<Drive> drives;
  std::array<bool, kLetters> taken{};
  for (const ConfiguredDrive& configured : config().drives) {
    if (!isDriveLetter(configured.letter) || taken[letterIndex(configured.letter)]) continue;
    taken[letterIndex(configured.letter)] = true;
    const std::string root = withoutTrailingSlash(configured.hostPath);
    drives.push_back(Drive{text::upperAscii(configured.letter), root, configured.label, configured.serial,
                           configured.kind, onFatVolume(root)});
  }
  if (!taken[letterIndex('C')]) {
    taken[letterIndex('C')] = true;
    // The default C: has no label, serial 0 and no FAT handling.
    drives.push_back(Drive{'C', "/", {}, 0, DriveKind::Fixed, false});
  }
  std::size_t next = letterIndex('D');
  for (const Mount& mount : fatMounts()) {
    // A mount that is already a configured root keeps its configured label, serial and kind.
    const bool known = std::any_of(drives.begin(), drives.end(),
                                   [&](const Drive& drive) { return drive.hostRoot == mount.mountPoint; });
    if (known) continue;
    while (next < kLetters && taken[next]) ++next;
    if (next >= kLetters) break;
    taken[next] = true;
    drives.push_back(Drive{static_cast<char>('A' + next), mount.mountPoint, volumeLabel(mount.device),
                           volumeSerial(mount.mountPoint), DriveKind::Removable, true});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

// The drive of a letter whose folder is there.
std::optional<Drive> presentDrive(char letter) {
  auto drive = findDrive(letter);
  if (!drive || !hostfolder::isDirectory(drive->hostRoot)) return std::nullopt;
  return drive;
}

// A path without an "X:" prefix gives nothing.
std::optional<Drive> presentDriveOf(const std::string& winPath) {
  const std::string drive = driveOf(winPath);
  return drive.empty() ? std::nullopt : presentDrive(drive[0]);
}

// The host name of an entry ignoring case, then by short name, in a folder.
std::optional<std::string> findInexact(const std::string& hostDir, const std::string& name, bool fatMount) {
  if (auto candidate = shortnames::findByLongName(hostDir, name, fatMount)) return candidate;
  return shortnames::findByShortName(hostDir, name, fatMount);
}

// The host name of an existing entry: exact, then ignoring case, then by
// short name. Nothing when the folder is not a folder.
std::optional<std::string> findEntry(const std::string& hostDir, const std::string& name, bool fatMount) {
  const std::string hostName = codepage::toUtf8(name);
  struct stat info {};
  // Found, the folder is one: asked first, it spares a look at the folder on the common way.
  if (lstat(hostfolder::join(hostDir, hostName).c_str(), &info) == 0) return hostName;
  if (!hostfolder::isDirectory(hostDir)) return std::nullopt;
  return findInexact(hostDir, name, fatMount);
}

// Joins the first count components, so callers can build the folder of a prefix; count must not
// exceed components.size().
std::string joinComponents(const std::string& root, const std::vector<std::string>& components,
                           std::size_t count) {
  std::string path = root;
  for (std::size_t i = 0; i < count; ++i) path = hostfolder::join(path, components[i]);
  return path;
}

// The host names of the components when none is "." or "..", which the
// walk below keeps below the drive's folder.
std::optional<std::vector<std::string>> plainComponents(const std::vector<std::string>& parts) {
  std::vector<std::string> components;
  for (const std::string& part : parts) {
    if (part == "." || part == "..") return std::nullopt;
    components.push_back(codepage::toUtf8(part));
  }
  return components;
}

// A path whose every component is there by its exact name, found in one
// look where the walk below takes one a component: the walk would find each
// by that same name first. Takes the components only when found.
bool foundWhole(std::vector<std::string>& components, HostPath& result) {
  std::string path = joinComponents(result.drive.hostRoot, components, components.size());
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISLNK(info.st_mode)) result.status = info;
  result.components = std::move(components);
  result.path = std::move(path);
  return true;
}

// A path not there by its exact name whose folder is: the walk would find
// the folders by their exact names and miss the exact last one too, so only
// the last (lastPart, ANSI) is looked for further. Called when foundWhole was not.
bool foundInItsFolder(std::vector<std::string> components, const std::string& lastPart, HostPath& result) {
  if (components.size() < 2) return false;
  const std::string folder = joinComponents(result.drive.hostRoot, components, components.size() - 1);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  const auto entry = findInexact(folder, lastPart, result.drive.fatMount);
  if (entry) components.back() = *entry;
  result.path = hostfolder::join(folder, components.back());
  result.components = std::move(components);
  result.exists = entry.has_value();
  result.parentExists = true;
  return true;
}

}  // namespace

// The configuration is reloaded and the table built before the lock is taken; only the swap is
// locked.
void rescanDrives() {
  reloadConfig();
  auto drives = scanDrives();
  DriveTable& drivesTable = table();
  const std::lock_guard lock(drivesTable.mutex);
  drivesTable.drives = std::move(drives);
  drivesTable.scanned = true;
}

// The first call builds the table while holding the lock, so concurrent first calls scan only
// once.
std::optional<Drive> findDrive(char letter) {
  if (!isDriveLetter(letter)) return std::nullopt;
  DriveTable& drivesTable = table();
  {
    const std::lock_guard lock(drivesTable.mutex);
    if (!drivesTable.scanned) {
      drivesTable.drives = scanDrives();
      drivesTable.scanned = true;
    }
    for (const Drive& drive : drivesTable.drives) {
      if (drive.letter == text::upperAscii(letter)) return drive;
    }
  }
  return std::nullopt;
}

// An unknown letter or a missing folder gives NoRootDir; any kind other than Removable reports
// Fixed.
DriveType driveType(const std::string& rootPath) {
  const auto drive = presentDriveOf(rootPath);
  if (!drive) return DriveType::NoRootDir;
  return drive->kind == DriveKind::Removable ? DriveType::Removable : DriveType::Fixed;
}

// label and serial are left untouched on failure.
bool volumeInformation(const std::string& rootPath, std::string& label, std::uint32_t& serial) {
  const auto drive = presentDriveOf(rootPath);
  if (!drive) {
    setLastError(kErrorNotReady);
    return false;
  }
  label = drive->label;
  serial = drive->serial;
  setLastError(kErrorSuccess);
  return true;
}

// Presence is checked before the override, so a missing drive fails even when overridden. Free
// bytes are blocks free to unprivileged users times the fragment size, e.g. 1000 × 4096 = 4096000.
std::optional<std::uint64_t> freeSpace(const std::string& path) {
  const auto drive = presentDriveOf(path);
  if (!drive) {
    setLastError(kErrorNotReady);
    return std::nullopt;
  }
  {
    DriveTable& drivesTable = table();
    const std::lock_guard lock(drivesTable.mutex);
    if (const auto bytes = drivesTable.freeSpaceOverrides[letterIndex(drive->letter)]) return bytes;
  }
  struct statvfs info {};
  if (statvfs(drive->hostRoot.c_str(), &info) != 0) {
    setLastError(errorFromErrno(errno));
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Passing nothing clears the override; the letter need not be in the table.
void setFreeSpaceOverride(char letter, std::optional<std::uint64_t> bytes) {
  if (!isDriveLetter(letter)) return;
  DriveTable& drivesTable = table();
  const std::lock_guard lock(drivesTable.mutex);
  drivesTable.freeSpaceOverrides[letterIndex(letter)] = bytes;
}

// "c:foo" gives "C:" and "\\server\share" gives "".
std::string driveOf(const std::string& winPath) {
  if (winPath.size() < 2 || winPath[1] != ':' || !isDriveLetter(winPath[0])) return {};
  return std::string(1, text::upperAscii(winPath[0])) + ":";
}

std::optional<HostPath> resolvePath(const std::string& winPath) {
  const std::string letter = driveOf(winPath);
  const auto drive = letter.empty() ? std::nullopt : findDrive(letter[0]);
  if (!drive) {
    setLastError(kErrorPathNotFound);
    return std::nullopt;
  }
  // Starts at the drive root with exists and parentExists true, so "C:" or "C:\" with no
  // components resolves to the root itself.
  HostPath result{*drive, drive->hostRoot, {}, true, true, std::nullopt};
  const std::vector<std::string> parts = ansiname::splitPath(winPath.substr(2));
  // The fast paths run only for paths that have components and no dots.
  if (auto plain = plainComponents(parts); plain && !plain->empty()) {
    if (foundWhole(*plain, result) || foundInItsFolder(std::move(*plain), parts.back(), result)) return result;
  }
  // Once a component is missing, later ones are no longer looked up and keep their given names.
  // For "C:\a\missing\b", found is 1 of 3, so exists and parentExists are both false.
  std::size_t found = 0;  // leading components that exist
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Never above the root, as on a drive.
      if (!result.components.empty()) result.components.pop_back();
      // Clamping lets lookups resume after ".." steps back over a missing component: for
      // "C:\x\..\y" with x missing, the components empty, found stays 0, and y is looked up again.
      found = std::min(found, result.components.size());
      continue;
    }
    const std::string folder = joinComponents(drive->hostRoot, result.components, result.components.size());
    std::optional<std::string> entry;
    if (found == result.components.size()) entry = findEntry(folder, part, drive->fatMount);
    if (entry) {
      result.components.push_back(*entry);
      ++found;
    } else {
      result.components.push_back(codepage::toUtf8(part));
    }
  }
  // A component found proves the drive's folder there; only a path that
  // found none looks at it.
  if (found == 0 && !hostfolder::isDirectory(drive->hostRoot)) {
    setLastError(kErrorPathNotFound);
    return std::nullopt;
  }
  const std::size_t count = result.components.size();
  result.path = joinComponents(drive->hostRoot, result.components, count);
  result.exists = found == count;
  // An entry found proves its folder one.
  result.parentExists = count == 0 || found == count ||
                        (found == count - 1 &&
                         hostfolder::isDirectory(joinComponents(drive->hostRoot, result.components, count - 1)));
  return result;
}

// Reuses the status that resolving captured, else stats again through links; nothing if the entry
// has since gone.
std::optional<struct stat> statusOf(const HostPath& path) {
  if (!path.exists) return std::nullopt;
  return path.status ? path.status : hostfolder::statOf(path.path);
}

// On failure resolvePath has set the last error.
std::optional<std::string> toHostPath(const std::string& winPath) {
  const auto resolved = resolvePath(winPath);
  if (!resolved) return std::nullopt;
  return resolved->path;
}

// Only drives whose folders are present count. A root of "/" matches any path with length 0, so a
// longer root wins: with C: at "/" and D: at "/media/usb", "/media/usb/a.txt" becomes "D:\a.txt".
std::optional<std::string> toWindowsPath(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
  std::optional<Drive> best;
  std::size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto drive = presentDrive(letter);
    if (!drive) continue;
    const std::string& root = drive->hostRoot;
    const std::size_t length = root == "/" ? 0 : root.size();
    // Comparing against root + "/" keeps "/media/usb2" from matching "/media/usb".
    const bool inside = root == "/" || hostPath == root || hostPath.compare(0, root.size() + 1, root + "/") == 0;
    if (inside && (!best || length > bestLength)) {
      best = drive;
      bestLength = length;
    }
  }
  if (!best) return std::nullopt;
  std::vector<std::string> components;
  // The rest starts with "/", which yields an empty first part that is skipped, as are "." and
  // doubled slashes.
  std::istringstream rest(hostPath.substr(bestLength));
  for (std::string part; std::getline(rest, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(codepage::fromUtf8(part));
  }
  // The root itself comes back as "X:\".
  std::string winPath = std::string(1, best->letter) + ":\\";
  for (std::size_t i = 0; i < components.size(); ++i) winPath += (i ? "\\" : "") + components[i];
  return winPath;
}

}  // namespace platform
