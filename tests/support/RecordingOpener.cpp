/*
 * Writes an xdg-open script into the temporary folder and puts that folder first on PATH, so the
 * name runs the script; the old PATH is kept for the destructor, Opened parses the record line by
 * line, and WaitForOpened polls it.
 */
#include "tests/support/RecordingOpener.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/OutsideTools.h"

namespace sim {

namespace {

// Each run appends its argument as one line; a line is written whole.
constexpr const char* kScript = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n";

}  // namespace

RecordingOpener::RecordingOpener() {
  const std::string script = folder_.write("xdg-open", kScript);
  // owner_all gives the script the execute permission it needs to run by name from PATH.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* const path = ::getenv("PATH");
  previousPath_ = path != nullptr ? path : "";
  ::setenv("PATH", (folder_.path() + ":" + previousPath_).c_str(), 1);
}

RecordingOpener::~RecordingOpener() { ::setenv("PATH", previousPath_.c_str(), 1); }

std::vector<std::string> RecordingOpener::Opened() const {
  std::vector<std::string> lines;
  std::istringstream record(ReadHostFile(folder_.file("opened")));
  for (std::string line; std::getline(record, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> RecordingOpener::WaitForOpened(std::size_t count) const {
  // A bound for a stuck run, not a timing check.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::string> opened = Opened();
  // Rereads the whole record every 10 ms; at the deadline it returns what arrived, which may be
  // fewer than count.
  while (opened.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    opened = Opened();
  }
  return opened;
}

}  // namespace sim
