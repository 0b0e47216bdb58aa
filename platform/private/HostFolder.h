#pragma once
// Host folder entries, their status and extended attributes, shared by the
// layer's file-system parts. Host names and paths are UTF-8.
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform::hostfolder {

// "dir/name", without doubling the separator after "/".
std::string join(const std::string& dir, const std::string& name);
// The names in a host folder except "." and "..", sorted byte-wise; empty
// when the folder cannot be read.
std::vector<std::string> names(const std::string& dir);
// An entry as the folder's listing gives it.
struct Listed {
  std::string name;
  bool mayBeLink = false;  // a symbolic link, or of a kind the listing does not tell
};
// The same names in the folder's own order, each with what the listing
// tells of its kind.
std::vector<Listed> listing(const std::string& dir);

std::optional<struct stat> statOf(const std::string& path);
bool isDirectory(const std::string& path);

// An extended attribute of the object (a link's target).
std::optional<std::string> readXattr(const std::string& path, const char* name);
bool writeXattr(const std::string& path, const char* name, const std::string& value);
// True also when the object had no such attribute.
bool removeXattr(const std::string& path, const char* name);

}  // namespace platform::hostfolder
