#pragma once
// Placing a window over another: a dialog over the main window, the main
// window over the screen; a window's first size within its screen.
#include <QSize>

class QWidget;

// One axis: the control's new start, centred over the form's extent (the
// half rounded toward zero); a control not smaller than the form starts
// where the form does.
int CenteredStart(int formStart, int formExtent, int controlExtent);

// Moves the control (a top-level window) to the centre of the form's frame,
// or of the screen it is on when there is no form.
void CenterOverForm(const QWidget* form, QWidget& control);

// The wanted size of a top-level window, no larger than the available area
// of the screen it is on, a title bar of the style's height left for the
// window manager's frame (not known before the first show).
QSize FittedToScreen(const QWidget& window, QSize wanted);
