#include "platform/MessageBox.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/CodePage.h"

namespace platform {

namespace {

constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kDefButtonMask = 0x300;
constexpr unsigned kDefButtonShift = 8;

// The buttons of each kMb* button set, left to right.
const std::array<std::vector<int>, 6> kButtonSets = {{
    {kIdOk},
    {kIdOk, kIdCancel},
    {kIdAbort, kIdRetry, kIdIgnore},
    {kIdYes, kIdNo, kIdCancel},
    {kIdYes, kIdNo},
    {kIdRetry, kIdCancel},
}};

// Prints "[caption] text" to stderr, in the host's UTF-8.
int printToConsole(const std::string& text, const std::string& caption, unsigned type) {
  std::string line(1, '[');
  line += codepage::toUtf8(caption);
  line += "] ";
  line += codepage::toUtf8(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return defaultButton(type);
}

// The process's handler, made on first use so that a box raised while
// statics are still being set up finds it ready.
struct HandlerSlot {
  std::mutex mutex;
  MessageBoxHandler handler = printToConsole;
};

HandlerSlot& handlerSlot() {
  static HandlerSlot slot;
  return slot;
}

MessageBoxHandler currentHandler() {
  HandlerSlot& slot = handlerSlot();
  const std::lock_guard lock(slot.mutex);
  return slot.handler;
}

}  // namespace

const std::vector<int>& boxButtons(unsigned type) {
  const unsigned set = type & kButtonsMask;
  return kButtonSets[set < kButtonSets.size() ? set : 0];
}

int defaultButton(unsigned type) {
  const std::vector<int>& buttons = boxButtons(type);
  const unsigned index = (type & kDefButtonMask) >> kDefButtonShift;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int messageBox(const std::string& text, const std::string& caption, unsigned type) {
  // Called outside the lock, so a handler may raise a box of its own or swap handlers.
  return currentHandler()(text, caption, type);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
  HandlerSlot& slot = handlerSlot();
  const std::lock_guard lock(slot.mutex);
  MessageBoxHandler previous = std::move(slot.handler);
  slot.handler = handler ? std::move(handler) : MessageBoxHandler(printToConsole);
  return previous;
}

}  // namespace platform
