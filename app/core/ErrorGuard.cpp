#include "app/core/ErrorGuard.h"

#include "platform/MessageBox.h"

void ShowErrorBox(const std::string& text) {
  try {
    platform::messageBox(text, "Lumivox", platform::kMbOk | platform::kMbIconError);
  } catch (...) {
    // The box itself failed (no memory): nothing is left to tell the user with.
  }
}
