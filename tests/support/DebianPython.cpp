#include "tests/support/DebianPython.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/wait.h>

namespace sim {
namespace {

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::optional<std::string> RunDebianPython(const std::string& script,
                                           const std::vector<std::string>& args) {
  std::string command = std::string(kDebianPython) + " -c " + ShellQuoted(script);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool DebianPythonHas(const std::string& module) {
  return RunDebianPython("import " + module).has_value();
}

bool OutsideToolsRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace sim
