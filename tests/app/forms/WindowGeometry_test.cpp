/*
 * Checks the window placement helpers: CenteredStart's arithmetic on one axis, CenterOverForm over
 * another window or, given no form, over the screen's free area, and FittedToScreen's trimming of
 * a first size to the screen.
 */
#include "app/forms/WindowGeometry.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

TEST(WindowGeometry, CentresEachAxisRoundingTowardZero) {
  struct Row {
    int formStart, formExtent, controlExtent, start;
  };
  // Worked: 100 + (400 - 101) / 2 = 100 + 149 = 249, and -10 + (20 - 5) / 2 = -10 + 7 = -3; a
  // control as large as the form, or larger, starts at the form's start.
  const Row rows[] = {
      {100, 400, 101, 249},  // the half rounds toward zero
      {50, 300, 51, 174},
      {100, 400, 400, 100},  // not smaller: the form's start
      {100, 400, 500, 100},
      {-10, 20, 5, -3},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CenteredStart(row.formStart, row.formExtent, row.controlExtent), row.start);
  }
}

TEST(WindowGeometry, PlacesAWindowOverAnotherOrTheScreen) {
  QWidget form;
  form.setGeometry(100, 80, 600, 400);
  QWidget dialog;
  dialog.resize(200, 100);
  CenterOverForm(&form, dialog);
  EXPECT_EQ(dialog.frameGeometry().center(), form.frameGeometry().center());

  CenterOverForm(nullptr, dialog);
  const QRect screen = dialog.screen()->availableGeometry();
  EXPECT_EQ(dialog.frameGeometry().left(), CenteredStart(screen.left(), screen.width(), dialog.frameGeometry().width()));
  EXPECT_EQ(dialog.frameGeometry().top(), CenteredStart(screen.top(), screen.height(), dialog.frameGeometry().height()));
}

TEST(WindowGeometry, AFirstSizeStaysWithinTheScreen) {
  QWidget window;
  const QSize available = window.screen()->availableGeometry().size();
  const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_EQ(FittedToScreen(window, QSize(300, 200)), QSize(300, 200)) << "a size that fits is kept";
  // Twice the free area is cut back to its width, and to its height less one title bar.
  const QSize fitted = FittedToScreen(window, available * 2);
  EXPECT_EQ(fitted, QSize(available.width(), available.height() - titleBar));
  EXPECT_EQ(FittedToScreen(window, QSize(100, available.height())), QSize(100, available.height() - titleBar))
      << "each side on its own";
}

}  // namespace
