/*
 * A Windows-style file handle over a POSIX descriptor. open resolves the path with resolvePath,
 * refuses through checkOpen before touching anything, opens with openFlags, takes an flock for the
 * share mode and only then truncates. Each failure is kept on the object and set as the last
 * error. Read and write loop over partial transfers and EINTR, and the other calls report failure
 * by setting the last error and returning nothing or false.
 */
#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Drives.h"
#include "platform/private/DosAttributes.h"

namespace platform {

namespace {

// ReadWrite needs both bits. Truncation is left out of the flags so it can wait for the lock.
// O_EXCL makes a file that appeared after the check fail with EEXIST.
int openFlags(unsigned access, Disposition disposition, bool exists) {
  int flags = O_CLOEXEC;
  if ((access & kAccessReadWrite) == kAccessReadWrite) {
    flags |= O_RDWR;
  } else if ((access & kAccessWrite) != 0) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  const bool creates = disposition == Disposition::CreateNew || disposition == Disposition::CreateAlways ||
                       disposition == Disposition::OpenAlways;
  if (!exists && creates) flags |= O_CREAT | O_EXCL;
  return flags;
}

// Why an open must fail before anything is touched, or success.
ErrorCode checkOpen(const HostPath& target, unsigned access, Disposition disposition) {
  if (!target.parentExists) return kErrorPathNotFound;
  const auto info = statusOf(target);
  const bool exists = info.has_value();
  if (exists && S_ISDIR(info->st_mode)) return kErrorAccessDenied;
  if (exists && disposition == Disposition::CreateNew) return kErrorFileExists;
  if (!exists && (disposition == Disposition::OpenExisting || disposition == Disposition::TruncateExisting)) {
    return kErrorFileNotFound;
  }
  const bool truncates = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
  const bool writes = (access & kAccessWrite) != 0 || truncates;
  // Read-only holds whatever the process's privileges, as on Windows.
  if (exists && writes && dosattributes::isReadOnly(target.path, target.drive.fatMount)) return kErrorAccessDenied;
  return kErrorSuccess;
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), hostPath_(std::move(other.hostPath_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    hostPath_ = std::move(other.hostPath_);
  }
  return *this;
}

File File::open(const std::string& winPath, unsigned access, unsigned share, Disposition disposition) {
  File file;
  // Closes any descriptor already opened, so a failed File is never left open.
  const auto failed = [&file](ErrorCode code) {
    file.close();
    file.error_ = code;
    setLastError(code);
  };
  const auto target = resolvePath(winPath);
  if (!target) {
    failed(kErrorPathNotFound);
    return file;
  }
  // The host path is kept even when a later step fails.
  file.hostPath_ = target->path;
  if (const ErrorCode refused = checkOpen(*target, access, disposition); refused != kErrorSuccess) {
    failed(refused);
    return file;
  }
  const bool existed = target->exists;
  file.fd_ = ::open(target->path.c_str(), openFlags(access, disposition, existed), 0666);
  if (file.fd_ < 0) {
    failed(errno == EEXIST ? kErrorFileExists : errorFromErrno(errno));
    return file;
  }
  // The lock comes before any truncation, so a refused open leaves the file as it was.
  const int lock = share == kShareNone ? LOCK_EX : LOCK_SH;
  if (flock(file.fd_, lock | LOCK_NB) != 0) {
    failed(errno == EWOULDBLOCK ? kErrorSharingViolation : errorFromErrno(errno));
    return file;
  }
  const bool truncates = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
  if (existed && truncates && ftruncate(file.fd_, 0) != 0) {
    failed(errorFromErrno(errno));
    return file;
  }
  // As CreateFileA: opening an existing file where one could have been created says so.
  const bool couldCreate = disposition == Disposition::CreateAlways || disposition == Disposition::OpenAlways;
  file.error_ = kErrorSuccess;
  // An OpenAlways or CreateAlways that finds the file already there still succeeds but sets
  // AlreadyExists.
  setLastError(existed && couldCreate ? kErrorAlreadyExists : kErrorSuccess);
  return file;
}

// Returns fewer bytes than asked only at end of file, and 0 once there.
std::optional<std::size_t> File::read(void* buffer, std::size_t size) {
  if (!isOpen()) {
    setLastError(kErrorInvalidHandle);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setLastError(errorFromErrno(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::optional<std::size_t> File::write(const void* buffer, std::size_t size) {
  if (!isOpen()) {
    setLastError(kErrorInvalidHandle);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A full disk returns the partial count with the error set, so the caller still learns how
    // much was written.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      setLastError(kErrorDiskFull);
      return done;
    }
    if (n < 0) {
      setLastError(errorFromErrno(errno));
      return std::nullopt;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool File::seek(std::uint64_t position) {
  if (!isOpen() || lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    setLastError(isOpen() ? errorFromErrno(errno) : kErrorInvalidHandle);
    return false;
  }
  return true;
}

std::optional<std::uint64_t> File::position() const {
  const off_t at = isOpen() ? lseek(fd_, 0, SEEK_CUR) : -1;
  if (at < 0) {
    setLastError(isOpen() ? errorFromErrno(errno) : kErrorInvalidHandle);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(at);
}

std::optional<std::uint64_t> File::size() const {
  struct stat info {};
  if (!isOpen() || fstat(fd_, &info) != 0) {
    setLastError(isOpen() ? errorFromErrno(errno) : kErrorInvalidHandle);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

// Cuts the file at the current position; a failed position() has already set the error.
bool File::truncateHere() {
  const auto at = position();
  if (!at) return false;
  if (ftruncate(fd_, static_cast<off_t>(*at)) != 0) {
    setLastError(errorFromErrno(errno));
    return false;
  }
  return true;
}

// Rewinds first, so it reads the whole file whatever the position, and leaves the position at the
// end.
std::optional<std::string> File::readAll() {
  if (!seek(0)) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const auto n = read(buffer, sizeof buffer);
    if (!n) return std::nullopt;
    if (*n == 0) return content;
    content.append(buffer, *n);
  }
}

// Safe to call twice: the descriptor becomes -1 after the first close.
void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
