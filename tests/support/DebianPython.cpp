/*
 * Runs a script with /usr/bin/python3 -c, every word single-quoted, through RunCommand, and treats
 * any non-zero status as failure, so checking for a module only asks whether an import script
 * succeeds.
 */
#include "tests/support/DebianPython.h"

#include <utility>

namespace sim {

namespace {

constexpr const char* kDebianPython = "/usr/bin/python3";

}  // namespace

std::string DebianPythonCommand(const std::string& script, const std::vector<std::string>& args) {
  std::string command = std::string(kDebianPython) + " -c " + ShellQuoted(script);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  return command;
}

std::optional<std::string> RunDebianPython(const std::string& script,
                                           const std::vector<std::string>& args) {
  CommandResult result = RunCommand(DebianPythonCommand(script, args));
  // Output printed before a failing exit is dropped with it.
  if (result.status != 0) return std::nullopt;
  return std::move(result.out);
}

bool DebianPythonHas(const std::string& module) {
  return RunDebianPython("import " + module).has_value();
}

}  // namespace sim
