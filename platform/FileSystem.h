#pragma once
// Files and folders by Windows path, with the Windows semantics the system
// relies on: DOS attributes, read-only enforced whatever the process's
// privileges, 8.3 short names that never change while a file lives, and
// wildcard listings. Failures set lastError() and report by result.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

// GetFileAttributesA: kInvalidAttributes when the path does not exist.
std::uint32_t fileAttributes(const std::string& winPath);
// SetFileAttributesA: the directory bit follows the object, not the argument.
bool setFileAttributes(const std::string& winPath, std::uint32_t attributes);

bool fileExists(const std::string& winPath);       // a file, not a folder
bool directoryExists(const std::string& winPath);  // a folder (a drive root counts)
std::optional<std::uint64_t> fileSize(const std::string& winPath);
// Last write time as seconds since the Unix epoch.
std::optional<std::int64_t> fileWriteTime(const std::string& winPath);

// DeleteFileA: refused (access denied) for a read-only file.
bool deleteFile(const std::string& winPath);
// MoveFileA: fails when the target exists.
bool moveFile(const std::string& fromPath, const std::string& toPath);
// Renames over an existing target atomically (MoveFileEx with replace);
// refused when the target is read-only. The file keeps the 8.3 name the
// target had, as a file saved through a temporary copy keeps it on a volume.
bool replaceFile(const std::string& fromPath, const std::string& toPath);
// CopyFileA: refused onto a read-only target, or onto any target when failIfExists.
bool copyFile(const std::string& fromPath, const std::string& toPath, bool failIfExists);
// CreateDirectoryA: fails when the path exists (already exists) or its
// parent folder does not (path not found).
bool createDirectory(const std::string& winPath);
bool removeDirectory(const std::string& winPath);

// One directory entry as FindFirstFileA gives it.
struct DirEntry {
  std::string longName;
  std::string shortName;  // empty when the long name is already an 8.3 name
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t writeTime = 0;  // seconds since the Unix epoch
};

// The entries of a folder matching the last component of the pattern
// ("*" and "?" ignoring case, tried on the long and on the short name), in a
// stable order (by long name, byte-wise). "." and ".." are never listed.
std::vector<DirEntry> listDirectory(const std::string& winPattern);

// The 8.3 name of an existing entry (its own name when isShortName; else the
// kept or newly assigned BASENA~N.EXT). Nothing when the path does not exist.
std::optional<std::string> shortName(const std::string& winPath);
// The path with every component written as its short (or long) name.
std::optional<std::string> shortPath(const std::string& winPath);
std::optional<std::string> longPath(const std::string& winPath);
// True when the name is a valid 8.3 name as it stands: 1 to 8 and 0 to 3
// legal characters, no spaces, case aside as Windows judges it ("readme.txt"
// needs no separate short name, so its short name is itself).
bool isShortName(const std::string& name);

}  // namespace platform
