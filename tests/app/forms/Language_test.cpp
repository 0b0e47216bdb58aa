// Languages in the main window: the one start-up chooses, what applying one
// does to captions, fonts and texts, and the switches by the box and by the
// window message from outside.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QTabBar>

#include "app/core/WindowMessages.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

// Every test starts with a player on F that is marked in use. Language files and the remembered
// choice are written per test.
class Languages : public testing::Test {
 protected:
  Languages() {
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
  }
  // Stores the index as LAST_LANGUAGE in Lumivox.ini in the temp folder, the remembered choice
  // that start-up reads when ActiveLanguage is ALL. The folder is made first so that the file can
  // be written there.
  void RememberLanguage(int index) {
    std::filesystem::create_directories(app_.TempHost());
    sim::WriteHostFile(app_.TempHost() + "/Lumivox.ini", "[LANGUAGE]\r\nLAST_LANGUAGE=" + std::to_string(index) + "\r\n");
  }
  // Three languages; each names itself in the main window's FWB caption and
  // in the text of OP_NODEV.
  void WriteThreeLanguages() {
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      app_.WriteProgramFile(std::string(name) + ".MLF", std::string("[MERIDANEFORM]\r\nFWB=") + name +
                                                             "\r\n[MERIDANEFORM_STR]\r\nOP_NODEV=" + name + "\r\n");
    }
  }
  // Posts the language-switch window message with the given lParam, then handles events for 200 ms
  // so that the handler has run before the caller checks the result.
  static void Post1029(TMeridaneForm& form, std::intptr_t lParam) {
    platform::postMessage(form.Window(), kWmSwitchLanguage, 0, lParam);
    apptest::ProcessEventsFor(200);
  }

  AppMachine app_;
};

// Columns: the ActiveLanguage product value, the remembered index, and whether English.MLF and
// German.MLF exist; then the expected current index, box selection, box visibility and FWB
// caption. Only an exact "ALL" with files shows the box and takes the remembered index (1 gives
// German; -1 gives none and the design caption "FW Update"). Lower-case "all" and "" load nothing.
// "english" loads English at index 0 with the box hidden and unselected. Without files even "ALL"
// loads nothing.
TEST_F(Languages, StartUpLoadsTheOneTheRegistryAndSettingsChoose) {
  struct Row {
    const char* activeLanguage;
    int lastLanguage;
    bool files;
    int current;
    int selection;
    bool boxVisible;
    const char* fwb;
  };
  const Row rows[] = {
      {"ALL", 1, true, 1, 1, true, "German"},
      {"ALL", -1, true, -1, -1, true, "FW Update"},
      {"all", 1, true, -1, -1, false, "FW Update"},
      {"english", 1, true, 0, -1, false, "English"},
      {"", 1, true, -1, -1, false, "FW Update"},
      {"ALL", 1, false, -1, -1, false, "FW Update"},
  };
  for (const Row& row : rows) {
    // Each row rewrites or removes both files, so the state of the files never carries over from
    // the previous row.
    for (const char* name : {"English", "German"}) {
      const std::string file = app_.programHost() + "/" + name + ".MLF";
      if (row.files) {
        // These files use bare \n line ends, while the other tests use \r\n; both are expected to
        // load.
        app_.WriteProgramFile(std::string(name) + ".MLF", std::string("[MERIDANEFORM]\nFWB=") + name + "\n");
      } else {
        std::filesystem::remove(file);
      }
    }
    app_.SetProductValue("ActiveLanguage", row.activeLanguage);
    RememberLanguage(row.lastLanguage);
    // Each row builds and tears down its own window run, so start-up is repeated from scratch for
    // every combination.
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    const TMeridaneForm& form = *run.form;
    // Every expectation is tagged with the row's ActiveLanguage value, so a failure names its row.
    EXPECT_EQ(run.session.Languages()->Current(), row.current) << row.activeLanguage;
    EXPECT_EQ(form.cbxSelectLanguage->currentIndex(), row.selection) << row.activeLanguage;
    EXPECT_EQ(form.cbxSelectLanguage->isVisibleTo(run.form.get()), row.boxVisible) << row.activeLanguage;
    EXPECT_EQ(form.FWB->text().toStdString(), row.fwb) << row.activeLanguage;
  }
}

// FWB appears twice and the later value, "second", wins. "fwb" in another case sets nothing. An
// entry for an edit box leaves its text empty. FONT_DESCRIPTION gives size 15 and, with STYLE=1,
// bold in the named family. That font goes only to the widgets of the first list, while the second
// list keeps the desktop point size.
TEST_F(Languages, ALanguageSetsCaptionsByExactNameAndItsFontOnTheKindsThatShowIt) {
  app_.WriteProgramFile("Mine.MLF",
                        "[FONT_DESCRIPTION]\r\nNAME=DejaVu Serif\r\nSIZE=15\r\nSTYLE=1\r\n"
                        "[MERIDANEFORM]\r\nFWB=first\r\nFWB=second\r\nfwb=other case\r\n"
                        "TransferTabSheet=Copying\r\nSub1About=About it\r\nGroupBox1=Contacts\r\n"
                        "ColRemoveCheckBox=Delete too\r\nTransferFindPriFNEdit=not a caption\r\n");
  app_.SetProductValue("ActiveLanguage", "Mine");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  EXPECT_EQ(form.FWB->text().toStdString(), "second");
  EXPECT_EQ(form.FormPageControl->tabText(0).toStdString(), "Copying");
  EXPECT_EQ(form.Sub1About->text().toStdString(), "About it");
  EXPECT_EQ(form.PIMTabSheet->GroupBox1->title().toStdString(), "Contacts");
  EXPECT_EQ(form.MyColTabSheet->ColRemoveCheckBox->text().toStdString(), "Delete too");
  EXPECT_EQ(form.TransferTabSheet->TransferFindPriFNEdit->text().toStdString(), "");

  const int desktopSize = QApplication::font().pointSize();
  // Guards the font checks: if the desktop size were 15 already, they would pass without the
  // language's font.
  ASSERT_NE(desktopSize, 15);
  for (QWidget* shown : std::initializer_list<QWidget*>{form.FWB, form.MyColTabSheet->SortLabel,
                                                        form.MyColTabSheet->SortView, form.PIMTabSheet->GroupBox1,
                                                        form.FormPageControl->tabBar(),
                                                        form.TextEditTabSheet->rdText,
                                                        form.TextEditTabSheet->tbtnNew}) {
    EXPECT_EQ(shown->font().pointSize(), 15) << shown->objectName().toStdString();
    EXPECT_TRUE(shown->font().bold()) << shown->objectName().toStdString();
    EXPECT_EQ(shown->font().family().toStdString(), "DejaVu Serif");
  }
  for (QWidget* plain : std::initializer_list<QWidget*>{
           form.TransferTabSheet->TransferFindPriFNEdit, form.MyColTabSheet->SortStrings,
           form.PIMTabSheet->lvCards, form.TextEditTabSheet->cbxFontSize, form.PIMTabSheet->lbxSummary,
           form.TransferTabSheet->TransferDevMusicListBox}) {
    EXPECT_EQ(plain->font().pointSize(), desktopSize) << plain->objectName().toStdString();
  }
}

// Alpha sets a size-19 font, a caption and three texts; Beta sets only MSG_DISK_FULL. Switching to
// Beta must first restore the design and the built-in texts and then apply Beta. The result is the
// design FWB caption, the desktop font size, the built-in rebuild caption and offline text, Beta's
// disk-full text, and the default "Title" header.
TEST_F(Languages, ChoosingAnotherStartsFromTheDesignAndTheBuiltInTexts) {
  app_.WriteProgramFile("Alpha.MLF",
                        "[FONT_DESCRIPTION]\nSIZE=19\n[MERIDANEFORM]\nFWB=Alpha\n"
                        "[MERIDANEFORM_STR]\nOP_NODEV=Alpha gone\nSyncBNrm=Alpha rebuild\nSS_TITLE=Alpha title\n");
  app_.WriteProgramFile("Beta.MLF", "[MERIDANEFORM_STR]\nMSG_DISK_FULL=Beta full\n");
  app_.SetProductValue("ActiveLanguage", "ALL");
  // With ALL, remembered index 0 makes Alpha, the first file, the starting language.
  RememberLanguage(0);
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  ASSERT_EQ(form.FWB->text().toStdString(), "Alpha");
  ASSERT_EQ(form.SyncB->text().toStdString(), "Alpha rebuild");
  ASSERT_EQ(form.FWB->font().pointSize(), 19);
  // Marking the text editor modified checks that a language switch leaves the document's modified
  // state alone (expected true afterwards).
  form.TextEditTabSheet->rdText->document()->setModified(true);

  form.cbxSelectLanguage->setCurrentIndex(1);
  form.cbxSelectLanguageChange();
  EXPECT_EQ(run.session.Languages()->Current(), 1);
  EXPECT_EQ(form.FWB->text().toStdString(), "FW Update");
  EXPECT_EQ(form.FWB->font().pointSize(), QApplication::font().pointSize());
  EXPECT_EQ(form.SyncB->text().toStdString(), "Rebuild Database");
  EXPECT_EQ(run.session.Text("OP_NODEV"), "Vudi Dor is offline,Goodbye!!");
  EXPECT_EQ(run.session.Text("MSG_DISK_FULL"), "Beta full");
  EXPECT_EQ(form.MyColTabSheet->SortSongs.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            "Title");
  EXPECT_TRUE(form.TextEditTabSheet->rdText->document()->isModified());
  // The box choice is stored in the settings at once, before any close.
  EXPECT_EQ(run.session.Settings()->LanguageIndex, 1);

  // A file that cannot be read shows the design and the built-in texts too.
  app_.WriteProgramFile("Beta.MLF", "[FONT_DESCRIPTION]\nSIZE=big\n[MERIDANEFORM]\nFWB=Beta\n");
  // Going back to Alpha first makes the return to Beta a change away from a fully loaded language,
  // not from the previous Beta state.
  form.cbxSelectLanguage->setCurrentIndex(0);
  form.cbxSelectLanguageChange();
  ASSERT_EQ(form.FWB->text().toStdString(), "Alpha");
  form.cbxSelectLanguage->setCurrentIndex(1);
  form.cbxSelectLanguageChange();
  EXPECT_EQ(run.session.Languages()->Current(), -1);
  EXPECT_EQ(form.FWB->text().toStdString(), "FW Update");
  EXPECT_EQ(form.SyncB->text().toStdString(), "Rebuild Database");

  form.TextEditTabSheet->rdText->document()->setModified(false);
  ASSERT_TRUE(run.Close());
  // Closing writes the remembered index as 1, the last choice in the box, even though that file
  // could not be read.
  EXPECT_NE(sim::ReadHostFile(app_.TempHost() + "/Lumivox.ini").find("LAST_LANGUAGE=1\r\n"), std::string::npos);
}

// With no ActiveLanguage value, start-up loads nothing (Current -1). A message whose lParam is not
// kLanguageSwitchKey changes nothing. With the key, the language goes from none or the first one
// to the last (index 2, Gamma) and from the last one back to the first: -1 to 2, then 0, then 2.
// The message also applies the captions and texts of Gamma.
TEST_F(Languages, TheOutsideMessageSwitchesToTheLastAndBack) {
  WriteThreeLanguages();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  const TMLManager& languages = *run.session.Languages();
  Post1029(form, 0x55AB);
  EXPECT_EQ(languages.Current(), -1);
  const int expected[] = {2, 0, 2};
  for (const int current : expected) {
    Post1029(form, kLanguageSwitchKey);
    EXPECT_EQ(languages.Current(), current);
  }
  EXPECT_EQ(form.FWB->text().toStdString(), "Gamma");
  EXPECT_EQ(run.session.Text("OP_NODEV"), "Gamma");
}

// When ALL and the remembered index 1 chose Beta through the box settings, the switch message
// leaves Beta in place instead of moving to the last language.
TEST_F(Languages, TheBoxesChoiceOutlastsTheOutsideMessage) {
  WriteThreeLanguages();
  app_.SetProductValue("ActiveLanguage", "ALL");
  RememberLanguage(1);
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  Post1029(*run.form, kLanguageSwitchKey);
  EXPECT_EQ(run.session.Languages()->Current(), 1);
  EXPECT_EQ(run.form->FWB->text().toStdString(), "Beta");
}

// A file-op worker is only created and put in its slot, never resumed. Holding the slot alone
// disables the box, and both the message and a box change are ignored while it is held.
TEST_F(Languages, StayWhileAWorkerHoldsItsSlot) {
  WriteThreeLanguages();
  app_.SetProductValue("ActiveLanguage", "ALL");
  RememberLanguage(0);
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  ASSERT_TRUE(form.cbxSelectLanguage->isEnabled());

  const std::vector<std::string> sources = {"F:\\*.MP3"};
  run.session.Workers().FileOp.Put(TFileOpThread::Create(form.Window(), sources, nullptr, 1, false));
  EXPECT_FALSE(form.cbxSelectLanguage->isEnabled());
  Post1029(form, kLanguageSwitchKey);
  // The box index is moved to 1 while the box is disabled. After Free, cbxSelectLanguageChange
  // applies that stored selection, so Beta appears.
  form.cbxSelectLanguage->setCurrentIndex(1);
  form.cbxSelectLanguageChange();
  EXPECT_EQ(run.session.Languages()->Current(), 0);
  EXPECT_EQ(form.FWB->text().toStdString(), "Alpha");

  // Freeing the slot enables the box again without any other call.
  run.session.Workers().FileOp.Free();
  EXPECT_TRUE(form.cbxSelectLanguage->isEnabled());
  form.cbxSelectLanguageChange();
  EXPECT_EQ(form.FWB->text().toStdString(), "Beta");
}

// TransferDirLabel shows the last folder, which is data and not a caption. Beta names the label as
// if it were a caption, yet choosing Beta and then Alpha with the mouse must leave the folder path
// in place.
TEST_F(Languages, ChosenInTheBoxLeaveTheTextsThatShowDataAlone) {
  app_.machine().addDrive('D', "DATA", false);
  std::filesystem::create_directories(app_.machine().hostPath('D', "Music"));
  // The second names the label as if it were a caption.
  app_.WriteProgramFile("Alpha.MLF", "[MERIDANEFORM]\r\nFWB=Alpha\r\n");
  app_.WriteProgramFile("Beta.MLF", "[MERIDANEFORM]\r\nFWB=Beta\r\nTransferDirLabel=Beta folder\r\n");
  app_.SetProductValue("ActiveLanguage", "ALL");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  // The last folder is set after start-up; the ASSERT below confirms the label shows it before any
  // switch.
  run.session.LastFolder() = "D:\\Music\\";
  TMeridaneForm& form = *run.form;
  form.show();
  const QLabel& folder = *form.TransferTabSheet->TransferDirLabel;
  ASSERT_EQ(folder.text().toStdString(), "D:\\Music\\");
  // Index 1 is the Beta file that names the label, and index 0 is Alpha that does not; both
  // choices are made through ChooseWithMouse, which reports failure as false.
  for (const int language : {1, 0}) {
    ASSERT_TRUE(apptest::ChooseWithMouse(*form.cbxSelectLanguage, language)) << language;
    ASSERT_EQ(run.session.Languages()->Current(), language);
    EXPECT_EQ(folder.text().toStdString(), "D:\\Music\\") << language;
  }
}

// The shipped German file is loaded. The player's voice recordings tab must read
// "Sprachaufnahmen", and so must one root of the category tree, while no root may read "Sprache".
TEST_F(Languages, OursInGermanCallsTheVoiceRecordingsSoBesideTheLanguageBox) {
  app_.WriteProgramFile("German.MLF", sim::ReadHostFile(LUMIVOX_LANGUAGES "/German.MLF"));
  app_.SetProductValue("ActiveLanguage", "German");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  form.show();
  // The My Collections tab is made current before its category roots are read.
  form.FormPageControl->setCurrentWidget(form.MyColTabSheet);
  const QTabWidget& player = *form.TransferTabSheet->TransferDevPageControl;
  EXPECT_EQ(player.tabText(player.indexOf(form.TransferTabSheet->TransferDevVocTabSheet)).toStdString(),
            "Sprachaufnahmen");
  const QTreeWidget& categories = *form.MyColTabSheet->SortView;
  QStringList roots;
  // Collects the first-column text of every top-level item of the category tree, so the join in
  // the messages lists them all.
  for (int i = 0; i < categories.topLevelItemCount(); ++i) roots << categories.topLevelItem(i)->text(0);
  EXPECT_TRUE(roots.contains("Sprachaufnahmen")) << roots.join(", ").toStdString();
  EXPECT_FALSE(roots.contains("Sprache")) << roots.join(", ").toStdString();
}

}  // namespace
