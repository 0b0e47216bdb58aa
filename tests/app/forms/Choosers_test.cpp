// The desktop's file choosers as the commands run them: the folder they open
// on, and the question before a file is replaced, asked only where one is.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/forms/Prompts.h"
#include "player/device/DeviceProfile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/TransferSteps.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;

// The desktop's chooser, run where the prompt seam runs one. Once it is up
// its folder is read and its Save or Open pressed, on the file given or the
// name the command proposed; a question it asks then is read and answered
// No, which leaves the chooser up: it is then cancelled. A chooser that
// opens outside the machine's folder is cancelled at once, so that nothing
// is written there.
class DesktopChooser {
 public:
  explicit DesktopChooser(std::string machineFolder) : machineFolder_(std::move(machineFolder)) {}

  bool Execute(TFileChooser& chooser, const std::string& hostFile = {}) {
    folders.clear();
    question.clear();
    bool pressed = false;
    QTimer chooserUp;
    QObject::connect(&chooserUp, &QTimer::timeout, [&] {
      auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      if (pressed) return dialog->reject();
      pressed = true;
      folders.push_back(dialog->directory().absolutePath().toStdString());
      if (folders.back().rfind(machineFolder_, 0) != 0) return dialog->reject();
      if (!hostFile.empty()) dialog->selectFile(QString::fromStdString(hostFile));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    // Pressing Save runs the question inside the chooser's timer: another one answers it.
    QTimer questionUp;
    QObject::connect(&questionUp, &QTimer::timeout, [&] {
      if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text().toStdString();
        box->reject();
      }
    });
    chooserUp.start(10);
    questionUp.start(10);
    return TQtPrompts().Execute(chooser);
  }

  // The folder each run opened on (host paths).
  std::vector<std::string> folders;
  std::string question;

 private:
  std::string machineFolder_;
};

class Choosers : public testing::Test {
 protected:
  Choosers() {
    sim::ProfileOptions profile;
    profile.flags = kProfilePim;
    app_.machine().addPlayer('F', profile);
    app_.machine().addDrive('D', "DATA", false);
    run_.prompts.onChooser = [this](TFileChooser& chooser) { return desktop_.Execute(chooser, chosen_); };
  }
  // Starts on the player in use with the Transfers tab on the folder.
  TMeridaneForm& Start(const std::string& transfersFolder) {
    sim::MakePlayerInUse('F');
    EXPECT_EQ(run_.Start(), TStartupState::Running);
    run_.session.LastFolder() = transfersFolder;
    run_.form->show();
    return *run_.form;
  }
  std::string PcHost(const std::string& relative) {
    return fs::path(app_.machine().hostPath('D', relative)).lexically_normal().string();
  }
  void WritePcFile(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(PcHost(relative)).parent_path());
    sim::WriteHostFile(PcHost(relative), bytes);
  }

  AppMachine app_;
  MainWindowRun run_;
  DesktopChooser desktop_{app_.machine().dir()};
  // The file the user picks in the chooser (host path); none: its proposal.
  std::string chosen_;
};

TEST_F(Choosers, BackToPcOpensOnTheTransfersFolderAndAsksNothingAsItReplacesNothing) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "x.mp3");
  WritePcFile("Out/x.mp3", "the PC's own");
  TTransferTab& tab = *Start("D:\\Out\\").TransferTabSheet;
  apptest::SelectEntries(*tab.TransferDevMusicListBox, {"F:\\MYMUSIC\\ZQ\\x.mp3"});
  QTest::mouseClick(tab.TransferBackToPcB, Qt::LeftButton);
  ASSERT_TRUE(apptest::WaitForFileOp(run_.session));
  EXPECT_EQ(desktop_.folders, std::vector<std::string>{PcHost("Out")});
  EXPECT_EQ(desktop_.question, "");
  EXPECT_EQ(sim::ReadHostFile(PcHost("Out/x.mp3")), "the PC's own");
  EXPECT_TRUE(sim::ReadHostFile(PcHost("Out/x_0.mp3")) == sim::ReadHostFile(app_.machine().hostPath('F', "MYMUSIC/ZQ/x.mp3")))
      << "the copy is under the free name";
}

TEST_F(Choosers, OpenOnTheTransfersFolderThenWhereTheUserLastChose) {
  WritePcFile("Firmware/readme.txt", "not an image");
  TMeridaneForm& form = Start("D:\\");
  chosen_ = PcHost("Firmware/readme.txt");
  QTest::mouseClick(form.FWB, Qt::LeftButton);
  ASSERT_EQ(desktop_.folders, std::vector<std::string>{app_.machine().hostRoot('D')});
  chosen_.clear();
  QTest::mouseClick(form.FWB, Qt::LeftButton);
  EXPECT_EQ(desktop_.folders, std::vector<std::string>{PcHost("Firmware")});
}

TEST_F(Choosers, AnExportAsksBeforeItReplacesAFile) {
  const fs::path contactFolder = app_.machine().hostPath('F', "MYMUSIC\\PIM\\VCARD");
  fs::create_directories(contactFolder);
  sim::WriteHostFile(contactFolder / "AL.VCF", "BEGIN:VCARD\r\nFN:Al Adams\r\nEND:VCARD\r\n");
  WritePcFile("Out/al.vcf", "the PC's own");
  TMeridaneForm& form = Start("D:\\Out\\");
  TPimTab& tab = *form.PIMTabSheet;
  form.FormPageControl->setCurrentWidget(&tab);
  QTreeWidget& contacts = *tab.lvCards;
  ASSERT_EQ(contacts.topLevelItemCount(), 1);
  QTest::mouseClick(contacts.viewport(), Qt::LeftButton, Qt::NoModifier,
                    contacts.visualItemRect(contacts.topLevelItem(0)).center());
  chosen_ = PcHost("Out/al.vcf");
  QTest::mouseClick(tab.btnExprotVcard, Qt::LeftButton);
  EXPECT_NE(desktop_.question.find("already exists"), std::string::npos) << desktop_.question;
  EXPECT_EQ(sim::ReadHostFile(PcHost("Out/al.vcf")), "the PC's own");
}

}  // namespace
