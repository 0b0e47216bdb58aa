#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "tests/support/MessageCapture.h"

namespace {

using platform::Message;

TEST(Messages, TheSystemsMessagesFollowWmUser) {
  EXPECT_EQ(platform::WM_FILEOP_LIST, 1025u);
  EXPECT_EQ(platform::WM_FILEOP_FIND, 1026u);
  EXPECT_EQ(platform::WM_DBTHREAD_DONE, 1027u);
  EXPECT_EQ(platform::WM_PIMTHREAD_DONE, 1028u);
  EXPECT_EQ(platform::WM_SWITCH_LANGUAGE, 1029u);
}

TEST(Messages, APostedMessageReachesItsWindowWhole) {
  sim::MessageCapture window;
  sim::MessageCapture other;
  ASSERT_TRUE(platform::postMessage(window.handle(), platform::WM_SWITCH_LANGUAGE, 7, 0x55AA));
  const auto message = window.next();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->window, window.handle());
  EXPECT_EQ(message->msg, platform::WM_SWITCH_LANGUAGE);
  EXPECT_EQ(message->wParam, 7u);
  EXPECT_EQ(message->lParam, 0x55AA);
  EXPECT_TRUE(other.drain().empty());
}

TEST(Messages, NoWindowUnknownHandlesAndGoneWindowsPostNothing) {
  sim::MessageCapture window;
  platform::WindowHandle gone = 0;
  {
    const platform::WindowRegistration registration([](const Message&) { FAIL() << "called after it was gone"; });
    gone = registration.handle();
  }
  for (const platform::WindowHandle handle : {platform::kNoWindow, platform::WindowHandle{0}, gone,
                                              window.handle() + 1000}) {
    EXPECT_FALSE(platform::postMessage(handle, platform::WM_FILEOP_LIST, 0, 0)) << handle;
  }
  EXPECT_TRUE(window.drain().empty());
}

TEST(Messages, MessagesFromManyThreadsAllArriveEachInItsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  sim::MessageCapture window;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&window, t] {
      for (int i = 0; i < kEach; ++i) platform::postMessage(window.handle(), platform::WM_FILEOP_FIND, t, i);
    });
  }
  for (std::thread& poster : posters) poster.join();
  std::map<std::uintptr_t, std::intptr_t> nextOf;
  int count = 0;
  for (const Message& message : window.drain()) {
    EXPECT_EQ(message.lParam, nextOf[message.wParam]++) << "poster " << message.wParam;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kEach);
}

TEST(Messages, WaitingForAMessageEndsAtTheTimeout) {
  sim::MessageCapture window;
  EXPECT_FALSE(window.next(std::chrono::milliseconds(10)));
}

}  // namespace
