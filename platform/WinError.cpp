/*
 * Keeps a per-thread Windows-style last error and turns POSIX errno values into the Windows codes
 * of WinError.h, with several errno values sharing one code.
 */
#include "platform/WinError.h"

#include <cerrno>

namespace platform {

namespace {
// Each thread sees only what it set itself; a new thread starts at kErrorSuccess.
thread_local ErrorCode tLastError = kErrorSuccess;
}  // namespace

ErrorCode lastError() { return tLastError; }

void setLastError(ErrorCode code) { tLastError = code; }

ErrorCode errorFromErrno(int err) {
  switch (err) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EWOULDBLOCK:
    case EBUSY:
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorAlreadyExists;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    // A name that is too long, or has bytes invalid in the current encoding, counts as an invalid
    // name.
    case ENAMETOOLONG:
    case EILSEQ:
      return kErrorInvalidName;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return kErrorNotReady;
    case EXDEV:
      return kErrorNotSameDevice;
    case EIO:
      return kErrorGenFailure;
    // Any errno not listed here, for example EINVAL or an unknown number, becomes
    // kErrorInvalidParameter.
    default:
      return kErrorInvalidParameter;
  }
}

}  // namespace platform
