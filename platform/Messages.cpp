/*
 * Keeps two process-wide slots, each a function-local static behind its own mutex: a map from
 * window handles to receivers, and the installed pump. A registration takes the next handle and
 * inserts its receiver, and its destructor erases it under the same lock, so postMessage never
 * reaches a receiver whose registration is gone.
 */
#include "platform/Messages.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/WinError.h"

namespace platform {

namespace {

inline constexpr ErrorCode kErrorInvalidWindowHandle = 1400;

// Handles are never reused, so a stale handle cannot reach a new window.
struct Windows {
  std::mutex mutex;
  // Handles only count up from here, so kNoWindow (-1) is never given out and never found.
  WindowHandle next = 0x10000;
  std::map<WindowHandle, MessageReceiver> receivers;
};

Windows& windows() {
  static Windows instance;
  return instance;
}

struct PumpSlot {
  std::mutex mutex;
  MessagePump pump;
};

PumpSlot& pumpSlot() {
  static PumpSlot slot;
  return slot;
}

}  // namespace

bool postMessage(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  Windows& all = windows();
  const std::lock_guard lock(all.mutex);
  const auto found = all.receivers.find(window);
  if (found == all.receivers.end()) {
    setLastError(kErrorInvalidWindowHandle);
    return false;
  }
  // The receiver runs while the mutex is held, so a receiver that posts, registers or unregisters
  // would block on this non-recursive lock.
  found->second(Message{window, msg, wParam, lParam});
  return true;
}

WindowRegistration::WindowRegistration(MessageReceiver receiver) {
  Windows& all = windows();
  const std::lock_guard lock(all.mutex);
  handle_ = all.next++;
  all.receivers.emplace(handle_, std::move(receiver));
}

WindowRegistration::~WindowRegistration() {
  Windows& all = windows();
  const std::lock_guard lock(all.mutex);
  all.receivers.erase(handle_);
}

void pumpMessages() {
  MessagePump pump;
  {
    PumpSlot& slot = pumpSlot();
    const std::lock_guard lock(slot.mutex);
    pump = slot.pump;
  }
  // Run outside the lock: the messages may pump again or swap the pump.
  if (pump) pump();
}

MessagePump setMessagePump(MessagePump pump) {
  PumpSlot& slot = pumpSlot();
  const std::lock_guard lock(slot.mutex);
  return std::exchange(slot.pump, std::move(pump));
}

}  // namespace platform
