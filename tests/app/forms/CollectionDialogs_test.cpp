// The list name dialog and the lists dialog on a simulated player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "app/core/AnsiText.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/LstNameForm.h"
#include "platform/MessageBox.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;
using apptest::PlayerReadBack;
using Names = std::vector<std::string>;

// Captions are converted with ToAnsi, so they compare as std::string.
Names Captions(const QTreeWidget& tree) {
  Names captions;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) captions.push_back(ToAnsi(tree.topLevelItem(i)->text(0)));
  return captions;
}

class CollectionDialogs : public testing::Test {
 protected:
  CollectionDialogs() {
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
    EXPECT_EQ(run_.Start(), TStartupState::Running);
  }
  TMyColTab& Tab() { return *run_.form->MyColTabSheet; }
  // The player's collection list, reached through the device's database manager.
  TZqLst& CollectionList() { return *run_.session.Device()->GetDbM()->GetCollectionList(); }

  AppMachine app_;
  MainWindowRun run_;
};

// "FM RECORDED" matches the existing "Fm Recorded" in all but letter case. The box asks OK or
// Cancel, and only OK accepts the name.
TEST_F(CollectionDialogs, ANameTakenInOtherLettersIsAcceptedOnlyByOk) {
  struct Row {
    int answer;
    bool accepted;
  };
  for (const Row row : {Row{platform::kIdCancel, false}, Row{platform::kIdOk, true}}) {
    TLstNameForm dialog(run_.form.get(), CollectionList(), "");
    dialog.FormShow();
    // OK stays disabled while the name is empty.
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    dialog.LstNameEdit->setText("FM RECORDED");
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    run_.boxes.SetRule([&row](const apptest::TShownBox&) { return row.answer; });
    dialog.btnOkClick();
    EXPECT_EQ(dialog.Accepted, row.accepted);
    EXPECT_EQ(dialog.result(), row.accepted ? QDialog::Accepted : QDialog::Rejected);
  }
  ASSERT_EQ(run_.boxes.Shown().size(), 2u);
  EXPECT_EQ(run_.boxes.Shown()[0].text, "The name has existed!!");
  EXPECT_EQ(run_.boxes.Shown()[0].caption, "Lumivox");
  // kMbDefButton2 makes the second button, Cancel, the default.
  EXPECT_EQ(run_.boxes.Shown()[0].type, platform::kMbOkCancel | platform::kMbDefButton2);
}

TEST_F(CollectionDialogs, ListsOffersOnlyUserCollectionsAndMakesNewOnes) {
  TListsForm dialog(run_.form.get(), Tab());
  dialog.FormShow();
  ASSERT_TRUE(apptest::ShowActive(dialog));
  // The list starts with the two fixed recording collections.
  EXPECT_EQ(Captions(*dialog.LstView), (Names{"Fm Recorded", "Recorded Songs"}));
  for (int position : {0, 1}) {
    dialog.LstView->setCurrentItem(dialog.LstView->topLevelItem(position));
    EXPECT_FALSE(dialog.OkB->isEnabled());
    EXPECT_EQ(dialog.SelectedPosition(), -1);
    // The fixed collections can neither be chosen nor renamed in place.
    EXPECT_FALSE(apptest::RenameInPlace(*dialog.LstView, *dialog.LstView->topLevelItem(position), "Mine"));
  }
  dialog.NewBClick();
  dialog.NewBClick();
  EXPECT_TRUE(dialog.OkB->isEnabled());
  // Two clicks on New add positions 2 and 3, and the newest one is selected.
  EXPECT_EQ(dialog.SelectedPosition(), 3);
  // A 70-character name is cut to 64.
  EXPECT_TRUE(apptest::RenameInPlace(*dialog.LstView, *dialog.LstView->topLevelItem(2), QString(70, 'z')));
  const Names expected = {"Fm Recorded", "Recorded Songs", std::string(64, 'z'), "New Collection"};
  EXPECT_EQ(Captions(*dialog.LstView), expected);
  EXPECT_EQ(Captions(*Tab().LstView), expected);
  // Closing writes the lists to the player, and PlayerReadBack reads them back from there.
  ASSERT_TRUE(run_.Close());
  PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(), expected);
}

// Each collection clicked with the mouse is the one "Ok" takes; the fixed
// recording collections are never taken.
TEST_F(CollectionDialogs, ListsTakesTheCollectionClickedWithTheMouse) {
  // The first user collection follows the two fixed ones, at position 2.
  ASSERT_EQ(Tab().AddCollection("Mine"), 2);
  TListsForm dialog(run_.form.get(), Tab());
  dialog.FormShow();
  ASSERT_TRUE(apptest::ShowActive(dialog));
  // The clicks go back and forth between positions, so each one must replace the previous choice.
  for (const int position : {2, 0, 2, 1, 2}) {
    apptest::ClickItem(*dialog.LstView, *dialog.LstView->topLevelItem(position));
    EXPECT_EQ(dialog.OkB->isEnabled(), position == 2) << position;
    EXPECT_EQ(dialog.SelectedPosition(), position == 2 ? 2 : -1) << position;
  }
  QTest::mouseClick(dialog.OkB, Qt::LeftButton);
  EXPECT_TRUE(dialog.Accepted);
  EXPECT_EQ(dialog.SelectedPosition(), 2);
}

TEST_F(CollectionDialogs, ListsEndsByOkNoCancelOrEscape) {
  struct Row {
    void (*press)(TListsForm&);
    bool accepted;
    bool stopped;
  };
  // OK accepts. Cancel neither accepts nor stops. Stop, Escape and closing the window all set
  // Stopped.
  const Row rows[] = {
      {[](TListsForm& form) { form.OkBClick(); }, true, false},
      {[](TListsForm& form) { form.CancelBClick(); }, false, false},
      {[](TListsForm& form) { form.StopBClick(); }, false, true},
      {[](TListsForm& form) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&form, &escape);
       },
       false, true},
      {[](TListsForm& form) { form.close(); }, false, true},
  };
  for (const Row& row : rows) {
    TListsForm dialog(run_.form.get(), Tab());
    dialog.FormShow();
    dialog.show();
    // Both flags are first set to the opposite of the expected result, so each row proves that its
    // press set them.
    dialog.Accepted = !row.accepted;
    dialog.Stopped = !row.stopped;
    row.press(dialog);
    EXPECT_EQ(dialog.Accepted, row.accepted);
    EXPECT_EQ(dialog.Stopped, row.stopped);
    EXPECT_FALSE(dialog.isVisible());
  }
}

}  // namespace
