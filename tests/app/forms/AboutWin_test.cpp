// The information window: its gradient, its lines, and how the main window
// opens it (Help, About and the hidden Ctrl+Shift+F1 report).
#include "app/forms/dialogs/AboutWin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "tests/app/support/AppMachine.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

// Width 5 at step 3: column 0 is white. Columns 1 and 2 lower the two low bytes by 1, and columns
// 3 and 4 lower them by 2. The high byte stays at FF.
TEST(AboutWinGradient, FadesFromWhiteByTheStepAfterEachEvenColumn) {
  const std::vector<std::uint32_t> row = TAboutWin::GradientRow(5, 3);
  EXPECT_EQ(row, (std::vector<std::uint32_t>{0xFFFFFF, 0xFFFEFE, 0xFFFEFE, 0xFFFDFD, 0xFFFDFD}));
}

// Across 1600 columns, every channel of every step either keeps its value or falls from one column
// to the next.
TEST(AboutWinGradient, AWideRowNeverBrightens) {
  for (int step = 0; step < static_cast<int>(TAboutWin::kSteps.size()); ++step) {
    const std::vector<std::uint32_t> row = TAboutWin::GradientRow(1600, step);
    for (std::size_t x = 1; x < row.size(); ++x) {
      for (const int shift : {0, 8, 16}) {
        ASSERT_LE((row[x] >> shift) & 0xFF, (row[x - 1] >> shift) & 0xFF) << "step " << step << " column " << x;
      }
    }
    // By operator precedence this is row.back() & (kSteps[step] * 0xFF).
    EXPECT_EQ(row.back() & TAboutWin::kSteps[step] * 0xFF, 0u) << step;  // the step's channels reached 0
  }
}

TEST(AboutWin, PaintsTheDrawnStepAndShowsTheGivenLines) {
  TAboutWin about(nullptr);
  // Fixing the drawn step makes the painted picture predictable.
  about.RandomStep = [] { return 6; };
  const QImage picture = about.grab().toImage();
  const std::vector<std::uint32_t> row = TAboutWin::GradientRow(about.width(), 6);
  for (const int x : {0, 1, 100, about.width() - 1}) {
    const std::uint32_t colour = row[x];
    // A gradient word keeps red in its low byte and blue in its high byte, so the channels are
    // taken apart in reverse for qRgb.
    EXPECT_EQ(picture.pixel(x, 1), qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)) << x;
  }

  const QString design = about.AboutMemo->toPlainText();
  // A null list leaves the text set at design time in place.
  about.SetLines(nullptr);
  EXPECT_EQ(about.AboutMemo->toPlainText(), design);
  const std::vector<std::string> lines = {"one", "", "three"};
  about.SetLines(&lines);
  // The lines are joined with newlines, and the empty middle line is kept.
  EXPECT_EQ(about.AboutMemo->toPlainText().toStdString(), "one\n\nthree");
  about.OkBClick();
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(AboutWin, IsAFixedDialogWithNothingToMinimiseOrMaximise) {
  TAboutWin about(nullptr);
  const Qt::WindowFlags flags = about.windowFlags();
  // Without the customize hint the window manager is given every button.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint) || flags.testFlag(Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
}

class InformationWindow : public testing::Test {
 protected:
  // The dialog hook records the memo text of each information window and accepts it at once, so no
  // window waits for input.
  InformationWindow() {
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
    run_.prompts.onDialog = [this](QDialog& dialog) {
      shown_.push_back(dialog.findChild<QPlainTextEdit*>("AboutMemo")->toPlainText().toStdString());
      return int(QDialog::Accepted);
    };
  }
  // Key presses only reach an active window. The ASSERT inside this void helper only leaves the
  // helper.
  void ShowActive() {
    run_.form->show();
    run_.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run_.form.get()));
  }

  AppMachine app_;
  MainWindowRun run_;
  std::vector<std::string> shown_;  // the memo text of each window shown
};

TEST_F(InformationWindow, OpensWithItsDesignTextFromTheMenu) {
  ASSERT_EQ(run_.Start(), TStartupState::Running);
  run_.form->Sub1About->trigger();
  ASSERT_EQ(run_.prompts.asked, (std::vector<std::string>{"AboutWin"}));
  EXPECT_EQ(shown_[0].substr(0, 7), "Lumivox");
}

TEST_F(InformationWindow, TheHiddenKeyShowsTheDeviceReportWhateverHasTheFocus) {
  ASSERT_EQ(run_.Start(), TStartupState::Running);
  ShowActive();
  QLineEdit* const edit = run_.form->TransferTabSheet->TransferFindPriFNEdit;
  edit->setFocus();
  // Ctrl+F1 and Ctrl+Alt+Shift+F1, sent by key or passed straight to FormKeyDown, must open
  // nothing.
  QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  run_.form->FormKeyDown(Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(run_.prompts.asked.empty());
  // Only exactly Ctrl+Shift+F1 opens the report, here from a line edit that has the focus.
  QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(run_.prompts.asked, (std::vector<std::string>{"AboutWin"}));
  // The 39 bytes cover the 30-byte heading line and a version line with an empty value.
  EXPECT_EQ(shown_[0].substr(0, 39), "==== Corvane Information ====\nversion:\n");  // the tests carry no version
  // A fresh player has no records in its database.
  EXPECT_NE(shown_[0].find("\nGDB Record Count:0\n"), std::string::npos);
}

}  // namespace
