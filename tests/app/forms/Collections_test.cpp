// The collection commands of the My Collections tab on a simulated player:
// new, rename, in-place rename and delete, read back from the player's files.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/core/AnsiText.h"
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

// The captions that a player made with default profile flags lists before any user collection. The
// expected lists below start with these two.
const std::string kFm = "Fm Recorded";
const std::string kRec = "Recorded Songs";

// Reads only the top-level items, column 0, and converts each back to ANSI bytes. This lets
// captions be compared with std::string names byte for byte, including the 64-byte cut names.
Names Captions(const QTreeWidget& tree) {
  Names captions;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) captions.push_back(ToAnsi(tree.topLevelItem(i)->text(0)));
  return captions;
}

// The name dialog answered with the name (ANSI), accepted by its "Ok".
void AnswerName(MainWindowRun& run, const std::string& name) {
  // Installs the one dialog handler on run.prompts, so each later AnswerName replaces it and every
  // name dialog gets the last name set. The name is captured by value so the handler can outlive
  // the caller's string. If any other dialog arrives, the reference dynamic_cast throws
  // std::bad_cast and fails the test.
  run.prompts.onDialog = [name](QDialog& dialog) {
    auto& form = dynamic_cast<TLstNameForm&>(dialog);
    form.LstNameEdit->setText(FromAnsi(name));
    form.btnOkClick();
    return form.result();
  };
}

// Only sets the tree's current item; tests that need the tab to react to it also call
// LstViewClick.
void Select(QTreeWidget& tree, int position) { tree.setCurrentItem(tree.topLevelItem(position)); }

class Collections : public testing::Test {
 protected:
  // Puts the simulated player on drive F with these profile values and marks it in use. It must
  // run before MainWindowRun::Start so that start-up finds the player.
  void AddPlayer(std::uint8_t flags = 0, std::uint16_t songLimit = 0) {
    sim::ProfileOptions profile;
    profile.flags = flags;
    profile.songLimit = songLimit;
    app_.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
  }

  AppMachine app_;
};

TEST_F(Collections, AreMadeRenamedAndDeletedInTheTreeAndOnThePlayer) {
  AddPlayer();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  EXPECT_EQ(Captions(*tab.LstView), (Names{kFm, kRec}));

  // This 70-byte name is added at position 2, after the two fixed collections. Its caption is
  // replaced by the in-place edit further on.
  AnswerName(run, std::string(70, 'x'));
  tab.LstAddBClick();
  AnswerName(run, "Road trip");
  tab.LstAddBClick();
  // Each new collection is selected. Positions count from 0, with the fixed ones at 0 and 1, so
  // the second addition is at 3.
  EXPECT_EQ(tab.SelectedCollectionPosition(), 3);
  AnswerName(run, "Beach");
  // The button renames the selected collection (position 3) through the name dialog, making it
  // "Beach".
  tab.LstRenameBClick();
  // The in-place edit of position 2 gives 70 'y' bytes; the caption and the stored name keep only
  // 64 of them.
  tab.LstViewEdited(2, QString(70, 'y'));
  EXPECT_EQ(Captions(*tab.LstView), (Names{kFm, kRec, std::string(64, 'y'), "Beach"}));

  Select(*tab.LstView, 2);
  tab.LstDelBClick();
  EXPECT_EQ(Captions(*tab.LstView), (Names{kFm, kRec, "Beach"}));
  // Three dialogs were asked for: two adds and the button rename. The in-place edit and the delete
  // asked nothing.
  EXPECT_EQ(run.prompts.asked, (Names{"LstNameForm", "LstNameForm", "LstNameForm"}));
  EXPECT_TRUE(run.boxes.Shown().empty());
  // The window is closed before PlayerReadBack opens the player's files, so every write the app
  // made is on them.
  ASSERT_TRUE(run.Close());

  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(player.CollectionNames(), (Names{kFm, kRec, "Beach"}));
  // A rename leaves the group's own name in MYCOL.LDD.
  ASSERT_EQ(player.Songs().GetList(TListKind::kMyCol)->GetGroupCount(), 3);
}

// Each flag value gets a fresh AppMachine and player instead of the fixture's AddPlayer. With
// flags 0 the two fixed collections sit at tree positions 0 and 1. With 0x22 the tree shows none
// of them (fixedShown is 0), yet the read-back still lists kFm and kRec first.
TEST_F(Collections, OnlyUserCollectionsCanBeRenamedOrDeleted) {
  // A user collection named like a fixed one is still the user's.
  for (const std::uint8_t flags : {0x00, 0x22}) {
    AppMachine app;
    sim::ProfileOptions profile;
    profile.flags = flags;
    app.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    TMyColTab& tab = *run.form->MyColTabSheet;
    // The user collection added here is named exactly like the second fixed one.
    AnswerName(run, kRec);
    // Every box is answered OK, so a box shown by a refused command cannot stall the test.
    run.boxes.SetRule([](const apptest::TShownBox&) { return platform::kIdOk; });
    tab.LstAddBClick();
    const int fixedShown = flags == 0 ? 2 : 0;
    // On each fixed collection, delete is disabled and no editor opens. Delete, rename and an
    // in-place edit are still sent; the final read-back shows they changed nothing, holding one
    // "Mine" and both fixed names.
    for (int position = 0; position < fixedShown; ++position) {
      Select(*tab.LstView, position);
      tab.LstViewClick();
      EXPECT_FALSE(tab.LstDelB->isEnabled());
      EXPECT_FALSE(tab.LstViewEditing(position));
      tab.LstDelBClick();
      tab.LstRenameBClick();
      tab.LstViewEdited(position, "Mine");
    }
    // The user collection comes right after the fixed ones shown: position 2 with flags 0,
    // position 0 with 0x22.
    Select(*tab.LstView, fixedShown);
    tab.LstViewClick();
    EXPECT_TRUE(tab.LstDelB->isEnabled());
    EXPECT_TRUE(tab.LstRenameB->isEnabled());
    EXPECT_TRUE(tab.LstViewEditing(fixedShown));
    tab.LstViewEdited(fixedShown, "Mine");
    ASSERT_TRUE(run.Close());
    PlayerReadBack player;
    // The flag value is streamed so that a failure tells which profile it came from.
    EXPECT_EQ(player.CollectionNames(), (Names{kFm, kRec, "Mine"})) << int(flags);
  }
}

TEST_F(Collections, KeepWholeCharactersOfADoubleByteName) {
  // The code page is set before the player is added and the app starts, so every ANSI conversion
  // uses it.
  app_.machine().setCodePage(932);
  AddPlayer();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  // Byte 64 is the lead byte of a double-byte character.
  const std::string name = std::string(63, 'a') + "\x82\xa0" + "bc";
  // The name has 63 'a' bytes, a two-byte character and "bc", 67 bytes in all. A 64-byte cut would
  // keep only the character's lead byte, so the whole character is dropped and the stored name is
  // 63 'a'.
  AnswerName(run, name);
  tab.LstAddBClick();
  AnswerName(run, "Second");
  tab.LstAddBClick();
  // 62 'b' bytes and two two-byte characters make 66 bytes. The first character fills bytes 63 and
  // 64; the second would cross the limit and is dropped, leaving 64 bytes. Position 3 holds
  // "Second".
  tab.LstViewEdited(3, FromAnsi(std::string(62, 'b') + "\x82\xa0" + "\x82\xa0"));
  ASSERT_TRUE(run.Close());
  PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(),
            (Names{kFm, kRec, std::string(63, 'a'), std::string(62, 'b') + "\x82\xa0"}));
}

TEST_F(Collections, StopAddingWhenThePlayerIsFull) {
  AddPlayer(0, 4);  // MyCol.lst holds at most four names
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  // The two fixed collections plus "One" and "Two" reach the limit of four. "Three" is refused
  // with one warning box and appears neither in the tree nor on the player.
  for (const char* name : {"One", "Two", "Three"}) {
    AnswerName(run, name);
    tab.LstAddBClick();
  }
  EXPECT_EQ(run.boxes.Texts(), Names{"Saving fail!!!"});
  EXPECT_EQ(run.boxes.Shown()[0].type, platform::kMbOk | platform::kMbIconWarning);
  EXPECT_EQ(Captions(*tab.LstView), (Names{kFm, kRec, "One", "Two"}));
  ASSERT_TRUE(run.Close());
  PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(), (Names{kFm, kRec, "One", "Two"}));
  EXPECT_EQ(player.Songs().GetList(TListKind::kMyCol)->GetGroupCount(), 4);
}

TEST_F(Collections, CommandsOnAGonePlayerOnlySayGoodbye) {
  using Command = void (*)(TMyColTab&);
  // Each command runs against its own fresh machine and window, so one command's goodbye cannot
  // affect the next.
  const Command commands[] = {
      [](TMyColTab& tab) { tab.LstAddBClick(); },
      [](TMyColTab& tab) { tab.LstDelBClick(); },
      [](TMyColTab& tab) { tab.LstRenameBClick(); },
      [](TMyColTab& tab) { tab.LstViewEdited(2, "Other"); },
  };
  for (const Command command : commands) {
    AppMachine app;
    app.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
    {
      MainWindowRun run;
      ASSERT_EQ(run.Start(), TStartupState::Running);
      TMyColTab& tab = *run.form->MyColTabSheet;
      // "Mine" lands at position 2 and is selected, so that delete, rename and edit each have a
      // user collection to act on.
      AnswerName(run, "Mine");
      tab.LstAddBClick();
      Select(*tab.LstView, 2);
      // The add's own name dialog is forgotten, so the empty check below covers only the command
      // run after the unplug.
      run.prompts.asked.clear();
      // The window is shown so that the check below proves the command hid it.
      run.form->show();
      app.machine().unplug('F');
      command(tab);
      EXPECT_EQ(run.boxes.Texts(), Names{"Vudi Dor is offline,Goodbye!!"});
      EXPECT_TRUE(run.prompts.asked.empty());
      EXPECT_FALSE(run.form->isVisible());
      // The player is plugged back inside the block. The closing brace then destroys the window
      // before PlayerReadBack reads the files, and those files still hold "Mine" untouched.
      app.machine().plugIn('F');
    }
    PlayerReadBack player;
    EXPECT_EQ(player.CollectionNames(), (Names{kFm, kRec, "Mine"}));
  }
}

// A caption typed in the tree is handled once the tree has closed its
// editor: a box inside the editor's commit would let its event loop delete
// the editor that the tree goes on with.
TEST_F(Collections, ACaptionTypedInPlaceIsHandledOnceTheEditorIsClosed) {
  AddPlayer();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  // AddCollection returns the new collection's position, 2, right after the fixed ones.
  ASSERT_EQ(tab.AddCollection("Mine"), 2);
  run.form->FormPageControl->setCurrentWidget(&tab);
  // The tab must be current and the window shown active for RenameInPlace to open a real editor in
  // the tree.
  ASSERT_TRUE(apptest::ShowActive(*run.form));
  std::vector<bool> editorOpen;
  // While any box is showing, this rule records whether the tree still has an open editor.
  run.boxes.SetRule([&](const apptest::TShownBox&) {
    editorOpen.push_back(apptest::OpenEditor(*tab.LstView) != nullptr);
    return platform::kIdOk;
  });

  // With the player present, the first in-place rename is saved and shows no box.
  apptest::RenameInPlace(*tab.LstView, *tab.LstView->topLevelItem(2), "Road");
  EXPECT_EQ(Captions(*tab.LstView), (Names{kFm, kRec, "Road"}));
  app_.machine().unplug('F');
  // With the player gone, this rename shows the goodbye box. The checks below require exactly one
  // box, shown after the editor had closed, and the name "Gone" never saved.
  apptest::RenameInPlace(*tab.LstView, *tab.LstView->topLevelItem(2), "Gone");
  EXPECT_EQ(run.boxes.Texts(), Names{"Vudi Dor is offline,Goodbye!!"});
  EXPECT_EQ(editorOpen, std::vector<bool>{false});
  EXPECT_FALSE(run.form->isVisible());
  app_.machine().plugIn('F');
  PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(), (Names{kFm, kRec, "Road"}));
}

}  // namespace
