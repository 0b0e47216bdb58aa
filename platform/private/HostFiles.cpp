#include "platform/private/HostFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/private/UniqueFd.h"

namespace platform::hostfiles {

namespace {

bool writeFully(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> readAll(const std::string& hostPath) {
  const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

bool replaceContent(const std::string& hostPath, const std::string& content) {
  // Process and thread ids keep two writers of the same file from sharing a temporary.
  const std::string temporary = hostPath + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(::gettid());
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  const bool written = writeFully(fd.get(), content) && ::fsync(fd.get()) == 0;
  // close() reports a late write error (NFS), so it is checked, not left to the destructor.
  const bool closed = ::close(fd.release()) == 0;
  if (!closed || !written || std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::hostfiles
