#pragma once
// Placing a window over another: a dialog over the main window, the main
// window over the screen.
class QWidget;

// One axis: the control's new start, centred over the form's extent (the
// half rounded toward zero); a control not smaller than the form starts
// where the form does.
int CenteredStart(int formStart, int formExtent, int controlExtent);

// Moves the control (a top-level window) to the centre of the form's frame,
// or of the screen it is on when there is no form.
void CenterOverForm(const QWidget* form, QWidget& control);
