#pragma once
// The test program lumivox-marker (LUMIVOX_MARKER_PROGRAM, built with the tests) copied to a chosen
// host path, and the means to watch it run: it waits until released, then
// writes its process id to "marker" in its folder.
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

class MarkerProgram {
 public:
  // Copies the program to hostPath, creating its folder.
  explicit MarkerProgram(const std::filesystem::path& hostPath) : path_(hostPath) {
    std::filesystem::create_directories(path_.parent_path());
    std::filesystem::copy_file(LUMIVOX_MARKER_PROGRAM, path_,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }

  const std::filesystem::path& path() const { return path_; }
  bool markerExists() const { return std::filesystem::exists(marker()); }

  // Lets a started copy go on to write its marker.
  void release() const { std::ofstream(path_.parent_path() / "go") << "go"; }

  // The process id the program wrote, once it has; nothing when it never
  // does within a generous bound (it was not started).
  std::optional<pid_t> waitForMarker() const {
    for (int tries = 0; tries < kTries; ++tries) {
      if (markerExists()) {
        pid_t pid = 0;
        std::ifstream(marker()) >> pid;
        return pid;
      }
      pause();
    }
    return std::nullopt;
  }

  // True once the process is gone altogether: ended and reaped, no zombie.
  static bool waitUntilGone(pid_t pid) {
    for (int tries = 0; tries < kTries; ++tries) {
      if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
      pause();
    }
    return false;
  }

 private:
  static constexpr int kTries = 3000;  // 30 s at 10 ms: a bound for a stuck run, not a timing check
  static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
  std::filesystem::path marker() const { return path_.parent_path() / "marker"; }

  std::filesystem::path path_;
};

}  // namespace testsupport
