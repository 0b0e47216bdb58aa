#include "platform/Screen.h"

#include <mutex>

namespace platform {

namespace {
std::mutex gScreenMutex;
Rect gScreenBounds{0, 0, 1024, 768};  // until the application registers the real screen
}  // namespace

Rect screenBounds() {
  const std::lock_guard lock(gScreenMutex);
  return gScreenBounds;
}

void setScreenBounds(const Rect& bounds) {
  const std::lock_guard lock(gScreenMutex);
  gScreenBounds = bounds;
}

}  // namespace platform
