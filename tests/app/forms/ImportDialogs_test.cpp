// The import source and import list dialogs, run from the PIM tab with the
// real export component over the Outlook and address-book stand-ins: what is
// offered, what is exported into the player's folders and what the stores
// hold afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/forms/dialogs/ImportListForm.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "platform/FileSystem.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/PimContent.h"
#include "tests/app/support/RowRoom.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::FilesIn;
using apptest::MainWindowRun;
using apptest::Rows;
using apptest::SavedContacts;

// The player's DB folder in drive-letter form, for the platform file calls made directly by the
// tests.
constexpr const char* kDbFolder = "F:\\MYMUSIC\\DB\\";

TEST(ImportSource, OffersOutlookExpressForContactsOnly) {
  struct Row {
    bool events;
    const char* caption;
    std::vector<std::string> choices;
  };
  const Row rows[] = {
      {false, "Import vCard", {"From vCard File", "From Outlook", "From Outlook Express"}},
      {true, "Import vCalendar", {"From vCalendar File", "From Outlook"}},
  };
  for (const Row& row : rows) {
    // The dialog is built for contacts or for events. Outlook is preset, but FormShow resets the
    // choice to kFromFile.
    TImprotSourceForm dialog(nullptr, row.events);
    dialog.SetItemIndex(TImprotSourceForm::kFromOutlook);
    dialog.FormShow();
    EXPECT_EQ(dialog.windowTitle().toStdString(), row.caption);
    std::vector<std::string> choices;
    // Collects only the visible radio buttons, in findChildren order. Outlook Express appears only
    // in the contact row.
    for (const QRadioButton* choice : dialog.rdoSelImportSource->findChildren<QRadioButton*>()) {
      if (!choice->isHidden()) choices.push_back(choice->text().toStdString());
    }
    EXPECT_EQ(choices, row.choices);
    EXPECT_EQ(dialog.ItemIndex(), TImprotSourceForm::kFromFile);
  }
}

class ImportList : public testing::Test {
 protected:
  ImportList() {
    sim::ProfileOptions profile;
    profile.flags = 0x04;
    // Together with the two vCards already on the player, a limit of four contacts leaves room for
    // two imports.
    profile.contactLimit = 4;
    app_.machine().addPlayer('F', profile);
    fs::create_directories(CardHost(""));
    sim::WriteHostFile(CardHost("ZOE.VCF"), "BEGIN:VCARD\r\nFN:Zoe Zeta\r\nEND:VCARD\r\n");
    sim::WriteHostFile(CardHost("AL.VCF"), "BEGIN:VCARD\r\nFN:Al Adams\r\nEND:VCARD\r\n");
    // The returned string is kept so that one test can unregister this same server.
    ostrel_ = app_.machine().registerComServer(sim::BesideThisProgram("libOstrel.so"));
    app_.machine().registerComServer(sim::BesideThisProgram("libOutlookStandIn.so"));
    app_.machine().addBesideComServers(sim::BesideThisProgram("libablink.so"));
    app_.machine().outlookStore();
    app_.machine().addOutlookItem("Contacts/1.ini", {{"FullName", "Ann Lee"}});
    // The second contact's save fails with 0x80004005. The box shows it as -2147467259, the same
    // 32 bits read as signed (2147500037 − 4294967296).
    app_.machine().addOutlookItem("Contacts/2.ini", {{"FullName", "Bob Roe"}, {"SaveAsError", "0x80004005"}});
    app_.machine().addOutlookItem("Contacts/3.ini", {{"FullName", "Cy Dunn"}});
    app_.machine().addOutlookItem("Contacts/4.ini", {{"FullName", "Dee Fox"}});
  }
  ~ImportList() override {
    // The form is destroyed before the libraries are freed, so that no window still holds the
    // component.
    run_.form.reset();
    // The component reads the machine when it is loaded: the next test's is another.
    platform::com::freeUnusedLibraries();
  }

  void Start() {
    // Tests that change Outlook or the address book do it before calling Start.
    sim::MakePlayerInUse('F');
    ASSERT_EQ(run_.Start(), TStartupState::Running);
    tab_ = run_.form->PIMTabSheet;
  }
  std::string CardHost(const std::string& name) { return app_.machine().hostPath('F', "MYMUSIC\\PIM\\VCARD\\" + name); }
  std::string EventHost(const std::string& name) {
    return app_.machine().hostPath('F', "MYMUSIC\\PIM\\VCALENDAR\\" + name);
  }
  // Imports from the source with the rows checked ("All" when none are
  // named), pressing OK; the list's rows and whether "All" was usable.
  void RunImport(int source, const std::vector<int>& checked, bool events = false, bool all = false) {
    // Answers both dialogs. The source dialog gets the chosen source. The list dialog's rows and
    // the state of "All" are recorded, the rows are checked, and OK is pressed. Any third dialog
    // makes the reference dynamic_cast throw.
    run_.prompts.onDialog = [this, source, checked, all](QDialog& dialog) {
      if (auto* const choice = qobject_cast<TImprotSourceForm*>(&dialog)) {
        choice->SetItemIndex(source);
        return static_cast<int>(QDialog::Accepted);
      }
      auto& list = dynamic_cast<TImportListForm&>(dialog);
      listed_ = Rows(*list.lvImportList);
      allUsable_ = list.ckbAll->isEnabled();
      for (const int row : checked) list.lvImportList->topLevelItem(row)->setCheckState(0, Qt::Checked);
      if (all) {
        // The box is checked and its click handler is also called directly.
        list.ckbAll->setChecked(true);
        list.ckbAllClick();
      }
      list.btnOKClick();
      return list.result();
    };
    if (events) {
      tab_->btnImportCalendarClick();
    } else {
      tab_->btnImportCardClick();
    }
  }

  AppMachine app_;
  std::string ostrel_;
  MainWindowRun run_;
  TPimTab* tab_ = nullptr;
  std::vector<std::string> listed_;
  bool allUsable_ = false;
};

TEST_F(ImportList, ExportsTheCheckedRowsIntoTheContactFolderAndStore) {
  Start();
  // Rows 0 and 2 are Ann Lee and Cy Dunn. With Al and Zoe already there, that makes four contacts,
  // listed by name.
  RunImport(TImprotSourceForm::kFromOutlook, {0, 2});
  EXPECT_EQ(run_.prompts.asked, (std::vector<std::string>{"ImprotSourceForm", "ImportListForm"}));
  EXPECT_EQ(listed_, (std::vector<std::string>{"Ann Lee", "Bob Roe", "Cy Dunn", "Dee Fox"}));
  EXPECT_TRUE(allUsable_);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  const std::vector<std::string> contacts = {"Al Adams", "Ann Lee", "Cy Dunn", "Zoe Zeta"};
  EXPECT_EQ(SavedContacts(), contacts);
  EXPECT_EQ(Rows(*tab_->lvCards), contacts);
  EXPECT_EQ(FilesIn(CardHost("")).size(), 4u);
}

TEST_F(ImportList, TellsOfAnItemThatFailsAndOfAFullStore) {
  Start();
  // With "All", Bob Roe fails with its own box, and Ann Lee and Cy Dunn fill the store to four.
  // Dee Fox would be a fifth, so "over 4 records!" is shown.
  RunImport(TImprotSourceForm::kFromOutlook, {}, false, true);
  EXPECT_EQ(run_.boxes.Texts(), (std::vector<std::string>{"Failed to Import \"Bob Roe\"\r\nError Code:-2147467259",
                                                          "over 4 records!"}));
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Ann Lee", "Cy Dunn", "Zoe Zeta"}));
  EXPECT_EQ(FilesIn(CardHost("")).size(), 4u);
}

TEST_F(ImportList, NothingCheckedExportsNothingAndSavesTheStore) {
  Start();
  fs::remove(CardHost("ZOE.VCF"));
  // The package's attributes are set to archive only before the delete.
  platform::setFileAttributes(std::string(kDbFolder) + "VCARD.PKG", platform::kAttrArchive);
  ASSERT_TRUE(platform::deleteFile(std::string(kDbFolder) + "VCARD.PKG"));
  RunImport(TImprotSourceForm::kFromOutlook, {});
  EXPECT_EQ(FilesIn(CardHost("")), std::vector<std::string>{"AL.VCF"});
  // The saved contacts still name Zoe Zeta, although AL.VCF is the only card left in the folder.
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Zoe Zeta"}));
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

TEST_F(ImportList, WithoutOutlookTheListIsEmptyAndAllIsOff) {
  // Making the Outlook store fail to be created leaves the list empty and "All" disabled, shows
  // one box, and leaves the store unchanged.
  app_.machine().setOutlookStoreValue("create", "fail");
  Start();
  RunImport(TImprotSourceForm::kFromOutlook, {});
  EXPECT_EQ(listed_, std::vector<std::string>{});
  EXPECT_FALSE(allUsable_);
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"Unable to use the Outlook module"});
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Zoe Zeta"}));
}

TEST_F(ImportList, ImportsOutlookExpressEntries) {
  app_.machine().setAddressBook(
      "[entry 1]\n0x3001001E=Mira Holloway\n0x3A08001E=+1 555 0140\n"
      "[entry 2]\n0x3001001E=Tobias Renn\n");
  Start();
  // With "All", both address-book entries are imported and no box is shown.
  RunImport(TImprotSourceForm::kFromOutlookExpress, {}, false, true);
  EXPECT_EQ(listed_, (std::vector<std::string>{"Mira Holloway", "Tobias Renn"}));
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Mira Holloway", "Tobias Renn", "Zoe Zeta"}));
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

TEST_F(ImportList, AnEventImportShowsTheDayAgain) {
  const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
  // The event is dated today, so it falls on the day the PIM tab shows: its summary goes from
  // empty to one line.
  app_.machine().addOutlookItem("Calendar/1.ini",
                                {{"Subject", "Lunch"}, {"Start", today + " 12:00:00"}, {"End", today + " 13:00:00"}});
  Start();
  EXPECT_EQ(tab_->lbxSummary->count(), 0);
  RunImport(TImprotSourceForm::kFromOutlook, {0}, true);
  EXPECT_EQ(listed_, std::vector<std::string>{"Lunch"});
  ASSERT_EQ(tab_->lbxSummary->count(), 1);
  EXPECT_EQ(tab_->lbxSummary->item(0)->text().toStdString(), "Lunch");
  EXPECT_EQ(FilesIn(EventHost("")).size(), 1u);
}

TEST_F(ImportList, AComponentThatCannotBeMadeIsReportedByTheWindow) {
  Start();
  // With the component unregistered, the real button is clicked. One box, captioned "Lumivox",
  // reports it, and the window stays enabled with the cards unchanged.
  ASSERT_EQ(platform::com::unregisterServer(ostrel_), platform::com::S_OK);
  run_.prompts.onDialog = [](QDialog& dialog) {
    dynamic_cast<TImprotSourceForm&>(dialog).SetItemIndex(TImprotSourceForm::kFromOutlook);
    return static_cast<int>(QDialog::Accepted);
  };
  tab_->btnImportCard->click();
  ASSERT_EQ(run_.boxes.Shown().size(), 1u);
  EXPECT_EQ(run_.boxes.Shown()[0].text, "Class not registered");
  EXPECT_EQ(run_.boxes.Shown()[0].caption, "Lumivox");
  EXPECT_TRUE(run_.form->isEnabled());
  EXPECT_EQ(Rows(*tab_->lvCards), (std::vector<std::string>{"Al Adams", "Zoe Zeta"}));
}

TEST_F(ImportList, RowsLeaveRoomForTheAccentsOverCapitals) {
  Start();
  bool roomy = false;
  run_.prompts.onDialog = [&roomy](QDialog& dialog) {
    if (auto* const choice = qobject_cast<TImprotSourceForm*>(&dialog)) {
      choice->SetItemIndex(TImprotSourceForm::kFromOutlook);
      return static_cast<int>(QDialog::Accepted);
    }
    QTreeWidget& list = *dynamic_cast<TImportListForm&>(dialog).lvImportList;
    // The dialog is shown so its rows have real geometry before the first row's height is
    // measured; it is then rejected.
    dialog.show();
    roomy = apptest::RowHoldsAccentedCapitals(list, list.model()->index(0, 0));
    return static_cast<int>(QDialog::Rejected);
  };
  tab_->btnImportCardClick();
  EXPECT_TRUE(roomy);
}

TEST_F(ImportList, TabGoesFromTheListToAllThenOkAndCancel) {
  Start();
  std::vector<std::string> stops;
  run_.prompts.onDialog = [&stops](QDialog& dialog) {
    if (auto* const choice = qobject_cast<TImprotSourceForm*>(&dialog)) {
      choice->SetItemIndex(TImprotSourceForm::kFromOutlook);
      return static_cast<int>(QDialog::Accepted);
    }
    // Follows the tab order from the list, through "All", then OK and Cancel; the dialog is then
    // rejected.
    stops = apptest::TabStops(dialog, "lvImportList");
    return static_cast<int>(QDialog::Rejected);
  };
  tab_->btnImportCardClick();
  EXPECT_EQ(stops, (std::vector<std::string>{"lvImportList", "ckbAll", "btnOK", "btnCancel"}));
}

}  // namespace
