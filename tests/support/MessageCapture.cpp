/*
 * Messages for the registered window reach receive on the posting thread and are queued under the
 * mutex; next waits on the condition variable until one is queued or the timeout ends.
 */
#include "tests/support/MessageCapture.h"

namespace sim {

MessageCapture::MessageCapture()
    : registration_([this](const platform::Message& message) { receive(message); }) {}

void MessageCapture::receive(const platform::Message& message) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(message);
  }
  // Notified after the lock is released, so the woken thread can take the mutex at once.
  arrived_.notify_one();
}

std::optional<platform::Message> MessageCapture::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, timeout, [this] { return !queue_.empty(); })) return std::nullopt;
  const platform::Message message = queue_.front();
  queue_.pop_front();
  return message;
}

std::vector<platform::Message> MessageCapture::drain() {
  const std::lock_guard lock(mutex_);
  std::vector<platform::Message> taken(queue_.begin(), queue_.end());
  queue_.clear();
  return taken;
}

}  // namespace sim
