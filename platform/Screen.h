#pragma once
// Window geometry below the GUI: a rectangle, and the screen's bounds that the
// application registers at start-up (1024 by 768 until it does).
namespace platform {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

Rect screenBounds();
void setScreenBounds(const Rect& bounds);

}  // namespace platform
