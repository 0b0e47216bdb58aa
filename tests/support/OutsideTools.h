#pragma once
// Outside programs as independent references for the tests: running a
// command and capturing what it prints, quoting words for the shell, asking
// whether a program is there, reading and writing the files they exchange,
// and the rule that under CI=true a missing tool fails a test instead of
// skipping it.
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a shell command printed on its standard output, and its status as
// pclose gives it: 0 when it exited with 0, -1 when it could not be started.
struct CommandResult {
  int status = -1;
  std::string out;
};

// Runs the command through /bin/sh; its standard error is left alone.
CommandResult RunCommand(const std::string& command);
// The text as one shell word.
std::string ShellQuoted(std::string_view text);
// True when every program is found on PATH.
bool HavePrograms(const std::vector<std::string>& programs);
// True under CI=true, where a missing outside tool fails a test instead of
// skipping it.
bool OutsideToolsRequired();

// Every byte of a host file; empty when it cannot be read.
std::string ReadHostFile(const std::string& path);
// Creates or truncates the host file with the bytes.
void WriteHostFile(const std::string& path, const std::string& bytes);
void AppendToHostFile(const std::string& path, const std::string& bytes);

}  // namespace sim

// Skips the test when present is false, or fails it under CI=true; what
// names the missing tools.
#define LUMIVOX_REQUIRE_OUTSIDE_TOOLS(present, what)                               \
  do {                                                                             \
    if (!(present)) {                                                              \
      if (::sim::OutsideToolsRequired()) FAIL() << (what) << " is missing";        \
      GTEST_SKIP() << (what) << " is missing";                                     \
    }                                                                              \
  } while (false)
