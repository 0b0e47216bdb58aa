#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/Drives.h"
#include "platform/WinError.h"

extern char** environ;

namespace platform {

namespace {

// Waits for the child in a thread of its own, so the caller never blocks and
// the child's exit status is collected whenever it ends.
void reapWhenDone(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool startProgram(const std::string& winPath) {
  const auto hostPath = toHostPath(winPath);
  if (!hostPath) {
    setLastError(kErrorPathNotFound);
    return false;
  }
  std::string program = *hostPath;
  char* const argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    setLastError(errorFromErrno(error));
    return false;
  }
  reapWhenDone(pid);
  setLastError(kErrorSuccess);
  return true;
}

}  // namespace platform
