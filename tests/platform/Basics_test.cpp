/*
 * Checks the platform layer's Windows-style errors: the last-error value is kept per thread, host
 * errno values are translated to Windows error codes, and the two exception types carry their text
 * and code.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/Exceptions.h"
#include "platform/WinError.h"

namespace {

TEST(WinError, LastErrorBelongsToTheThread) {
  platform::setLastError(platform::kErrorAccessDenied);
  // A new thread starts at kErrorSuccess, and its own setLastError must not reach the first thread
  // after the join.
  std::thread([] {
    EXPECT_EQ(platform::lastError(), platform::kErrorSuccess);
    platform::setLastError(platform::kErrorDiskFull);
  }).join();
  EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
}

TEST(WinError, ErrnoMapsOntoWindowsCodes) {
  // Each errno is paired with the code errorFromErrno must give; 0 maps to success, and EACCES and
  // EROFS share access denied.
  const struct {
    int err;
    platform::ErrorCode code;
  } cases[] = {{0, platform::kErrorSuccess},          {ENOENT, platform::kErrorFileNotFound},
               {ENOTDIR, platform::kErrorPathNotFound}, {EACCES, platform::kErrorAccessDenied},
               {EROFS, platform::kErrorAccessDenied},  {EWOULDBLOCK, platform::kErrorSharingViolation},
               {EEXIST, platform::kErrorAlreadyExists}, {ENOTEMPTY, platform::kErrorDirNotEmpty},
               {ENOSPC, platform::kErrorDiskFull},     {EBADF, platform::kErrorInvalidHandle},
               {ENAMETOOLONG, platform::kErrorInvalidName}};
  for (const auto& c : cases) EXPECT_EQ(platform::errorFromErrno(c.err), c.code) << c.err;
}

TEST(Exceptions, AssertionTextEndsWithFileAndLine) {
  const platform::EAssertionFailed failed("Index out of range", "ZqUtil.cpp", 42);
  EXPECT_STREQ(failed.what(), "Index out of range (ZqUtil.cpp, line 42)");
  const platform::EInOutError io("Disk full", platform::kErrorDiskFull);
  EXPECT_STREQ(io.what(), "Disk full");
  EXPECT_EQ(io.code(), platform::kErrorDiskFull);
}

}  // namespace
