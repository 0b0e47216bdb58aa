/*
 * Thin wrappers over the POSIX directory, stat and extended-attribute calls, working on UTF-8 host
 * paths. listing reads the raw entries in the folder's own order, skipping "." and "..", and flags
 * those that may be links. names takes the same entries and sorts them byte-wise. statOf and
 * isDirectory go through stat, so they follow symbolic links. Attribute reads take at most 256
 * bytes.
 */
#include "platform/private/HostFolder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/xattr.h>

namespace platform::hostfolder {

std::string join(const std::string& dir, const std::string& name) {
  // An empty dir gives the bare name: join("", "a") is "a", join("d/", "a") is "d/a".
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> result;
  for (Listed& entry : listing(dir)) result.push_back(std::move(entry.name));
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<Listed> listing(const std::string& dir) {
  std::vector<Listed> result;
  // closedir runs whenever folder leaves scope; an unopenable folder yields an empty result.
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.c_str()), closedir);
  if (!folder) return result;
  while (const dirent* entry = readdir(folder.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") {
      // DT_UNKNOWN comes from file systems that do not fill in the kind, so such entries are
      // flagged too and a caller must stat them to tell.
      result.push_back({std::move(name), entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN});
    }
  }
  return result;
}

std::optional<struct stat> statOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

bool isDirectory(const std::string& path) {
  const auto info = statOf(path);
  return info && S_ISDIR(info->st_mode);
}

std::optional<std::string> readXattr(const std::string& path, const char* name) {
  char buffer[256];
  // A value longer than the 256-byte buffer makes getxattr fail, so it reads as nothing.
  const ssize_t length = getxattr(path.c_str(), name, buffer, sizeof buffer);
  if (length < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool writeXattr(const std::string& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

bool removeXattr(const std::string& path, const char* name) {
  // errno is read only after a failure, because || short-circuits; ENODATA means the attribute was
  // absent, which counts as success.
  return removexattr(path.c_str(), name) == 0 || errno == ENODATA;
}

}  // namespace platform::hostfolder
