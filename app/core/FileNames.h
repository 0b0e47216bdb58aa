#pragma once
// Names of files the user names or the application makes on the player:
// the characters a file name may not hold, and the time-stamped names of new
// contact and event source files. All names are ANSI (system code page).
#include <string>
#include <string_view>

// The nine characters a file name may not hold: " * / : < > ? \ |
inline constexpr std::string_view kForbiddenNameChars = "\"*/:<>?\\|";

// True when the name holds one of them. A byte counts as the first of a
// double-byte character only where the code page says so, so the second
// byte of such a character (0x5C, say) is never taken for one of them.
bool HasForbiddenNameChar(std::string_view name);
// The name without them; double-byte characters stay whole.
std::string WithoutForbiddenNameChars(std::string_view name);

// The folder + the current local date and time (MakeTimeStampName) + tail,
// made again after a pause of 100 ms while that name + extension exists, so
// two names made within one second differ. Without the extension.
std::string TimeStampedBaseName(const std::string& folder, const std::string& tail, const std::string& extension);
