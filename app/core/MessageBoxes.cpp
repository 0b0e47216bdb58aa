#include "app/core/MessageBoxes.h"

void ShowNotice(const std::string& text, unsigned type) { platform::messageBox(text, kAppCaption, type); }

void ShowErrorBox(const std::string& text) {
  try {
    ShowNotice(text, platform::kMbOk | platform::kMbIconError);
  } catch (...) {
    // The box itself failed (no memory): nothing is left to tell the user with.
  }
}
