// What a user sees of the main window: a language box that says what it is
// for before anything is chosen, progress bars that say which is which, and
// every control within a screen of 800x600 in each language we ship.
#include <gtest/gtest.h>

#include <QToolButton>

#include "player/device/DeviceProfile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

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

  AppMachine app_;
  MainWindowRun run_;
};

TEST_F(WindowLook, TheLanguageBoxSaysWhatItChoosesBeforeAnythingIsChosen) {
  const QComboBox& box = *Form().cbxSelectLanguage;
  EXPECT_TRUE(box.isVisibleTo(&Form()));
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.placeholderText().toStdString(), "Choose a language");
  EXPECT_EQ(box.accessibleName().toStdString(), "Language of Lumivox");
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
  for (const int language : {0, 1}) {
    ASSERT_TRUE(apptest::ChooseWithMouse(*form.cbxSelectLanguage, language));
    const std::string name = form.cbxSelectLanguage->currentText().toStdString();
    EXPECT_LE(form.width(), 800) << name;
    form.FormPageControl->setCurrentWidget(form.TransferTabSheet);
    const QLineEdit& findName = *transfers.TransferFindPriFNEdit;
    EXPECT_GE(findName.width(), findName.fontMetrics().averageCharWidth() * 16) << name;
    form.FormPageControl->setCurrentWidget(form.TextEditTabSheet);
    EXPECT_TRUE(notes.cbxFontType->isVisible() && notes.cbxFontSize->isVisible()) << name;
    EXPECT_TRUE(hidden == nullptr || !hidden->isVisible()) << name << ": tool buttons behind the tool bar's arrow";
  }
}

}  // namespace
