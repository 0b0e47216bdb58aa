#pragma once
// The Scripting file-system object as the component uses it, on the
// platform's files. Paths are Windows paths; failures raise ExportError with
// the script run-time's numbers: 53 file not found, 58 file already exists,
// 70 permission denied (a read-only target among them), 76 path not found.
#include <string>

namespace ostrel {

class FileSystemObject {
 public:
  bool FileExists(const std::u16string& path) const;
  bool FolderExists(const std::u16string& path) const;
  // The path without its last component ("C:\out\x" gives "C:\out", "C:\out"
  // gives "C:\"); empty for a bare name and for a root.
  std::u16string GetParentFolderName(const std::u16string& path) const;
  // Makes one folder; its parent must exist (76), and it must not (58).
  void CreateFolder(const std::u16string& path) const;
  // Copies a file, over an existing one; a target ending in "\" is the
  // folder that receives the file under its own name.
  void CopyFile(const std::u16string& source, const std::u16string& target) const;
  void DeleteFile(const std::u16string& path) const;
  // Deletes a folder with everything in it.
  void DeleteFolder(const std::u16string& path) const;
  // Removes a folder when it is empty; false (no error) otherwise.
  bool RemoveEmptyFolder(const std::u16string& path) const;
};

// The path with a "\" at its end.
std::u16string withBackslash(std::u16string path);

}  // namespace ostrel
