// The contact edit dialog on ".vcf" files of a simulated drive: what it
// shows, what it saves (read back by Debian's python3-vobject), and the
// boxes it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/MLManager.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "platform/FileSystem.h"
#include "tests/app/support/RecordedBoxes.h"
#include "tests/support/DebianPython.h"
#include "tests/support/SimPlayer.h"

namespace {

// Each test gets its own simulated machine with drive D and an empty VCARD folder on it; boxes_
// holds the message boxes the tests check afterwards.
class CardEdit : public testing::Test {
 protected:
  CardEdit() {
    machine_.addDrive('D');
    // The folder has to exist before Write runs, because an ofstream does not create missing
    // parent folders.
    std::filesystem::create_directories(machine_.hostPath('D', "VCARD"));
  }

  // Writes a file into D:\VCARD and returns its Windows path.
  std::string Write(const std::string& name, const std::string& bytes) {
    // The file is opened in binary mode so the CRLF line ends in the test strings reach the file
    // unchanged. The temporary stream closes at the end of the statement, so the bytes are on disk
    // before the dialog reads them.
    std::ofstream(machine_.hostPath('D', "VCARD\\" + name), std::ios::binary) << bytes;
    return "D:\\VCARD\\" + name;
  }
  // Returns the whole file byte for byte, CRLFs included, so it can be compared exactly with an
  // expected card.
  std::string Read(const std::string& name) const {
    std::ifstream file(machine_.hostPath('D', "VCARD\\" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  // Gives the host path, which is the form the Python reader needs.
  std::string Host(const std::string& name) const { return machine_.hostPath('D', "VCARD\\" + name); }

  template <class Widget>
  static Widget* Find(TFormCardEdit& dialog, const char* name) {
    // The widget is looked up by object name. If it is missing, the failure names it, but nullptr
    // is still returned to the caller.
    Widget* const widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  sim::Machine machine_;
  apptest::RecordedBoxes boxes_;
};

// Collects the item texts in order, so a whole combo can be compared in one EXPECT_EQ.
std::vector<QString> ComboTexts(const QComboBox* combo) {
  std::vector<QString> texts;
  for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
  return texts;
}

// The address combo has three slots that share one set of edits and check boxes. Changing the
// index must store what is shown into the slot being left and fill the edits from the new one.
TEST_F(CardEdit, KeepsAnAddressEditedBeforeAnotherIsShown) {
  const std::string file = Write("one.vcf", "BEGIN:VCARD\r\nFN:Ann\r\nADR;HOME:;;Main St;Town;;;\r\nEND:VCARD\r\n");
  TFormCardEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  // The file's only address goes into slot 0, and slots 1 and 2 start empty.
  EXPECT_EQ(ComboTexts(dialog.cbxSelectAddr), (std::vector<QString>{"Address1", "Address2", "Address3"}));
  QLineEdit* const street = Find<QLineEdit>(dialog, "edtAdrStreet");
  EXPECT_EQ(street->text(), "Main St");
  EXPECT_TRUE(Find<QCheckBox>(dialog, "ckbAdrHOME")->isChecked());
  // Loading a file does not count as a change.
  EXPECT_FALSE(dialog.Changed);

  street->setText("High St");
  // Slot 1 was empty in the file, so the street edit and the HOME box must clear when it is shown.
  dialog.cbxSelectAddr->setCurrentIndex(1);
  EXPECT_EQ(street->text(), "");
  EXPECT_FALSE(Find<QCheckBox>(dialog, "ckbAdrHOME")->isChecked());
  street->setText("Second St");
  Find<QCheckBox>(dialog, "ckbAdrWORK")->click();
  // Going back to slot 0 must bring back its edited street and its HOME flag only. The WORK flag
  // clicked on slot 1 must not follow.
  dialog.cbxSelectAddr->setCurrentIndex(0);
  EXPECT_EQ(street->text(), "High St");
  EXPECT_TRUE(Find<QCheckBox>(dialog, "ckbAdrHOME")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "ckbAdrWORK")->isChecked());
  EXPECT_TRUE(dialog.Changed);

  // A successful save clears Changed.
  ASSERT_TRUE(dialog.SaveToFile(file));
  EXPECT_FALSE(dialog.Changed);
  // The third address, the three telephones and e-mail addresses, title,
  // role, organisation and URL are empty and written as empty lines.
  std::string emptyLines;
  // The eleven empty lines are 1 address, 3 telephones, 3 e-mails, and title, role, organisation
  // and URL.
  for (int i = 0; i < 11; ++i) emptyLines += "\r\n";
  // FN comes first and an empty N is added. Each ADR is written with eight fields, where the
  // loaded one had seven.
  EXPECT_EQ(Read("one.vcf"), "BEGIN:VCARD\r\nFN:Ann\r\nN:;;;;\r\nADR;HOME:;;High St;Town;;;;\r\n"
                             "ADR;WORK:;;Second St;;;;;\r\n" + emptyLines + "END:VCARD\r\n");
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Each check box stands for the flag of its own name, whatever its place in
// the dialog: saved, it gives its parameter word (the player's own
// spellings VIODEO, EWORD and MCMAILE included), and loaded, it is the only
// box checked.
TEST_F(CardEdit, EachCheckBoxGivesTheTypeOfItsName) {
  // Nothing can be checked without the vobject module, so the test depends on it.
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // property is the name vobject gives the line, in lower case. valueEdit is the edit that must be
  // filled for that line to be written.
  struct Group {
    const char* property;
    const char* valueEdit;
    const std::vector<std::pair<const char*, const char*>> boxes;  // name, parameter word
  };
  const Group groups[] = {
      {"adr", "edtAdrStreet",
       {{"ckbAdrDOM", "DOM"}, {"ckbAdrINTL", "INTL"}, {"ckbAdrPOSTAL", "POSTAL"}, {"ckbAdrPARCEL", "PARCEL"},
        {"ckbAdrHOME", "HOME"}, {"ckbAdrWORK", "WORK"}}},
      {"tel", "edtTelNumber",
       {{"ckbTelPREF", "PREF"}, {"ckbTelWORK", "WORK"}, {"ckbTelHOME", "HOME"}, {"ckbTelVOICE", "VOICE"},
        {"ckbTelMSG", "MSG"}, {"ckbTelFAX", "FAX"}, {"ckbTelCELL", "CELL"}, {"ckbTelPAGER", "PAGER"},
        {"ckbTelBBS", "BBS"}, {"ckbTelMODEM", "MODEM"}, {"ckbTelISDN", "ISDN"}, {"ckbTelCAR", "CAR"},
        {"ckbTelVIDEO", "VIODEO"}}},
      {"email", "edtMailAddress",
       {{"ckbMailAOL", "AOL"}, {"ckbMailAppleLink", "APPLELINK"}, {"ckbMailATTMail", "ATTMAIL"},
        {"ckbMailCIS", "CIS"}, {"ckbMailEWorld", "EWORD"}, {"ckbMailIBMMail", "IBMMAIL"},
        {"ckbMailMCIMail", "MCMAILE"}, {"ckbMailPowerShare", "POWERSHARE"}, {"ckbMailTLX", "TLX"},
        {"ckbMailPRODIGY", "PRODIGY"}, {"ckbMailX400", "X400"}, {"ckbMailINTERNET", "INTERNET"}}},
  };
  // The files are collected so that one Python run reads them all. Their order matches the order
  // of the expected lines.
  std::vector<std::string> files;
  std::string expected;
  for (const Group& group : groups) {
    for (const auto& [name, word] : group.boxes) {
      // Each box gets a fresh dialog and its own file, so each card carries exactly one flag.
      TFormCardEdit dialog(nullptr);
      dialog.PrepareNew();
      dialog.edtFormatedN->setText("Ann");
      // A value is needed because an empty entry is written as an empty line, with no parameters,
      // as the first test shows.
      Find<QLineEdit>(dialog, group.valueEdit)->setText("x");
      Find<QCheckBox>(dialog, name)->click();
      const std::string file = std::string(name) + ".vcf";
      ASSERT_TRUE(dialog.SaveToFile("D:\\VCARD\\" + file));
      files.push_back(Host(file));
      // Each card holds one line of its property, so there is one expected output line per file,
      // in the same order.
      expected += std::string(group.property) + " " + word + "\n";

      TFormCardEdit loaded(nullptr);
      loaded.LoadFromFile("D:\\VCARD\\" + file);
      // Every check box of the loaded dialog is checked, in all three groups. Only the clicked one
      // may be set, so ckbAdrWORK and ckbTelWORK, for example, stay apart.
      for (QCheckBox* box : loaded.findChildren<QCheckBox*>()) {
        EXPECT_EQ(box->isChecked(), box->objectName() == name) << name << " loaded, " << box->objectName().toStdString();
      }
    }
  }
  // The script prints bare parameters (singletonparams) together with TYPE= values, so either way
  // of writing the flag gives the same word.
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
for path in sys.argv[1:]:
    card = vobject.readOne(open(path, newline="").read())
    for name in ("adr", "tel", "email"):
        for line in card.contents.get(name, []):
            print(name, " ".join(line.singletonparams + line.params.get("TYPE", [])))
)",
                                           files);
  // The test stops here if the script returned no output.
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, expected);
}

// OK with only a family name shows the box and does not accept. After a formatted name is entered,
// OK accepts without asking again.
TEST_F(CardEdit, AsksForAFormattedNameBeforeClosing) {
  TFormCardEdit dialog(nullptr);
  dialog.PrepareNew();
  dialog.edtFamilyN->setText("Doe");
  dialog.btnOK->click();
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Please enter a formatted name for this contact"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  dialog.edtFormatedN->setText("John Doe");
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // A single box in all shows that the second OK asked nothing.
  EXPECT_EQ(boxes_.Shown().size(), 1u);
}

// Without FN the formatted name shown is the codec's display name, family
// name first; saved, it becomes the contact's FN.
TEST_F(CardEdit, ShowsTheDisplayNameOfAContactWithoutFormattedName) {
  const std::string file = Write("doe.vcf", "BEGIN:VCARD\r\nN:Doe;John\r\nTEL;WORK;VOICE:123\r\nEND:VCARD\r\n");
  TFormCardEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  // Family name then given name, joined by a space.
  EXPECT_EQ(dialog.edtFormatedN->text(), "Doe John");
  EXPECT_EQ(dialog.edtFamilyN->text(), "Doe");
  EXPECT_EQ(dialog.edtGivenN->text(), "John");
  EXPECT_EQ(dialog.edtTelNumber->text(), "123");
  ASSERT_TRUE(dialog.SaveToFile(file));
  const std::string saved = Read("doe.vcf");
  // The 41 bytes are 13 for BEGIN:VCARD\r\n, 13 for FN:Doe John\r\n and 15 for N:Doe;John;;;\r\n.
  EXPECT_EQ(saved.substr(0, 41), "BEGIN:VCARD\r\nFN:Doe John\r\nN:Doe;John;;;\r\n");
  // The telephone keeps its parameters. Only its presence is checked, not its place in the file.
  EXPECT_NE(saved.find("\r\nTEL;WORK;VOICE:123\r\n"), std::string::npos);
}

TEST_F(CardEdit, ShowsWhyAFileCannotBeLoaded) {
  struct Row {
    const char* file;
    const char* box;
  };
  Write("note.vcf", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  // A card file holding another kind of object and a file that does not exist each give their own
  // box.
  const Row rows[] = {{"D:\\VCARD\\note.vcf", "Unknow format!!"}, {"D:\\VCARD\\missing.vcf", "Opening fail!!!"}};
  for (const Row& row : rows) {
    // A box recorder per row makes Texts hold only that row's boxes.
    apptest::RecordedBoxes boxes;
    TFormCardEdit dialog(nullptr);
    dialog.LoadFromFile(row.file);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{row.box});
    // After a failed load the name group stays disabled.
    EXPECT_FALSE(dialog.gbxName->isEnabled()) << row.file;
    // Nothing was loaded: OK has nothing to ask.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.Shown().size(), 1u);
  }
}

// The read-only attribute makes the save fail.
TEST_F(CardEdit, KeepsTheFileAndTheChangeWhenSavingFails) {
  const std::string old = "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n";
  const std::string file = Write("ann.vcf", old);
  ASSERT_TRUE(platform::setFileAttributes(file, platform::kAttrReadOnly));
  TFormCardEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  dialog.edtFormatedN->setText("Anne");
  EXPECT_FALSE(dialog.SaveToFile(file));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Saving fail!!!"});
  // Changed stays set, so the edit is still marked unsaved.
  EXPECT_TRUE(dialog.Changed);
  EXPECT_EQ(Read("ann.vcf"), old);
}

// The opener applies the language: captions by component name, texts into
// the table; the tab captions and combo entries follow when it is shown.
TEST_F(CardEdit, TakesItsCaptionsAndTextsFromTheLanguage) {
  std::filesystem::create_directories(machine_.hostPath('D', "LANG"));
  // The [FORMCARDEDIT] section renames components by object name. [FORMCARDEDIT_STR] fills the
  // dialog's string table.
  std::ofstream(machine_.hostPath('D', "LANG\\Deutsch.MLF"), std::ios::binary)
      << "[FORMCARDEDIT]\r\nbtnCancel=Abbrechen\r\nckbTelCAR=AUTO\r\n"
         "[FORMCARDEDIT_STR]\r\nTAB_IDENF=Name\r\nCOMBO_TEL=Telefon\r\nMSG_ENTER_FORMATTEDNAME=Bitte Namen eingeben\r\n";
  TMLManager languages("D:\\LANG");
  // Deutsch.MLF is the only file in the folder, and it is loaded as language 0.
  languages.LoadLanguage(0);
  TFormCardEdit dialog(nullptr);
  ApplyToForm(languages, dialog);
  languages.ApplyToMsgTable(dialog.Table);
  // FormShow is where the tab captions and combo entries are taken from the table.
  dialog.FormShow();
  EXPECT_EQ(dialog.btnCancel->text(), "Abbrechen");
  // TelephoneFlags[kTelCar] is the ckbTelCAR box, renamed through its component name.
  EXPECT_EQ(dialog.TelephoneFlags[kTelCar]->text(), "AUTO");
  EXPECT_EQ(dialog.tsCardEdt->tabText(0), "Name");
  // Tab 1 has no entry in the file, so it keeps its English caption.
  EXPECT_EQ(dialog.tsCardEdt->tabText(1), "Delivery");
  // COMBO_TEL gives the prefix, and the slot number is appended to it.
  EXPECT_EQ(ComboTexts(dialog.cbxSelectTelphone), (std::vector<QString>{"Telefon1", "Telefon2", "Telefon3"}));
  dialog.PrepareNew();
  dialog.btnOK->click();
  // The warning is taken from MSG_ENTER_FORMATTEDNAME in the table.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Bitte Namen eingeben"});
}

// The tab bar and the page stack are separate widgets. Choosing a tab must switch the stack to the
// page holding that tab's groups.
TEST_F(CardEdit, ShowsThePageOfTheTabChosen) {
  TFormCardEdit dialog(nullptr);
  EXPECT_EQ(dialog.nbCardEdt->currentIndex(), 0);
  dialog.tsCardEdt->setCurrentIndex(2);
  EXPECT_EQ(dialog.nbCardEdt->currentWidget(), dialog.gbxTelephone->parentWidget());
  // Telephones and e-mails share the page of tab 2.
  EXPECT_EQ(dialog.gbxMail->parentWidget(), dialog.gbxTelephone->parentWidget());
}

}  // namespace
