/*
 * Finds host folders and gives them as Windows paths through toWindowsPath. The Windows folder
 * comes from the configuration and is created on first use, with system32 beneath it. The
 * program's location is found from the caller's return address: dladdr1 names the shared library
 * holding that address, and /proc/self/exe is the fallback for the executable.
 */
#include "platform/Folders.h"

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <unistd.h>

#include "platform/private/Config.h"
#include "platform/Drives.h"

namespace platform {

namespace {

// A host folder as a Windows path ending in "\"; empty when no drive holds it.
std::string asWindowsFolder(const std::string& hostFolder) {
  auto winPath = toWindowsPath(hostFolder);
  if (!winPath) return {};
  // The backslash is added only when missing, since a drive root already ends in one.
  if (winPath->back() != '\\') *winPath += '\\';
  return *winPath;
}

std::string createdFolder(const std::string& hostFolder) {
  std::error_code ignored;
  // Errors are ignored, so the folder is returned even if it could not be created.
  std::filesystem::create_directories(hostFolder, ignored);
  return hostFolder;
}

std::string windowsHostFolder() { return createdFolder(config().windowsFolder); }

std::string executablePath() {
  char path[PATH_MAX];
  // readlink does not add a terminator; the returned length bounds the string.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The shared library holding the code at the address; empty for the executable itself.
std::string sharedLibraryOf(const void* address) {
  Dl_info info{};
  link_map* object = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0 || object == nullptr ||
      object->l_name == nullptr || object->l_name[0] == '\0') {
    return {};
  }
  std::error_code error;
  const auto canonical = std::filesystem::canonical(object->l_name, error);
  // When canonicalising fails, the raw loader name is returned.
  return error ? std::string(object->l_name) : canonical.string();
}

// The shared library holding the code at the address, else the executable.
std::string programAt(const void* address) {
  std::string program = sharedLibraryOf(address);
  return program.empty() ? executablePath() : program;
}

std::string hostCurrentFolder() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

}  // namespace

std::string windowsFolder() { return asWindowsFolder(windowsHostFolder()); }

std::string systemFolder() { return asWindowsFolder(createdFolder(windowsHostFolder() + "/system32")); }

// noinline keeps __builtin_return_address(0) pointing into this function's caller; if it were
// inlined, the address would belong to a frame further up.
__attribute__((noinline)) std::string programFolder() {
  return asWindowsFolder(std::filesystem::path(programAt(__builtin_return_address(0))).parent_path().string());
}

__attribute__((noinline)) std::string programHostPath() { return programAt(__builtin_return_address(0)); }

std::string currentFolder() { return toWindowsPath(hostCurrentFolder()).value_or(std::string()); }

}  // namespace platform
