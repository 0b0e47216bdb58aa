#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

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

// Starts the program with the arguments (argv[0] first), looking it up on
// PATH when asked, and reaps it whenever it ends.
bool spawn(const std::string& program, std::vector<std::string> arguments, bool searchPath) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                               : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    setLastError(errorFromErrno(error));
    return false;
  }
  reapWhenDone(pid);
  setLastError(kErrorSuccess);
  return true;
}

}  // namespace

bool startProgram(const std::string& winPath) {
  const auto hostPath = toHostPath(winPath);
  if (!hostPath) {
    setLastError(kErrorPathNotFound);
    return false;
  }
  return spawn(*hostPath, {*hostPath}, false);
}

bool openDocument(const std::string& winPath) {
  const auto hostPath = toHostPath(winPath);
  if (!hostPath) {
    setLastError(kErrorPathNotFound);
    return false;
  }
  return spawn("xdg-open", {"xdg-open", *hostPath}, true);
}

}  // namespace platform
