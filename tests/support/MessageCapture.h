#pragma once
// A window for tests: it holds a handle and queues every message posted to
// it, for the test thread to take in order, waiting up to a timeout.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Messages.h"

namespace sim {

class MessageCapture {
 public:
  // Long enough for any worker of the tests, short enough to fail a hung one.
  static constexpr std::chrono::seconds kDefaultTimeout{30};

  MessageCapture();
  platform::WindowHandle handle() const { return registration_.handle(); }

  // The next message, or nothing when none came within the timeout.
  std::optional<platform::Message> next(std::chrono::milliseconds timeout = kDefaultTimeout);
  // The messages up to and including the first that the predicate accepts
  // (all that came within the timeout when none does).
  template <class Predicate>
  std::vector<platform::Message> until(Predicate isLast, std::chrono::milliseconds timeout = kDefaultTimeout) {
    std::vector<platform::Message> taken;
    while (const auto message = next(timeout)) {
      taken.push_back(*message);
      if (isLast(*message)) break;
    }
    return taken;
  }
  // The messages queued now, without waiting.
  std::vector<platform::Message> drain();

 private:
  void receive(const platform::Message& message);

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<platform::Message> queue_;
  platform::WindowRegistration registration_;  // last: gone before the queue
};

}  // namespace sim
