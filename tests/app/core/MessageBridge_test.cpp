/*
 * Tests of TMessageBridge. Other threads post numbered messages to the bridge's handle, and the
 * handler registered for each number runs on the GUI thread when Qt's event loop runs. The tests
 * check the order and thread of delivery, that a handler's exception is shown in a box without
 * stopping later messages, and that posting fails once the bridge is destroyed.
 */
#include "app/core/MessageBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>

#include "tests/app/support/EventLoop.h"
#include "tests/app/support/RecordedBoxes.h"

namespace {

using apptest::ProcessEventsUntil;

TEST(MessageBridge, MessagesPostedByAThreadArriveInOrderOnTheGuiThread) {
  constexpr std::uintptr_t kCount = 2000;
  TMessageBridge bridge;
  std::vector<std::uintptr_t> received;
  std::set<std::thread::id> threads;
  // Records each wParam and the running thread, so both the order and the one thread can be
  // checked.
  bridge.OnMessage(platform::WM_USER + 1, [&](const platform::Message& message) {
    received.push_back(message.wParam);
    threads.insert(std::this_thread::get_id());
  });
  std::thread poster([handle = bridge.Handle()] {
    for (std::uintptr_t i = 0; i < kCount; ++i) {
      platform::postMessage(handle, platform::WM_USER + 1, i, 0);
      // Interleaved messages with no handler must not reach the handler or disturb the order of
      // handled ones.
      platform::postMessage(handle, platform::WM_USER + 9, i, 0);  // no handler: dropped
    }
  });
  // Joining first queues all 4000 posts before the loop drains them.
  poster.join();
  ProcessEventsUntil([&] { return received.size() == kCount; });
  ASSERT_EQ(received.size(), kCount);
  for (std::uintptr_t i = 0; i < kCount; ++i) ASSERT_EQ(received[i], i);
  EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
}

TEST(MessageBridge, AnErrorOfAHandlerIsShownAndTheNextMessageStillHandled) {
  apptest::RecordedBoxes boxes;
  TMessageBridge bridge;
  int handled = 0;
  bridge.OnMessage(platform::WM_USER + 3, [&](const platform::Message& message) {
    ++handled;
    // Only the first message throws; a count of 2 shows the second was still dispatched.
    if (message.wParam == 1) throw std::runtime_error("worker result unreadable");
  });
  platform::postMessage(bridge.Handle(), platform::WM_USER + 3, 1, 0);
  platform::postMessage(bridge.Handle(), platform::WM_USER + 3, 2, 0);
  ProcessEventsUntil([&] { return handled == 2; });
  EXPECT_EQ(handled, 2);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "worker result unreadable");
  EXPECT_EQ(boxes.Shown()[0].caption, "Lumivox");
  EXPECT_EQ(boxes.Shown()[0].type, platform::kMbOk | platform::kMbIconError);
}

TEST(MessageBridge, NothingIsHandledOnceTheBridgeIsGone) {
  int handled = 0;
  platform::WindowHandle handle = platform::kNoWindow;
  {
    TMessageBridge bridge;
    handle = bridge.Handle();
    bridge.OnMessage(platform::WM_USER + 4, [&](const platform::Message&) { ++handled; });
    EXPECT_TRUE(platform::postMessage(handle, platform::WM_USER + 4, 0, 0));
  }
  EXPECT_FALSE(platform::postMessage(handle, platform::WM_USER + 4, 0, 0));
  // One pass of the loop shows that the message queued while the bridge lived is not delivered
  // either.
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 0);
}

}  // namespace
