#pragma once
// The application's answers to the platform's hooks.
//
// Message boxes: every platform::messageBox of the program (player code and
// forms alike) shows a QMessageBox over the active window, on the GUI thread
// whichever thread asked. The box has the buttons and icon of its type, its
// default button, and Escape answers Cancel (OK on a box with OK alone).
// Texts are ANSI and shown through the code page.
//
// The message pump: long work on the GUI thread that lets the window's
// messages run (platform::pumpMessages) runs the Qt event loop's pending
// events.

// Installs both for the rest of the program.
void InstallPlatformHooks();
