#pragma once
// The application's message boxes: every platform::messageBox of the
// program (player code and forms alike) shows a QMessageBox over the active
// window, on the GUI thread whichever thread asked. The box has the buttons
// and icon of its type, its default button, and Escape answers Cancel (OK
// on a box with OK alone). Texts are ANSI and shown through the code page.

// Installs the handler for the rest of the program.
void InstallMessageBoxes();
