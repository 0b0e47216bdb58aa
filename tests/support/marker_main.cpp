// A program that tests start as a child process. It waits (at most a minute)
// until a file "go" appears beside it, then writes its process id to a file
// "marker" beside it, so a test can tell that its starter did not wait for it
// and can then watch the process disappear.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main() {
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(folder / "go") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ofstream(folder / "marker.tmp") << getpid();
  std::filesystem::rename(folder / "marker.tmp", folder / "marker");
  return 0;
}
