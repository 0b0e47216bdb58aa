/*
 * Creates uniquely named test folders under TMPDIR or /tmp and deletes each one with its contents
 * when its TempFolder is destroyed.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tests/support/OutsideTools.h"

namespace sim {

std::string MakeTempFolder(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX inside pattern's own buffer, so pattern then holds the
  // created folder's path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

TempFolder::~TempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const {
  WriteHostFile(file(name), content);
  return file(name);
}

}  // namespace sim
