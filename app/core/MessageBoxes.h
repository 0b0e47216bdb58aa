#pragma once
// The application's message boxes. Every box, like the main window and its
// dialogs, is captioned "Lumivox"; a box that asks the user calls
// platform::messageBox with kAppCaption and reads the answer itself.
#include <string>

#include "platform/MessageBox.h"

inline constexpr const char* kAppCaption = "Lumivox";

// Tells the user the text, with the buttons and icon of the type.
void ShowNotice(const std::string& text, unsigned type = platform::kMbOk);

// Shows the text in an error box; a box that cannot be shown is given up.
void ShowErrorBox(const std::string& text);
