#pragma once
// Debian's own python3 (/usr/bin/python3, with modules such as vobject and
// mutagen installed by apt) as an outside reference for file formats.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/OutsideTools.h"

namespace sim {

// The shell command that runs the script with the arguments, each quoted.
std::string DebianPythonCommand(const std::string& script, const std::vector<std::string>& args = {});
// Runs the script with the arguments; its standard output, nothing when it
// could not be started or exited with a non-zero status.
std::optional<std::string> RunDebianPython(const std::string& script,
                                           const std::vector<std::string>& args = {});
// True when Debian's python3 exists and can import the module.
bool DebianPythonHas(const std::string& module);

}  // namespace sim

// Skips the test when the module is missing, or fails it under CI=true.
#define LUMIVOX_REQUIRE_PYTHON_MODULE(module) \
  LUMIVOX_REQUIRE_OUTSIDE_TOOLS(::sim::DebianPythonHas(module), std::string("python3-") + (module))
