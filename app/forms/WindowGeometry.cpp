/*
 * Places top-level windows. Each axis is centred on its own through CenteredStart, over a form's
 * frame or over the screen's free area. A window's first size is clipped to that area less one
 * title bar; a window without a screen keeps the size it asked for.
 */
#include "app/forms/WindowGeometry.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

int CenteredStart(int formStart, int formExtent, int controlExtent) {
  if (controlExtent >= formExtent) return formStart;
  // A form at 100 of width 800 and a control of width 301 give 100 + 499 / 2 = 349.
  return formStart + (formExtent - controlExtent) / 2;
}

void CenterOverForm(const QWidget* form, QWidget& control) {
  const QRect bounds = form != nullptr ? form->frameGeometry() : control.screen()->availableGeometry();
  const QRect frame = control.frameGeometry();
  control.move(CenteredStart(bounds.left(), bounds.width(), frame.width()),
               CenteredStart(bounds.top(), bounds.height(), frame.height()));
}

QSize FittedToScreen(const QWidget& window, QSize wanted) {
  const QScreen* const screen = window.screen();
  if (screen == nullptr) return wanted;
  const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return wanted.boundedTo(screen->availableGeometry().size() - QSize(0, titleBar));
}
