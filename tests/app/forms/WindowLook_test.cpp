// What a user meets in the windows on a first start: Tab takes the focus
// through each form in the order of its layout, top to bottom and left to
// right (the main window's row of buttons below its pages last); everything
// that shows no text of its own has a name in the user's words for screen
// readers and the accessibility bus; the language box says what it is for
// before anything is chosen, the progress bars which is which; and every
// control fits a screen of 800x600 in each language we ship.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/forms/dialogs/AboutWin.h"
#include "app/forms/dialogs/FormCalendarEdit.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "app/forms/dialogs/Id3Form.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/LstNameForm.h"
#include "player/device/DeviceProfile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;
using apptest::TabStops;
using Names = std::vector<std::string>;

// The kinds of component that show no caption of their own: lists, trees,
// edit boxes, choosers of values, the calendar, progress bars, pictures.
bool ShowsNoTextOfItsOwn(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return !label->pixmap().isNull();
  return qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
         qobject_cast<const QLineEdit*>(&widget) != nullptr || qobject_cast<const QComboBox*>(&widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
         qobject_cast<const QTextEdit*>(&widget) != nullptr || qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QProgressBar*>(&widget) != nullptr ||
         qobject_cast<const QCalendarWidget*>(&widget) != nullptr;
}

// A label of the window names the widget (its buddy), as the bus tells it.
bool HasLabel(const QWidget& window, const QWidget& widget) {
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->buddy() == &widget && !label->text().isEmpty()) return true;
  }
  return false;
}

Names Joined(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

class WindowLook : public testing::Test {
 protected:
  // A first start on a player with contacts, events and notes, with our
  // language files: the box shows and nothing is chosen.
  WindowLook() {
    sim::ProfileOptions profile;
    profile.flags = kProfilePim | kProfileYearField;
    app_.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
    for (const char* name : {"English.MLF", "German.MLF"}) {
      app_.WriteProgramFile(name, sim::ReadHostFile(std::string(LUMIVOX_LANGUAGES "/") + name));
    }
    app_.SetProductValue("ActiveLanguage", "ALL");
    EXPECT_EQ(run_.Start(), TStartupState::Running);
  }
  TMeridaneForm& Form() { return *run_.form; }
  // Every dialog of the window, made as its command makes it, ready for input.
  std::vector<std::unique_ptr<QWidget>> Dialogs() {
    auto calendar = std::make_unique<TFormCalendarEdit>(&Form());
    calendar->PrepareNew();
    auto card = std::make_unique<TFormCardEdit>(&Form());
    card->PrepareNew();
    auto lists = std::make_unique<TListsForm>(&Form(), *Form().MyColTabSheet);
    lists->FormShow();
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.push_back(std::make_unique<TAboutWin>(&Form()));
    dialogs.push_back(std::move(calendar));
    dialogs.push_back(std::move(card));
    dialogs.push_back(std::make_unique<TId3Form>(&Form(), tags_, true, true, &ok_));
    dialogs.push_back(std::make_unique<TImprotSourceForm>(&Form(), false));
    dialogs.push_back(std::move(lists));
    dialogs.push_back(
        std::make_unique<TLstNameForm>(&Form(), *run_.session.Device()->GetDbM()->GetCollectionList(), "Mine"));
    return dialogs;
  }

  AppMachine app_;
  MainWindowRun run_;
  TId3Info tags_;
  bool ok_ = false;
};

TEST_F(WindowLook, TabGoesThroughEachPageOfTheMainWindowThenItsButtons) {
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
    EXPECT_EQ(TabStops(Form(), "FormPageControl"), Joined(row.stops, buttons))
        << row.page->objectName().toStdString();
  }
}

TEST_F(WindowLook, TabGoesThroughEachDialogAsItIsLaidOut) {
  Form().hide();
  const std::vector<std::unique_ptr<QWidget>> dialogs = Dialogs();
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
  ASSERT_EQ(dialogs.size(), std::size(stops));
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    QWidget& dialog = *dialogs[i];
    EXPECT_EQ(TabStops(dialog, stops[i].front()), stops[i]) << dialog.objectName().toStdString();
    dialog.hide();
  }
}

TEST_F(WindowLook, TabGoesThroughEachPageOfTheContactEditor) {
  Form().hide();
  TFormCardEdit card(&Form());
  card.PrepareNew();
  const Names buttons = {"btnOK", "btnCancel"};
  const Names pages[] = {
      {"tsCardEdt", "edtFormatedN", "edtFamilyN", "edtGivenN", "edtAdditionalN", "edtNamePrefix", "edtNameSuffix"},
      {"tsCardEdt", "cbxSelectAddr", "ckbAdrDOM", "ckbAdrINTL", "ckbAdrPOSTAL", "ckbAdrPARCEL", "ckbAdrHOME",
       "ckbAdrWORK", "edtAdrPostOffice", "edtAdrExtended", "edtAdrStreet", "edtAdrLocality", "edtAdrRegion",
       "edtAdrPostalCode", "edtAdrCountry"},
      {"tsCardEdt", "cbxSelectTelphone", "ckbTelPREF", "ckbTelWORK", "ckbTelHOME", "ckbTelVOICE", "ckbTelMSG",
       "ckbTelFAX", "ckbTelCELL", "ckbTelPAGER", "ckbTelBBS", "ckbTelMODEM", "ckbTelISDN", "ckbTelCAR",
       "ckbTelVIDEO", "edtTelNumber", "cbxSelectMail", "ckbMailAOL", "ckbMailAppleLink", "ckbMailATTMail",
       "ckbMailCIS", "ckbMailEWorld", "ckbMailIBMMail", "ckbMailMCIMail", "ckbMailPowerShare", "ckbMailTLX",
       "ckbMailPRODIGY", "ckbMailX400", "ckbMailINTERNET", "edtMailAddress"},
      {"tsCardEdt", "edtTitle", "edtBusiness", "edtOrgName", "edtOrgUnit", "edtUrl"},
  };
  for (int page = 0; page < static_cast<int>(std::size(pages)); ++page) {
    card.show();
    QTest::mouseClick(card.tsCardEdt, Qt::LeftButton, Qt::NoModifier, card.tsCardEdt->tabRect(page).center());
    ASSERT_EQ(card.tsCardEdt->currentIndex(), page);
    EXPECT_EQ(TabStops(card, "tsCardEdt"), Joined(pages[page], buttons)) << page;
  }
}

TEST_F(WindowLook, EveryComponentWithoutTextOfItsOwnHasANameInTheUsersWords) {
  std::vector<std::unique_ptr<QWidget>> forms = Dialogs();
  std::vector<QWidget*> windows = {&Form()};
  for (const std::unique_ptr<QWidget>& dialog : forms) windows.push_back(dialog.get());
  for (QWidget* window : windows) {
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
      if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_") || !ShowsNoTextOfItsOwn(*widget)) {
        continue;
      }
      EXPECT_TRUE(!widget->accessibleName().isEmpty() || HasLabel(*window, *widget))
          << window->objectName().toStdString() << " " << widget->objectName().toStdString();
    }
  }
}

TEST_F(WindowLook, TheLanguageBoxSaysWhatItChoosesBeforeAnythingIsChosen) {
  const QComboBox& box = *Form().cbxSelectLanguage;
  EXPECT_TRUE(box.isVisibleTo(&Form()));
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.placeholderText().toStdString(), "Choose a language");
  EXPECT_EQ(box.accessibleName().toStdString(), "Language of Lumivox");
  EXPECT_EQ(box.accessibleDescription().toStdString(), "Chooses the language of Lumivox");
}

TEST_F(WindowLook, TheTransfersProgressBarsSayWhichIsTheWholeJobAndWhichTheFile) {
  const TTransferTab& tab = *Form().TransferTabSheet;
  for (const auto& [bar, name] : {std::pair{tab.TransferTotalProgressBar, "Progress of the whole job"},
                                  std::pair{tab.TransferTrackProgressBar, "Progress of the current file"}}) {
    EXPECT_EQ(bar->accessibleName().toStdString(), name);
    EXPECT_EQ(bar->toolTip().toStdString(), name);
  }
}

TEST_F(WindowLook, EveryControlFitsAScreenOf800By600InEachLanguage) {
  TMeridaneForm& form = Form();
  form.resize(800, 600);
  form.show();
  const TTransferTab& transfers = *form.TransferTabSheet;
  const TTextEditTab& notes = *form.TextEditTabSheet;
  const auto* const hidden = notes.ToolBar1->findChild<QToolButton*>("qt_toolbar_ext_button");
  // The tab is seen before a language is chosen.
  form.FormPageControl->setCurrentWidget(form.TextEditTabSheet);
  for (const int language : {1, 0}) {
    ASSERT_TRUE(apptest::ChooseWithMouse(*form.cbxSelectLanguage, language));
    const std::string name = form.cbxSelectLanguage->currentText().toStdString();
    EXPECT_LE(form.width(), 800) << name;
    form.FormPageControl->setCurrentWidget(form.TransferTabSheet);
    const QLineEdit& findName = *transfers.TransferFindPriFNEdit;
    EXPECT_GE(findName.width(), findName.fontMetrics().averageCharWidth() * 16) << name;
    form.FormPageControl->setCurrentWidget(form.TextEditTabSheet);
    // The tool bar lays its buttons out again on the events the new captions post.
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] {
      return notes.cbxFontType->isVisible() && notes.cbxFontSize->isVisible() && (hidden == nullptr || !hidden->isVisible());
    })) << name << ": font boxes or tool buttons behind the tool bar's arrow";
  }
}

}  // namespace
