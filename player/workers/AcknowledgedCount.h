#pragma once
// The count of completed files the owner of a copying worker has handled:
// set by the owner, waited for by the worker.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TAcknowledgedCount {
 public:
  TAcknowledgedCount& operator=(std::uint16_t count) {
    store(count);
    return *this;
  }

  void store(std::uint16_t count) {
    {
      const std::lock_guard lock(mutex_);
      count_.store(count);
    }
    changed_.notify_all();
  }

  std::uint16_t load() const { return count_.load(); }

  // Returns once the count equals the one given or stop() holds. The owner
  // mostly answers within a fraction of a millisecond, and yielding meanwhile
  // hands the next file over fastest (a sleeping thread wakes late, above all
  // in a virtual machine); an owner that takes longer (a box open, the window
  // busy) is waited for asleep, looking at stop() every few milliseconds,
  // since nothing wakes the wait when it comes true.
  template <class Stop>
  void WaitFor(std::uint16_t count, Stop stop) const {
    constexpr auto kYieldingWait = std::chrono::milliseconds(2);
    constexpr auto kStopLook = std::chrono::milliseconds(5);
    const auto yieldUntil = std::chrono::steady_clock::now() + kYieldingWait;
    while (count_.load() != count && !stop()) {
      if (std::chrono::steady_clock::now() < yieldUntil) {
        std::this_thread::yield();
        continue;
      }
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, kStopLook, [&] { return count_.load() == count; });
    }
  }

 private:
  std::atomic<std::uint16_t> count_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};
