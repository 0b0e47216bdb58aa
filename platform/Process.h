#pragma once
// Starting other programs. A started program runs on its own: the caller does
// not wait for it, and the layer collects its exit so that no zombie stays
// behind in the caller, which may be a host that loaded us as a plug-in.
#include <string>

namespace platform {

// Starts the program at a Windows path as a new process without arguments,
// without a shell, and returns at once. False (lastError() set) when the path
// does not resolve or the program cannot be executed.
bool startProgram(const std::string& winPath);

// Opens a document with the desktop's program for its kind (the shell's
// "open" verb): "xdg-open", found on PATH, gets the document's host path as
// its sole argument, without a shell, and the call returns at once. False
// (lastError() set) when the path does not resolve or xdg-open cannot be
// started; whether the desktop then finds a program is its own affair.
bool openDocument(const std::string& winPath);

}  // namespace platform
