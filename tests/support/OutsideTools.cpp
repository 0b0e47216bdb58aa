/*
 * Runs shell commands through popen and builds on them: quoting words, probing PATH with command
 * -v, reading the CI variable, and whole-file host reads and writes.
 */
#include "tests/support/OutsideTools.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sim {

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  // When popen fails, the status stays -1 and the output empty.
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    result.out.append(buffer.data(), n);
  }
  // pclose gives the wait status, so a non-zero exit and a death by signal both come out non-zero.
  result.status = pclose(pipe);
  return result;
}

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
      // 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool HavePrograms(const std::vector<std::string>& programs) {
  for (const std::string& program : programs) {
    if (RunCommand("command -v " + ShellQuoted(program) + " >/dev/null 2>&1").status != 0) return false;
  }
  return true;
}

bool OutsideToolsRequired() {
  const char* ci = std::getenv("CI");
  // Only the exact value "true" counts; "1" or "TRUE" do not.
  return ci != nullptr && std::string_view(ci) == "true";
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void AppendToHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace sim
