/*
 * Carries out Windows-style file and folder calls on host paths. Each public function resolves its
 * Windows path with resolvePath, checks that the object exists and what kind it is through the
 * local helpers, then makes the host call (unlink, rename, mkdir, rmdir). It reports through a
 * bool or optional result and through lastError. Short names live in the shortnames store, so
 * rename paths tell it when an entry changes folder or takes over another's name. DOS attributes
 * go through dosattributes, always with the drive's fatMount flag.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private/AnsiName.h"
#include "platform/CodePage.h"
#include "platform/private/DosAttributes.h"
#include "platform/Drives.h"
#include "platform/File.h"
#include "platform/private/HostFolder.h"
#include "platform/private/ShortNames.h"
#include "platform/WinError.h"

namespace platform {

namespace {

// Sets the last error and returns false, so a failing branch can end in one statement.
bool fail(ErrorCode code) {
  setLastError(code);
  return false;
}

// Reads errno at the call, so it has to follow the failing host call directly, before anything
// that might change errno.
bool failFromErrno() { return fail(errorFromErrno(errno)); }

// On success the public functions clear the last error explicitly, because existing and
// resolvePath leave it untouched on success.
bool succeed() {
  setLastError(kErrorSuccess);
  return true;
}

// The path resolved when its object exists, and whether that is a folder;
// else nothing, with the reason as last error.
std::optional<HostPath> existing(const std::string& winPath, bool* isFolder = nullptr) {
  auto resolved = resolvePath(winPath);
  if (!resolved) return std::nullopt;
  const auto info = statusOf(*resolved);
  if (!info) {
    // A missing object is file-not-found when its parent folder exists, and path-not-found when a
    // folder on the way is missing.
    setLastError(resolved->parentExists ? kErrorFileNotFound : kErrorPathNotFound);
    return std::nullopt;
  }
  if (isFolder != nullptr) *isFolder = S_ISDIR(info->st_mode);
  return resolved;
}

// A folder given where a file is wanted fails with access denied rather than not found.
std::optional<HostPath> existingFile(const std::string& winPath) {
  bool isFolder = false;
  auto resolved = existing(winPath, &isFolder);
  if (resolved && isFolder) {
    setLastError(kErrorAccessDenied);
    return std::nullopt;
  }
  return resolved;
}

bool isReadOnly(const HostPath& path) { return dosattributes::isReadOnly(path.path, path.drive.fatMount); }

// Two host paths are the same object when device and inode match; false if either cannot be
// stat'ed.
bool sameObject(const std::string& a, const std::string& b) {
  const auto infoA = hostfolder::statOf(a);
  const auto infoB = hostfolder::statOf(b);
  return infoA && infoB && infoA->st_dev == infoB->st_dev && infoA->st_ino == infoB->st_ino;
}

// Rebuilds the parent host folder from the drive root and every component but the last; for a
// drive root (no components) it gives the root itself.
std::string parentOf(const HostPath& path) {
  std::string parent = path.drive.hostRoot;
  for (std::size_t i = 0; i + 1 < path.components.size(); ++i) parent = hostfolder::join(parent, path.components[i]);
  return parent;
}

// The host path a rename or copy writes to: the existing entry's, except that
// a name differing only in case from the source itself renames it to that case.
std::string targetPath(const HostPath& target, const std::string& winTarget) {
  // substr(2) drops the drive letter and colon; the caller's last component, converted to UTF-8,
  // is joined to the parent so a case-only rename such as "readme.txt" to "ReadMe.TXT" gets the
  // typed case.
  const auto parts = ansiname::splitPath(winTarget.substr(2));
  if (parts.empty()) return target.path;
  return hostfolder::join(parentOf(target), codepage::toUtf8(parts.back()));
}

// Copies in 64 KiB chunks until a read returns 0; a short write counts as a full disk.
bool copyContent(File& from, File& to) {
  char buffer[65536];
  for (;;) {
    const auto n = from.read(buffer, sizeof buffer);
    if (!n) return false;
    if (*n == 0) return true;
    const auto written = to.write(buffer, *n);
    if (!written) return false;
    if (*written < *n) return fail(kErrorDiskFull);
  }
}

// The components of a path with each written by its short or its long name.
std::optional<std::string> pathWithNames(const std::string& winPath, bool shortNames) {
  const auto path = existing(winPath);
  if (!path) return std::nullopt;
  std::string result = driveOf(winPath) + "\\";
  std::string folder = path->drive.hostRoot;
  for (std::size_t i = 0; i < path->components.size(); ++i) {
    const std::string& hostName = path->components[i];
    if (i > 0) result += "\\";
    result += shortNames ? shortnames::shortNameOf(folder, hostName, path->drive.fatMount)
                         : codepage::fromUtf8(hostName);
    folder = hostfolder::join(folder, hostName);
  }
  setLastError(kErrorSuccess);
  return result;
}

}  // namespace

std::uint32_t fileAttributes(const std::string& winPath) {
  const auto path = existing(winPath);
  if (!path) return kInvalidAttributes;
  // The object existed just before, so an attribute read that fails now is reported as file not
  // found.
  const auto attributes = dosattributes::read(path->path, path->drive.fatMount);
  setLastError(attributes ? kErrorSuccess : kErrorFileNotFound);
  return attributes.value_or(kInvalidAttributes);
}

bool setFileAttributes(const std::string& winPath, std::uint32_t attributes) {
  const auto path = existing(winPath);
  if (!path) return false;
  if (!dosattributes::write(path->path, attributes, path->drive.fatMount)) return failFromErrno();
  return succeed();
}

bool fileExists(const std::string& winPath) {
  bool isFolder = false;
  return existing(winPath, &isFolder) && !isFolder;
}

bool directoryExists(const std::string& winPath) {
  bool isFolder = false;
  return existing(winPath, &isFolder) && isFolder;
}

std::optional<std::uint64_t> fileSize(const std::string& winPath) {
  const auto path = existingFile(winPath);
  if (!path) return std::nullopt;
  return static_cast<std::uint64_t>(hostfolder::statOf(path->path)->st_size);
}

std::optional<std::int64_t> fileWriteTime(const std::string& winPath) {
  const auto path = existing(winPath);
  if (!path) return std::nullopt;
  // st_mtime is whole seconds since the Unix epoch.
  return static_cast<std::int64_t>(hostfolder::statOf(path->path)->st_mtime);
}

bool deleteFile(const std::string& winPath) {
  const auto path = existingFile(winPath);
  if (!path) return false;
  // Read-only is a DOS attribute that unlink would ignore, so it is checked here first.
  if (isReadOnly(*path)) return fail(kErrorAccessDenied);
  if (unlink(path->path.c_str()) != 0) return failFromErrno();
  return succeed();
}

bool moveFile(const std::string& fromPath, const std::string& toPath) {
  const auto from = existing(fromPath);
  if (!from) return false;
  const auto to = resolvePath(toPath);
  // A target that fails to resolve, or whose parent folder is missing, is path not found.
  if (!to || !to->parentExists) return fail(kErrorPathNotFound);
  // A target resolving to the source itself is a rename of the same entry, for example a case
  // change; any other existing target is refused.
  const bool renamesItself = to->exists && sameObject(from->path, to->path);
  if (to->exists && !renamesItself) return fail(kErrorAlreadyExists);
  const std::string target = renamesItself ? targetPath(*to, toPath) : to->path;
  if (rename(from->path.c_str(), target.c_str()) == 0) {
    const std::string targetDir = parentOf(*to);
    // After a move into another folder on a non-FAT drive, the short-name record under the target
    // folder for the new name is dropped; target.rfind('/') + 1 gives that last path element.
    if (!to->drive.fatMount && !sameObject(parentOf(*from), targetDir)) {
      shortnames::forgetShortName(targetDir, target.substr(target.rfind('/') + 1));
    }
    return succeed();
  }
  // Across host file systems a file moves as a copy, as MoveFileA does across volumes.
  if (errno != EXDEV || hostfolder::isDirectory(from->path)) return failFromErrno();
  // failIfExists is true, so an entry created at the target since the check above is not
  // overwritten; if the unlink then fails, the copy stays and the move reports failure.
  if (!copyFile(fromPath, toPath, true)) return false;
  if (unlink(from->path.c_str()) != 0) return failFromErrno();
  return succeed();
}

bool replaceFile(const std::string& fromPath, const std::string& toPath) {
  const auto from = existing(fromPath);
  if (!from) return false;
  const auto to = resolvePath(toPath);
  if (!to || !to->parentExists) return fail(kErrorPathNotFound);
  // An existing target that is a folder or read-only is refused before anything changes.
  if (to->exists && (hostfolder::isDirectory(to->path) || isReadOnly(*to))) return fail(kErrorAccessDenied);
  const std::string targetDir = parentOf(*to);
  const std::string targetName = to->path.substr(to->path.rfind('/') + 1);
  // takeOverShortName runs before the rename so the file ends up with the target's 8.3 name; it is
  // only tried when the target exists on a non-FAT drive.
  const bool tunnelled =
      to->exists && !to->drive.fatMount && shortnames::takeOverShortName(from->path, targetDir, targetName);
  if (rename(from->path.c_str(), to->path.c_str()) != 0) {
    // The rename error is saved before forgetShortName runs, so the error reported is the
    // rename's.
    const ErrorCode error = errorFromErrno(errno);
    if (tunnelled) shortnames::forgetShortName(parentOf(*from), from->path.substr(from->path.rfind('/') + 1));
    return fail(error);
  }
  // Without a takeover, a file arriving from another folder gets the same treatment as in
  // moveFile.
  if (!tunnelled && !to->drive.fatMount && !sameObject(parentOf(*from), targetDir)) {
    shortnames::forgetShortName(targetDir, targetName);
  }
  return succeed();
}

bool copyFile(const std::string& fromPath, const std::string& toPath, bool failIfExists) {
  const auto from = existingFile(fromPath);
  if (!from) return false;
  // The source is opened sharing only reads, and the target exclusively, so a conflicting open on
  // either fails in File::open with its error.
  File source = File::open(fromPath, kAccessRead, kShareRead, Disposition::OpenExisting);
  if (!source.isOpen()) return false;
  File target = File::open(toPath, kAccessWrite, kShareNone,
                           failIfExists ? Disposition::CreateNew : Disposition::CreateAlways);
  if (!target.isOpen()) return false;
  // The host path is saved while the target is open; the unlink and time update below need it
  // after close.
  const std::string targetHost = target.hostPath();
  if (!copyContent(source, target)) {
    // As CopyFileA: no half-written copy stays behind.
    const ErrorCode error = lastError();
    target.close();
    unlink(targetHost.c_str());
    return fail(error);
  }
  target.close();
  // The copy keeps the source's attributes and write time, marked for backup.
  const auto attributes = dosattributes::read(from->path, from->drive.fatMount);
  const auto to = resolvePath(toPath);
  // The Archive bit is added to the source's attributes. If reading them or re-resolving the new
  // target fails, the copy keeps the attributes it was created with; the results of the write and
  // of utimensat are not checked.
  if (attributes && to) dosattributes::write(to->path, *attributes | kAttrArchive, to->drive.fatMount);
  // The access time is set to now and the modification time is copied from the source with its
  // nanoseconds.
  const struct timespec times[2] = {{0, UTIME_NOW}, hostfolder::statOf(from->path)->st_mtim};
  utimensat(AT_FDCWD, targetHost.c_str(), times, 0);
  return succeed();
}

bool createDirectory(const std::string& winPath) {
  const auto path = resolvePath(winPath);
  if (!path) return false;
  if (path->exists) return fail(kErrorAlreadyExists);
  if (!path->parentExists) return fail(kErrorPathNotFound);
  // A folder on the way that another process or thread took away since the
  // look above is as missing as one that never was.
  if (mkdir(path->path.c_str(), 0777) != 0) return errno == ENOENT ? fail(kErrorPathNotFound) : failFromErrno();
  return succeed();
}

bool removeDirectory(const std::string& winPath) {
  const auto path = existing(winPath);
  if (!path) return false;
  if (!hostfolder::isDirectory(path->path)) return fail(kErrorDirectory);
  // A drive root has no components and cannot be removed: access denied.
  if (path->components.empty()) return fail(kErrorAccessDenied);
  // POSIX lets rmdir report a non-empty folder as EEXIST, so that case is mapped to dir-not-empty
  // here; others go through errorFromErrno.
  if (rmdir(path->path.c_str()) != 0) return fail(errno == EEXIST ? kErrorDirNotEmpty : errorFromErrno(errno));
  return succeed();
}

std::vector<DirEntry> listDirectory(const std::string& winPattern) {
  std::vector<DirEntry> result;
  auto parts = ansiname::splitPath(winPattern.size() >= 2 ? winPattern.substr(2) : std::string());
  const bool endsInSeparator = !winPattern.empty() && (winPattern.back() == '\\' || winPattern.back() == '/');
  // No drive, no last component, or a trailing separator (as in "C:\Data\") gives an empty list
  // with file not found.
  if (driveOf(winPattern).empty() || parts.empty() || endsInSeparator) {
    setLastError(kErrorFileNotFound);
    return result;
  }
  const std::string pattern = parts.back();
  std::string folderPath = driveOf(winPattern) + "\\";
  // The folder is every component but the last, each followed by a backslash; the last one is the
  // pattern, so "C:\Data\*.txt" lists "Data" with "*.txt".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) folderPath += parts[i] + "\\";
  const auto folder = existing(folderPath);
  if (!folder || !hostfolder::isDirectory(folder->path)) {
    setLastError(kErrorPathNotFound);
    return result;
  }
  for (const auto& entry : shortnames::folderEntries(folder->path, folder->drive.fatMount)) {
    // The short name is tried too, so "*.htm" also matches "index.html" through a short name such
    // as "INDEX~1.HTM".
    const bool matches = ansiname::matchesWildcard(pattern, entry.longName) ||
                         (!entry.shortName.empty() && ansiname::matchesWildcard(pattern, entry.shortName));
    if (!matches) continue;
    const std::string hostPath = hostfolder::join(folder->path, entry.hostName);
    const auto info = hostfolder::statOf(hostPath);
    const auto attributes = dosattributes::read(hostPath, folder->drive.fatMount);
    // An entry that cannot be stat'ed or whose attributes cannot be read is skipped without
    // failing the listing.
    if (!info || !attributes) continue;  // gone meanwhile, or a dangling link
    const bool directory = S_ISDIR(info->st_mode);
    result.push_back(DirEntry{entry.longName, entry.shortName, *attributes,
                              directory ? 0 : static_cast<std::uint64_t>(info->st_size),
                              static_cast<std::int64_t>(info->st_mtime)});
  }
  // An empty result sets file not found, as FindFirstFileA reports no match.
  setLastError(result.empty() ? kErrorFileNotFound : kErrorSuccess);
  return result;
}

std::optional<std::string> shortName(const std::string& winPath) {
  const auto path = existing(winPath);
  if (!path) return std::nullopt;
  // A drive root has no name of its own, so it has no short name.
  if (path->components.empty()) {
    setLastError(kErrorInvalidName);
    return std::nullopt;
  }
  setLastError(kErrorSuccess);
  return shortnames::shortNameOf(parentOf(*path), path->components.back(), path->drive.fatMount);
}

std::optional<std::string> shortPath(const std::string& winPath) { return pathWithNames(winPath, true); }

std::optional<std::string> longPath(const std::string& winPath) { return pathWithNames(winPath, false); }

bool isShortName(const std::string& name) { return ansiname::fitsShortForm(name); }

}  // namespace platform
