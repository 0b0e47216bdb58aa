#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/Exceptions.h"
#include "platform/Screen.h"
#include "platform/WinError.h"

namespace {

TEST(WinError, LastErrorBelongsToTheThread) {
  platform::setLastError(platform::kErrorAccessDenied);
  std::thread([] {
    EXPECT_EQ(platform::lastError(), platform::kErrorSuccess);
    platform::setLastError(platform::kErrorDiskFull);
  }).join();
  EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
}

TEST(WinError, ErrnoMapsOntoWindowsCodes) {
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

TEST(Screen, BoundsAre1024By768UntilRegistered) {
  const platform::Rect initial = platform::screenBounds();
  EXPECT_EQ(initial.width, 1024);
  EXPECT_EQ(initial.height, 768);
  platform::setScreenBounds({0, 0, 1920, 1080});
  EXPECT_EQ(platform::screenBounds().width, 1920);
}

}  // namespace
