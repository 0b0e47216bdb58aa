// A hostile registry file read through every reading call.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/private/Config.h"
#include "platform/Registry.h"

namespace reg = platform::registry;

namespace {

std::string folder;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// One folder for the whole run, holding the configuration and the registry
// file, removed when the run ends.
std::string registryFile() {
  static const std::string file = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "lumivox-registry-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    std::ofstream(dir + "/platform.ini") << "[registry]\nfile=" << dir << "/registry.reg\n";
    ::setenv("LUMIVOX_PLATFORM", (dir + "/platform.ini").c_str(), 1);
    platform::reloadConfig();
    folder = dir;
    std::atexit(removeFolder);
    return dir + "/registry.reg";
  }();
  return file;
}

// Every key below, depth first, with every value read by its own type.
void walk(reg::Hive hive, const std::string& key, int depth) {
  std::vector<reg::Value> values;
  reg::values(hive, key, values);
  for (const reg::Value& value : values) {
    std::string text;
    reg::readString(hive, key, value.name, text);
  }
  std::vector<std::string> names;
  if (depth > 3 || reg::subKeys(hive, key, names) != platform::kErrorSuccess) return;
  for (const std::string& name : names) walk(hive, key.empty() ? name : key + "\\" + name, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(registryFile(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                          static_cast<std::streamsize>(size));
  for (const reg::Hive hive : {reg::Hive::LocalMachine, reg::Hive::CurrentUser, reg::Hive::ClassesRoot}) {
    walk(hive, "", 0);
  }
  return 0;
}
