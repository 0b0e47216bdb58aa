// The keyboard's way through the windows: Tab takes the focus through each
// form in the order of its layout, top to bottom and left to right, and the
// main window's row of buttons below its pages last.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/dialogs/AboutWin.h"
#include "app/forms/dialogs/FormCalendarEdit.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "app/forms/dialogs/Id3Form.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/LstNameForm.h"
#include "player/device/DeviceProfile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;
using apptest::TabStops;
using Names = std::vector<std::string>;

// The round of stops beginning at the one named (the window's first focus
// depends on what it shows first).
Names From(Names stops, const std::string& first) {
  const auto start = std::find(stops.begin(), stops.end(), first);
  if (start != stops.end()) std::rotate(stops.begin(), start, stops.end());
  return stops;
}

Names Joined(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

class TabOrder : public testing::Test {
 protected:
  // A player with contacts, events and notes; the language box shows.
  TabOrder() {
    sim::ProfileOptions profile;
    profile.flags = kProfilePim | kProfileYearField;
    app_.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
    for (const char* name : {"English", "German"}) app_.WriteProgramFile(std::string(name) + ".MLF", "");
    app_.SetProductValue("ActiveLanguage", "ALL");
    EXPECT_EQ(run_.Start(), TStartupState::Running);
  }
  TMeridaneForm& Form() { return *run_.form; }

  AppMachine app_;
  MainWindowRun run_;
};

TEST_F(TabOrder, GoesThroughEachPageOfTheMainWindowThenItsButtons) {
  const Names buttons = {"FWB", "StartPB", "SyncB", "cbxSelectLanguage", "OkB"};
  struct Row {
    QWidget* page;
    Names stops;
  };
  const Row rows[] = {
      {Form().TransferTabSheet,
       {"FormPageControl", "TransferDriveComboBox", "TransferDirectoryListBox", "TransferFileListBox",
        "TransferFileFilterBox", "TransferFindPriFNEdit", "TransferFindExtFNFilterComboBox", "TransferFindCheckBox",
        "TransferFindB", "TransferSendToPlayerB", "TransferBackToPcB", "ckbAddToCollection",
        "TransferDevPageControl", "TransferDevMusicListBox"}},
      // The command buttons that are off until a song is chosen take no focus.
      {Form().MyColTabSheet,
       {"FormPageControl", "SortView", "SortStrings", "SortSearchB", "LstView", "ColStrings", "LstAddB",
        "ColRemoveCheckBox"}},
      {Form().PIMTabSheet,
       {"FormPageControl", "lvCards", "btnNewCard", "btnEditCard", "btnDeleteCard", "btnImportCard",
        "btnExprotVcard", "MonthCalendar1", "lbxSummary", "btnNewCalendar", "btnEditCalendar", "btnDelCalendar",
        "btnImportCalendar", "btnExportCalendar", "btnSync"}},
      // Delete and Export work on the note chosen in the tree, Save and the
      // clipboard on an open note: off here.
      {Form().TextEditTabSheet,
       {"FormPageControl", "tbtnNew", "tbtnImport", "cbxFontType", "cbxFontSize", "tvText", "rdText"}},
  };
  for (const Row& row : rows) {
    Form().FormPageControl->setCurrentWidget(row.page);
    EXPECT_EQ(From(TabStops(Form()), "FormPageControl"), Joined(row.stops, buttons))
        << row.page->objectName().toStdString();
  }
}

TEST_F(TabOrder, GoesThroughEachDialogAsItIsLaidOut) {
  Form().hide();
  TId3Info tags;
  bool ok = false;
  auto calendar = std::make_unique<TFormCalendarEdit>(&Form());
  calendar->PrepareNew();
  auto card = std::make_unique<TFormCardEdit>(&Form());
  card->PrepareNew();
  auto lists = std::make_unique<TListsForm>(&Form(), *Form().MyColTabSheet);
  lists->FormShow();
  const std::unique_ptr<QWidget> dialogs[] = {
      std::make_unique<TAboutWin>(&Form()),
      std::move(calendar),
      std::move(card),
      std::make_unique<TId3Form>(&Form(), tags, true, true, &ok),
      std::make_unique<TImprotSourceForm>(&Form(), false),
      std::move(lists),
      std::make_unique<TLstNameForm>(&Form(), *run_.session.Device()->GetDbM()->GetCollectionList(), "Mine"),
  };
  // Buttons that are off until the dialog is filled in take no focus.
  const Names stops[] = {
      {"AboutMemo", "OkB"},
      {"edtSummary", "edtLocation", "dtpStartDate", "dtpStartTime", "dtpEndDate", "dtpEndTime", "memDescription",
       "btnOK", "btnCancel"},
      {"tsCardEdt", "edtFormatedN", "edtFamilyN", "edtGivenN", "edtAdditionalN", "edtNamePrefix", "edtNameSuffix",
       "btnOK", "btnCancel"},
      {"TitleEdit", "ArtistEdit", "AlbumEdit", "GenreEdit", "YearMaskEdit", "CancelB"},
      {"rbFromFile", "btnOK", "btnCancel"},
      {"LstView", "NewB", "CancelB", "StopB"},
      {"LstNameEdit", "btnOk", "btnCancel"},
  };
  for (std::size_t i = 0; i < std::size(dialogs); ++i) {
    QWidget& dialog = *dialogs[i];
    EXPECT_EQ(From(TabStops(dialog), stops[i].front()), stops[i]) << dialog.objectName().toStdString();
    dialog.hide();
  }
}

}  // namespace
