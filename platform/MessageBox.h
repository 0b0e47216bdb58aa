#pragma once
// Message boxes raised below the GUI. Code that must ask or tell the user
// calls messageBox(); whoever owns the screen decides how it is shown: the
// application installs a handler that shows a real box, tests install one
// that records. Without a handler a console program prints the box to
// stderr and answers with its default button. Types and answers carry the
// Windows numbers (MB_*, ID*), so callers read as they would on Windows.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The buttons (the low four bits of the type).
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
// The icon.
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
// The default button, when it is not the first.
inline constexpr unsigned kMbDefButton2 = 0x100;
inline constexpr unsigned kMbDefButton3 = 0x200;

// The button the user chose.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a box: text and caption are ANSI; the result is the chosen button's id.
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;

// MessageBoxA without an owner window: passes the box to the handler in force.
int messageBox(const std::string& text, const std::string& caption, unsigned type);

// Installs a handler for the whole process and returns the one it replaces;
// an empty handler brings back the console default.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The buttons a box of this type shows, left to right, by their ids; an
// unknown button set shows OK alone.
const std::vector<int>& boxButtons(unsigned type);

// The button that answers a box of this type when the user just confirms it
// (the first button, or the one kMbDefButton2/3 names).
int defaultButton(unsigned type);

}  // namespace platform
