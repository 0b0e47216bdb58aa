#pragma once
// Posted window messages. A window handle is an opaque number given out by
// registering a receiver: the main window forwards what it receives into its
// event loop, a test queues it. Posting never waits for the message to be
// handled; the handle -1 and handles no one holds post nothing.
#include <cstdint>
#include <functional>

namespace platform {

using WindowHandle = std::intptr_t;
inline constexpr WindowHandle kNoWindow = -1;

// The first message number free for a program's own messages; the layer
// itself defines none.
inline constexpr std::uint32_t WM_USER = 0x0400;

struct Message {
  WindowHandle window = kNoWindow;
  std::uint32_t msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// Called on the posting thread, while no other message to any window is
// delivered: it must only hand the message on (queue it), never post itself.
using MessageReceiver = std::function<void(const Message&)>;

// PostMessageA: False (invalid window handle) when no one holds the handle.
bool postMessage(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

// Holds a window handle for a receiver; the handle posts nothing once this
// is gone, and a receiver is never called after its destructor returned.
class WindowRegistration {
 public:
  explicit WindowRegistration(MessageReceiver receiver);
  ~WindowRegistration();
  WindowRegistration(const WindowRegistration&) = delete;
  WindowRegistration& operator=(const WindowRegistration&) = delete;

  WindowHandle handle() const { return handle_; }

 private:
  WindowHandle handle_;
};

// Lets the pending messages of the calling thread's windows run (the class
// library's ProcessMessages): long work on the GUI thread calls it now and
// then so that the window stays alive and a Cancel click gets through. The
// application installs its event loop's pump; by default it does nothing.
void pumpMessages();
// Installs the pump for the whole process and returns the one it replaces;
// an empty one brings back the default.
using MessagePump = std::function<void()>;
MessagePump setMessagePump(MessagePump pump);

}  // namespace platform
