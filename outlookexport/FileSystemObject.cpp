/*
 * Maps each FileSystemObject operation onto the platform's narrow-path file calls, converting
 * every path from UTF-16 to the code page first. Existence checks return plain bools, while the
 * operations that change the disk raise ExportError. They raise it either directly, for a
 * precondition the member checks itself (53, 58, 76), or through raiseLastError, which translates
 * the platform's last error after a failed call. GetParentFolderName works on the text alone and
 * uses rootLength so that a drive or leading separator is never stripped. DeleteFolder recurses
 * through deleteTree, removing a folder's contents before the folder itself.
 */
#include "outlookexport/FileSystemObject.h"

#include <string>

#include "outlookexport/ExportError.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/WinError.h"

namespace ostrel {

namespace {

std::string ansi(const std::u16string& path) { return platform::codepage::fromUtf16(path); }

// The script run-time's error for the last failure of the platform.
[[noreturn]] void raiseLastError() {
  // Must run straight after the failing platform call, before another call can replace the last
  // error; any code not listed here becomes 5.
  switch (platform::lastError()) {
    case platform::kErrorFileNotFound: throw ExportError(kFileNotFound);
    case platform::kErrorPathNotFound: throw ExportError(kPathNotFound);
    case platform::kErrorAccessDenied:
    case platform::kErrorSharingViolation: throw ExportError(kPermissionDenied);
    case platform::kErrorFileExists:
    case platform::kErrorAlreadyExists: throw ExportError(kFileAlreadyExists);
    default: throw ExportError(kInvalidCall);
  }
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The length of the path's root: "C:\" 3, "C:" 2, "\" 1, none 0.
std::size_t rootLength(const std::u16string& path) {
  // "C:x" gives 2: only a separator directly after the colon adds a third character.
  if (path.size() >= 2 && path[1] == u':') return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

std::u16string lastComponent(const std::u16string& path) {
  // The colon counts as a separator, so "C:v.vcf" gives "v.vcf"; a path ending in a separator
  // gives an empty name.
  const std::size_t separator = path.find_last_of(u"\\/:");
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

void deleteTree(const std::string& folder) {
  // Each subfolder is emptied and removed by the recursive call before this folder's own
  // removeDirectory, which can only succeed once the folder holds nothing.
  for (const platform::DirEntry& entry : platform::listDirectory(folder + "\\*")) {
    const std::string path = folder + "\\" + entry.longName;
    if ((entry.attributes & platform::kAttrDirectory) != 0) {
      deleteTree(path);
    } else if (!platform::deleteFile(path)) {
      raiseLastError();
    }
  }
  if (!platform::removeDirectory(folder)) raiseLastError();
}

}  // namespace

std::u16string withBackslash(std::u16string path) {
  // "C:\out" becomes "C:\out\", "C:\out\" stays as it is, and an empty path becomes "\" alone.
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path;
}

bool FileSystemObject::FileExists(const std::u16string& path) const { return platform::fileExists(ansi(path)); }

bool FileSystemObject::FolderExists(const std::u16string& path) const {
  return platform::directoryExists(ansi(path));
}

std::u16string FileSystemObject::GetParentFolderName(const std::u16string& path) const {
  std::u16string trimmed = path;
  const std::size_t root = rootLength(trimmed);
  while (trimmed.size() > root && isSeparator(trimmed.back())) trimmed.pop_back();
  // Nothing left beyond the root, as for "C:\" or "\\", means there is no parent.
  if (trimmed.size() <= root) return {};
  std::size_t end = trimmed.size();
  while (end > root && !isSeparator(trimmed[end - 1])) --end;
  // Reaching 0 means no separator and no root were found: a bare name such as "x" has no parent.
  // For "out\x", end stops at 4, and the next loop trims it to 3, giving "out".
  if (end == 0) return {};
  // The parent keeps the root's own separator ("C:\"), loses any other.
  while (end > root && isSeparator(trimmed[end - 1])) --end;
  return trimmed.substr(0, end);
}

void FileSystemObject::CreateFolder(const std::u16string& path) const {
  const std::string folder = ansi(path);
  // Any existing entry, file or folder, gives 58 before the platform is asked, so a file of that
  // name blocks the folder just as a folder would.
  if (platform::fileAttributes(folder) != platform::kInvalidAttributes) throw ExportError(kFileAlreadyExists);
  if (!platform::createDirectory(folder)) raiseLastError();
}

void FileSystemObject::CopyFile(const std::u16string& source, const std::u16string& target) const {
  // Source "C:\a\v.vcf" with target "D:\out\" copies to "D:\out\v.vcf".
  const std::u16string file = !target.empty() && target.back() == u'\\' ? target + lastComponent(source) : target;
  // A missing source gives 53 before any copy is tried; other failures come from the platform's
  // last error.
  if (!platform::fileExists(ansi(source))) throw ExportError(kFileNotFound);
  if (!platform::copyFile(ansi(source), ansi(file), false)) raiseLastError();
}

void FileSystemObject::DeleteFile(const std::u16string& path) const {
  if (!platform::fileExists(ansi(path))) throw ExportError(kFileNotFound);
  if (!platform::deleteFile(ansi(path))) raiseLastError();
}

void FileSystemObject::DeleteFolder(const std::u16string& path) const {
  // A missing folder gives 76, not 53, so callers can tell it from a missing file.
  if (!FolderExists(path)) throw ExportError(kPathNotFound);
  deleteTree(ansi(path));
}

bool FileSystemObject::RemoveEmptyFolder(const std::u16string& path) const {
  // Raises nothing: a folder that still holds another export's work simply stays, and the caller
  // gets false.
  return platform::removeDirectory(ansi(path));
}

}  // namespace ostrel
