#pragma once
// The window message that belongs to the application itself: another
// process may send it to switch the main window's language.
#include <cstdint>

#include "platform/Messages.h"

// WM_USER + 5: switches the language when lParam is kLanguageSwitchKey;
// wParam is not read.
inline constexpr std::uint32_t kWmSwitchLanguage = platform::WM_USER + 5;
inline constexpr std::intptr_t kLanguageSwitchKey = 0x55AA;
