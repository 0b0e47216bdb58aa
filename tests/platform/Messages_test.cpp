/*
 * Tests posting messages to windows represented by MessageCapture objects and WindowRegistration
 * handles. It checks that a posted message arrives with all its fields and only at its own window,
 * that bad or ended handles take nothing, that concurrent posters keep their order, and that
 * waiting times out.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "tests/support/MessageCapture.h"

namespace {

using platform::Message;

// A program's own message number.
constexpr std::uint32_t kOwnMessage = platform::WM_USER + 5;

TEST(Messages, OwnMessagesStartAtWmUser) { EXPECT_EQ(platform::WM_USER, 1024u); }

TEST(Messages, APostedMessageReachesItsWindowWhole) {
  sim::MessageCapture window;
  sim::MessageCapture other;
  // The message is numbered WM_USER + 5, and its wParam and lParam must come back unchanged.
  ASSERT_TRUE(platform::postMessage(window.handle(), kOwnMessage, 7, 0x55AA));
  const auto message = window.next();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->window, window.handle());
  EXPECT_EQ(message->msg, kOwnMessage);
  EXPECT_EQ(message->wParam, 7u);
  EXPECT_EQ(message->lParam, 0x55AA);
  EXPECT_TRUE(other.drain().empty());
}

TEST(Messages, NoWindowUnknownHandlesAndGoneWindowsPostNothing) {
  sim::MessageCapture window;
  platform::WindowHandle gone = 0;
  {
    // The registration ends at the closing brace, which retires its handle. The handler fails the
    // test if it is ever invoked afterwards.
    const platform::WindowRegistration registration([](const Message&) { FAIL() << "called after it was gone"; });
    gone = registration.handle();
  }
  // kNoWindow, zero, a retired handle and one never issued are all refused.
  for (const platform::WindowHandle handle : {platform::kNoWindow, platform::WindowHandle{0}, gone,
                                              window.handle() + 1000}) {
    EXPECT_FALSE(platform::postMessage(handle, kOwnMessage, 0, 0)) << handle;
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
      for (int i = 0; i < kEach; ++i) platform::postMessage(window.handle(), kOwnMessage, t, i);
    });
  }
  for (std::thread& poster : posters) poster.join();
  // nextOf starts each poster at 0. Each message's lParam must equal the count of that poster's
  // messages seen so far. Threads may interleave, but each poster's 500 messages must arrive in
  // the order posted.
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
  // With nothing posted, next gives up after 10 ms.
  EXPECT_FALSE(window.next(std::chrono::milliseconds(10)));
}

}  // namespace
