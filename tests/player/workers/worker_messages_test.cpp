#include "player/workers/WorkerMessages.h"

#include <gtest/gtest.h>

namespace {

// The window's handlers and other programs know the workers' messages by
// number.
TEST(WorkerMessages, FollowWmUser) {
  EXPECT_EQ(WM_FILEOP_LIST, 1025u);
  EXPECT_EQ(WM_FILEOP_FIND, 1026u);
  EXPECT_EQ(WM_DBTHREAD_DONE, 1027u);
  EXPECT_EQ(WM_PIMTHREAD_DONE, 1028u);
}

}  // namespace
