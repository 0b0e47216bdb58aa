// The Text Edit tab on a simulated player: the note tree, opening, saving
// and the question about unsaved text, renaming, import, export and delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QTest>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/files/PlayerFile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;

// The player's text folder as the app addresses it; platform:: calls take this player-side form,
// while NoteHost gives the host path of the same folder.
constexpr const char* kTextFolder = "F:\\MYMUSIC\\TEXT\\";

// Each test gets a fresh simulated machine with player F and drive D; tab_ stays null until Start
// or a test sets it, so helpers that use tab_ must run after that.
class TextEdit : public testing::Test {
 protected:
  TextEdit() {
    sim::ProfileOptions profile;
    profile.flags = 0x04;
    app_.machine().addPlayer('F', profile);
    app_.machine().addDrive('D', "DISK", false);
    fs::create_directories(app_.machine().hostRoot('D') + "/docs");
    // The text folder exists on the host before any note is written, so the tab always has a
    // folder to list.
    fs::create_directories(NoteHost(""));
    // F is made the player in use here, before any window is started.
    sim::MakePlayerInUse('F');
  }

  // An empty file name yields the folder itself, which is how the tests create it and count its
  // files.
  std::string NoteHost(const std::string& fileName) {
    return app_.machine().hostPath('F', "MYMUSIC\\TEXT\\" + fileName);
  }
  void WriteNote(const std::string& fileName, const std::string& bytes) {
    sim::WriteHostFile(NoteHost(fileName), bytes);
  }
  // Reads the raw bytes, so line ends and single high bytes are compared exactly as stored.
  std::string NoteBytes(const std::string& fileName) { return sim::ReadHostFile(NoteHost(fileName)); }

  // Starts the window with the notes First and Second on the player.
  void Start() {
    // The notes are written before the window starts, so the tree is filled from them at startup;
    // notes written later need FillNoteTree to appear.
    WriteNote("First.txt", "one\r\n");
    WriteNote("Second.txt", "two\r\n");
    ASSERT_EQ(run_.Start(), TStartupState::Running);
    tab_ = run_.form->TextEditTabSheet;
  }
  // The note's node made current in the focused tree.
  QTreeWidgetItem* Select(const char* name) {
    // NoteNode looks a note up by its shown name, without the .txt.
    QTreeWidgetItem* const node = tab_->NoteNode(name);
    EXPECT_NE(node, nullptr) << name;
    // Making the node current is not enough for the commands; tvTextEnter also marks the tree as
    // entered, which Export and Delete depend on, as a later test shows.
    tab_->tvText->setCurrentItem(node);
    tab_->tvTextEnter();
    return node;
  }
  void Open(const char* name) {
    Select(name);
    // The double click acts on the current node, so Select must come first.
    tab_->tvTextDblClick();
  }
  // The note First open with unsaved text.
  void EditFirst() {
    Open("First");
    tab_->rdText->setPlainText("edited");
    // The modified flag is set by hand, so the tab sees unsaved text whatever setPlainText did to
    // the flag.
    tab_->rdText->document()->setModified(true);
  }
  std::vector<std::string> NoteNames() const {
    std::vector<std::string> names;
    // The single top-level item is the root and the notes are its direct children; tests compare
    // them in tree order, so the position where a note is added matters.
    QTreeWidgetItem* const root = tab_->tvText->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) names.push_back(root->child(i)->text(0).toStdString());
    return names;
  }
  std::string OpenNoteName() const {
    // A fixed "(none)" lets tests compare the open note as a string even when no note is open.
    return tab_->OpenNote != nullptr ? tab_->OpenNote->text(0).toStdString() : std::string("(none)");
  }
  void AnswerQuestions(int answer) {
    run_.boxes.SetRule([answer](const apptest::TShownBox& box) {
      // Only the three-button question gets the chosen answer; every other box is acknowledged
      // with OK.
      return box.type == platform::kMbYesNoCancel ? answer : platform::kIdOk;
    });
  }

  // app_ is declared before run_, so the machine is built before the window and destroyed after
  // it.
  AppMachine app_;
  MainWindowRun run_;
  TTextEditTab* tab_ = nullptr;
};

// A hidden file is still listed, and an upper-case .TXT counts; a longer extension and a folder
// named like a note are left out.
TEST_F(TextEdit, ListsTheNotesOfTheTextFolderByTheirLongNames) {
  WriteNote("Hidden.txt", "h");
  // The attribute is set through the player-side path, while WriteNote wrote through the host
  // path.
  platform::setFileAttributes(std::string(kTextFolder) + "Hidden.txt", platform::kAttrHidden);
  WriteNote("x.txt2", "not a note");
  WriteNote("Upper.TXT", "u");
  fs::create_directories(NoteHost("Folder.txt"));
  Start();
  const QTreeWidgetItem* const root = tab_->tvText->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), "VudiDor");
  EXPECT_EQ(root->data(0, TTextEditTab::kImageRole).toInt(), TTextEditTab::kImageRoot);
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"First", "Hidden", "Second", "Upper"}));
  // Before any note is opened, the editor is read-only and Save is disabled.
  EXPECT_EQ(OpenNoteName(), "(none)");
  EXPECT_TRUE(tab_->rdText->isReadOnly());
  EXPECT_FALSE(tab_->tbtnSave->isEnabled());
}

TEST_F(TextEdit, OpensANoteAndSavesItsLinesInTheCodePage) {
  // The note mixes LF, CR and CRLF line ends and contains single bytes above 0x7F.
  WriteNote("Mixed.txt", "a\nb\rc\r\n\xE9t\xE9");
  Start();
  Open("Mixed");
  // Each of the three line-end forms becomes one newline, and the single high bytes are read
  // through the code page into their UTF-8 forms.
  EXPECT_EQ(tab_->rdText->toPlainText().toStdString(), "a\nb\nc\n\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(OpenNoteName(), "Mixed");
  EXPECT_EQ(tab_->OpenNote->data(0, TTextEditTab::kImageRole).toInt(), TTextEditTab::kImageOpenNote);
  EXPECT_FALSE(tab_->rdText->isReadOnly());
  EXPECT_EQ(tab_->cbxFontType->currentText().toStdString(), "Font");

  // A font is no change; nothing is saved without one.
  tab_->cbxFontSize->setCurrentIndex(4);
  tab_->cbxFontSizeChange();
  EXPECT_EQ(tab_->rdText->document()->defaultFont().pointSize(), 12);
  EXPECT_FALSE(tab_->rdText->document()->isModified());
  // Saving an unmodified document writes nothing, so even the mixed line ends stay as they were.
  tab_->tbtnSaveClick();
  EXPECT_EQ(NoteBytes("Mixed.txt"), "a\nb\rc\r\n\xE9t\xE9");

  tab_->rdText->setPlainText("\xC3\xA9t\xC3\xA9\n\nend");
  tab_->rdText->document()->setModified(true);
  // Modified text is written back through the code page with CRLF after every line, the last
  // included; the empty line is kept.
  tab_->tbtnSaveClick();
  EXPECT_EQ(NoteBytes("Mixed.txt"), "\xE9t\xE9\r\n\r\nend\r\n");
  EXPECT_FALSE(tab_->rdText->document()->isModified());
  EXPECT_TRUE(run_.boxes.Shown().empty());
  EXPECT_EQ(fs::directory_iterator(NoteHost("")) == fs::directory_iterator(), false);
  // The save rewrites in place: the folder still holds only First, Second and Mixed, with no extra
  // file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(NoteHost("")), fs::directory_iterator()), 3);
}

TEST_F(TextEdit, AsksAboutUnsavedTextBeforeOpenNewAndClose) {
  enum class Command { Open, New, Close };
  struct Row {
    Command command;
    int answer;
    bool readOnly;
    bool goesOn;
    const char* firstAfter;  // the file First afterwards
  };
  // Cancel stops the command; No drops the edits and goes on; Yes saves and goes on; Yes on a
  // read-only file shows a save failure and stops.
  const Row rows[] = {
      {Command::Open, platform::kIdCancel, false, false, "one\r\n"},
      {Command::Open, platform::kIdNo, false, true, "one\r\n"},
      {Command::Open, platform::kIdYes, false, true, "edited\r\n"},
      {Command::Open, platform::kIdYes, true, false, "one\r\n"},
      {Command::New, platform::kIdCancel, false, false, "one\r\n"},
      {Command::New, platform::kIdNo, false, true, "one\r\n"},
      {Command::New, platform::kIdYes, false, true, "edited\r\n"},
      {Command::New, platform::kIdYes, true, false, "one\r\n"},
      {Command::Close, platform::kIdCancel, false, false, "one\r\n"},
      {Command::Close, platform::kIdNo, false, true, "one\r\n"},
      {Command::Close, platform::kIdYes, false, true, "edited\r\n"},
      {Command::Close, platform::kIdYes, true, false, "one\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(row.command) << " answer " << row.answer << " read-only "
                                    << row.readOnly);
    // A row that ran New leaves "New Text File.txt" behind; it is removed so each row's file count
    // starts from two.
    fs::remove(NoteHost("New Text File.txt"));
    // Each row gets its own window, destroyed at the end of the iteration, so no answers or state
    // carry over.
    MainWindowRun run;
    WriteNote("First.txt", "one\r\n");
    WriteNote("Second.txt", "two\r\n");
    ASSERT_EQ(run.Start(), TStartupState::Running);
    TTextEditTab& tab = *run.form->TextEditTabSheet;
    // tab_ is repointed so the fixture helpers act on this row's window.
    tab_ = &tab;
    EditFirst();
    // The file is made read-only only after it was opened, so opening works and only the save
    // fails.
    if (row.readOnly) platform::setFileAttributes(std::string(kTextFolder) + "First.txt", platform::kAttrReadOnly);
    // The rule captures the row by reference; the row lives in the array for the whole iteration.
    run.boxes.SetRule([&row](const apptest::TShownBox& box) {
      return box.type == platform::kMbYesNoCancel ? row.answer : platform::kIdOk;
    });
    bool wentOn = false;
    switch (row.command) {
      case Command::Open:
        Open("Second");
        wentOn = OpenNoteName() == "Second";
        break;
      case Command::New:
        tab.tbtnNewClick();
        wentOn = OpenNoteName() == "New Text File";
        EXPECT_EQ(fs::exists(NoteHost("New Text File.txt")), row.goesOn);
        break;
      case Command::Close:
        // Close reports whether the window really closed.
        wentOn = run.Close();
        break;
    }
    EXPECT_EQ(wentOn, row.goesOn);
    ASSERT_FALSE(run.boxes.Shown().empty());
    // The question always comes first, whatever the answer, and names the note without its
    // extension.
    EXPECT_EQ(run.boxes.Shown()[0].text, "Save Changes to First ??");
    EXPECT_EQ(run.boxes.Shown()[0].caption, "Lumivox");
    if (row.readOnly) {
      EXPECT_EQ(run.boxes.Texts().back(), "Saving fail!!!");
    }
    // The read-only mark is cleared so the next row's WriteNote can overwrite First.
    platform::setFileAttributes(std::string(kTextFolder) + "First.txt", platform::kAttrArchive);
    EXPECT_EQ(NoteBytes("First.txt"), row.firstAfter);
    // After a refused Close there is no tab to inspect, so only Open and New are checked here.
    if (!row.goesOn && row.command != Command::Close) {
      // Nothing moved: the text is still there, unsaved.
      EXPECT_EQ(OpenNoteName(), "First");
      EXPECT_EQ(tab.rdText->toPlainText().toStdString(), "edited");
      EXPECT_TRUE(tab.rdText->document()->isModified());
    }
    EXPECT_EQ(fs::exists(NoteHost("First.txt")), true);
    // Only a New that went on adds a file, "New Text File.txt".
    EXPECT_EQ(std::distance(fs::directory_iterator(NoteHost("")), fs::directory_iterator()),
              row.command == Command::New && row.goesOn ? 3 : 2);
  }
}

TEST_F(TextEdit, TheOpenNoteIsNotReadAgainAndAVanishedOneLeavesItsTextToSave) {
  Start();
  EditFirst();
  // Opening the note that is already open does not read the file again, so the edits survive and
  // no question is asked.
  tab_->tvTextDblClick();
  EXPECT_EQ(tab_->rdText->toPlainText().toStdString(), "edited");
  EXPECT_TRUE(run_.boxes.Shown().empty());

  fs::remove(NoteHost("First.txt"));
  // Opening a note whose file is gone shows the path joined directly to the message, drops the
  // node and clears the open note, but the edited text stays modified, editable and savable.
  tab_->tvTextDblClick();
  EXPECT_EQ(run_.boxes.Texts(), (std::vector<std::string>{"F:\\MYMUSIC\\TEXT\\First.txtdoes not exist!!"}));
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Second"}));
  EXPECT_EQ(OpenNoteName(), "(none)");
  EXPECT_EQ(tab_->rdText->toPlainText().toStdString(), "edited");
  EXPECT_TRUE(tab_->rdText->document()->isModified());
  EXPECT_TRUE(tab_->tbtnSave->isEnabled());
  EXPECT_FALSE(tab_->rdText->isReadOnly());

  // "New Text File.txt" is taken, so the orphaned text is saved as "New Text File(1)", which is
  // added at the end of the tree and becomes the open note.
  WriteNote("New Text File.txt", "");
  tab_->tbtnSaveClick();
  EXPECT_EQ(NoteBytes("New Text File.txt"), "");
  EXPECT_EQ(NoteBytes("New Text File(1).txt"), "edited\r\n");
  EXPECT_EQ(OpenNoteName(), "New Text File(1)");
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Second", "New Text File(1)"}));
  EXPECT_FALSE(tab_->rdText->document()->isModified());
  // The only box is the earlier "does not exist"; saving under a new name asks nothing.
  EXPECT_EQ(run_.boxes.Shown().size(), 1u);
}

TEST_F(TextEdit, RenamesANoteOrKeepsItsOldName) {
  const std::string limit = "A filename cannot contain any of following characters: \\ / : * ? \" < > |";
  struct Row {
    int codePage;
    std::string name;
    bool vanished;         // the note's file is gone before the renaming
    std::string box;       // empty: renamed
    std::string fileName;  // the renamed file
  };
  // The rows are: an empty name, a forbidden character, a forbidden character after a non-ASCII
  // one, the name of another note in other case, a vanished file, a code-page-932 name whose byte
  // form includes 0x5C, and a plain name.
  const Row rows[] = {
      {1252, "", false, "You must type a file name", ""},
      {1252, "a?b", false, limit, ""},
      {1252, "\xC3\xA9?", false, limit, ""},
      {1252, "SECOND", false,
       "Cannot rename First:A file with the name you specified already exists.specify a different", ""},
      {1252, "Third", true, "F:\\MYMUSIC\\TEXT\\First.txtdoes not exist!!", ""},
      {932, "\xE3\x82\xBD", false, "", "\x83\x5C.txt"},  // its trail byte is 0x5C, a "\\" alone
      {1252, "Third", false, "", "Third.txt"},
  };
  Start();
  // All rows share one window and run in order.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The code page decides the bytes that a typed name becomes in the file name.
    app_.machine().setCodePage(row.codePage);
    // First is written back each row, because a successful rename moves it away.
    WriteNote("First.txt", "one\r\n");
    if (row.vanished) fs::remove(NoteHost("First.txt"));
    QTreeWidgetItem* const node = tab_->NoteNode("First");
    ASSERT_NE(node, nullptr);
    // Only the boxes shown by this row are compared.
    const std::size_t before = run_.boxes.Shown().size();
    QString name = QString::fromStdString(row.name);
    // The name is passed by reference: on success it keeps what was typed, on failure the handler
    // sets it back to the old name.
    tab_->tvTextEdited(node, name);
    const std::vector<std::string> shown = run_.boxes.Texts();
    const std::vector<std::string> boxes(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end());
    if (row.box.empty()) {
      EXPECT_EQ(boxes, std::vector<std::string>{});
      EXPECT_EQ(name.toStdString(), row.name);
      // A successful rename moves the bytes to the new file, and the new file is deleted so the
      // next row starts from First again.
      EXPECT_FALSE(platform::fileExists(std::string(kTextFolder) + "First.txt"));
      EXPECT_EQ(ReadFileImage(kTextFolder + row.fileName), "one\r\n");
      platform::deleteFile(kTextFolder + row.fileName);
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{row.box});
      // Every refused rename is told in an OK box with the error icon.
      EXPECT_EQ(run_.boxes.Shown().back().type, platform::kMbOk | platform::kMbIconError);
      EXPECT_EQ(name.toStdString(), "First");
      // A refused rename leaves First in place unless it had already vanished.
      EXPECT_EQ(platform::fileExists(std::string(kTextFolder) + "First.txt"), !row.vanished);
    }
  }
}

// A name typed in the tree is handled once the tree has closed its editor:
// a box inside the editor's commit would let its event loop delete the
// editor that the tree goes on with.
TEST_F(TextEdit, ANameTypedInTheTreeIsHandledOnceTheEditorIsClosed) {
  Start();
  // The tab is made current and the window shown active, so that an in-place editor can really
  // open in the tree.
  run_.form->FormPageControl->setCurrentWidget(tab_);
  ASSERT_TRUE(apptest::ShowActive(*run_.form));
  std::vector<bool> editorOpen;
  // The rule records, at the moment each box appears, whether the tree's editor is still open;
  // false proves the box came after the editor closed.
  run_.boxes.SetRule([&](const apptest::TShownBox&) {
    editorOpen.push_back(apptest::OpenEditor(*tab_->tvText) != nullptr);
    return platform::kIdOk;
  });
  apptest::RenameInPlace(*tab_->tvText, *tab_->NoteNode("First"), "a?b");
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{
                                    "A filename cannot contain any of following characters: \\ / : * ? \" < > |"});
  EXPECT_EQ(editorOpen, std::vector<bool>{false});
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"First", "Second"}));

  // A valid name renames both the node and the file and adds no box.
  apptest::RenameInPlace(*tab_->tvText, *tab_->NoteNode("First"), "Third");
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Third", "Second"}));
  EXPECT_EQ(NoteBytes("Third.txt"), "one\r\n");
  EXPECT_EQ(run_.boxes.Shown().size(), 1u);
}

TEST_F(TextEdit, ImportsTextFilesUnderAFreeName) {
  const std::string docs = app_.machine().hostRoot('D') + "/docs";
  // The PC file has an upper-case .TXT extension; Memo.doc has the wrong extension.
  sim::WriteHostFile(docs + "/First.TXT", "from the PC\r\n");
  sim::WriteHostFile(docs + "/Memo.doc", "not text");
  Start();
  // First1.txt is written after startup, so FillNoteTree below is needed to show it.
  WriteNote("First1.txt", "taken");
  struct Row {
    const char* file;
    std::vector<std::string> boxes;
    std::vector<std::string> notes;
  };
  // First and First1 are taken, so the import of First.TXT is stored as First2 at the end of the
  // tree; a missing source shows "Import error" and creates nothing.
  const Row rows[] = {
      {"D:\\docs\\Memo.doc", {"extension name error"}, {"First", "First1", "Second"}},
      {"D:\\docs\\First.TXT", {}, {"First", "First1", "Second", "First2"}},
      {"D:\\docs\\Gone.txt", {"Import error"}, {"First", "First1", "Second", "First2"}},
  };
  tab_->FillNoteTree();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    MainWindowRun& run = run_;
    // The hook checks the dialog's name, filter and default extension, then acts as the user by
    // setting the picked file; returning true stands for an accepted dialog.
    run.prompts.onChooser = [&row](TFileChooser& chooser) {
      EXPECT_EQ(chooser.objectName().toStdString(), "IMportOpenDialog");
      EXPECT_EQ(chooser.Filter, "Text files (*.txt)|*.TXT");
      EXPECT_EQ(chooser.DefaultExt, "txt");
      chooser.FileName = row.file;
      chooser.Files = {row.file};
      return true;
    };
    const std::size_t before = run.boxes.Shown().size();
    tab_->tbtnImportClick();
    const std::vector<std::string> shown = run.boxes.Texts();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()), row.boxes);
    EXPECT_EQ(NoteNames(), row.notes);
  }
  EXPECT_EQ(NoteBytes("First2.txt"), "from the PC\r\n");
  EXPECT_FALSE(fs::exists(NoteHost("Gone.txt")));
}

TEST_F(TextEdit, ExportsAndDeletesOnlyTheNoteSelectedInTheFocusedTree) {
  Start();
  QTreeWidgetItem* const first = tab_->NoteNode("First");
  tab_->tvText->setCurrentItem(first);
  // With the node only made current, Delete is disabled and clicking it removes nothing.
  EXPECT_FALSE(tab_->tbtnDelete->isEnabled());
  tab_->tbtnDeleteClick();
  EXPECT_TRUE(fs::exists(NoteHost("First.txt")));
  tab_->tvTextEnter();
  EXPECT_TRUE(tab_->tbtnDelete->isEnabled());
  EXPECT_TRUE(tab_->tbtnExport->isEnabled());
  // Making the root current disables Export, and tvTextExit disables it even with a note current.
  tab_->tvText->setCurrentItem(tab_->tvText->topLevelItem(0));
  EXPECT_FALSE(tab_->tbtnExport->isEnabled());
  tab_->tvText->setCurrentItem(first);
  tab_->tvTextExit();
  EXPECT_FALSE(tab_->tbtnExport->isEnabled());

  std::string proposed;
  // The hook records the proposed file name, the note's name plus .txt, and sends the export to a
  // file on D.
  run_.prompts.onChooser = [&proposed](TFileChooser& chooser) {
    proposed = chooser.FileName;
    chooser.FileName = "D:\\docs\\out.txt";
    return true;
  };
  Select("First");
  tab_->tbtnExportClick();
  EXPECT_EQ(proposed, "First.txt");
  EXPECT_EQ(sim::ReadHostFile(app_.machine().hostRoot('D') + "/docs/out.txt"), "one\r\n");
  fs::remove(NoteHost("First.txt"));
  // Exporting a note whose file is gone shows "file not found" and writes nothing.
  tab_->tbtnExportClick();
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"file not found"});

  // A note already gone, a read-only note, the open note (its text goes without a question).
  tab_->tbtnDeleteClick();
  EXPECT_EQ(NoteNames(), std::vector<std::string>{"Second"});
  WriteNote("Third.txt", "three");
  platform::setFileAttributes(std::string(kTextFolder) + "Third.txt", platform::kAttrReadOnly);
  // The read-only note was written after startup, so the tree is filled again to show it.
  tab_->FillNoteTree();
  Select("Third");
  // Deleting a read-only note fails with a box and keeps its node.
  tab_->tbtnDeleteClick();
  EXPECT_EQ(run_.boxes.Texts().back(), "Deleting fail!!");
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Second", "Third"}));
  Open("Second");
  tab_->rdText->setPlainText("changed");
  tab_->rdText->document()->setModified(true);
  Select("Second");
  // Deleting the open note with unsaved text asks nothing: the file goes, no note is open, and the
  // editor is emptied and unmodified.
  tab_->tbtnDeleteClick();
  EXPECT_FALSE(fs::exists(NoteHost("Second.txt")));
  EXPECT_EQ(OpenNoteName(), "(none)");
  EXPECT_EQ(tab_->rdText->toPlainText().toStdString(), "");
  EXPECT_FALSE(tab_->rdText->document()->isModified());
  // The two boxes are "file not found" and "Deleting fail!!", with no question among them.
  EXPECT_EQ(run_.boxes.Shown().size(), 2u);
}

// A note clicked with the mouse can be exported and deleted; the root
// cannot. A press makes the node current before it selects it.
TEST_F(TextEdit, ANoteClickedWithTheMouseCanBeExportedAndDeleted) {
  Start();
  run_.form->FormPageControl->setCurrentWidget(tab_);
  ASSERT_TRUE(apptest::ShowActive(*run_.form));
  QTreeWidget& tree = *tab_->tvText;
  // An empty name stands for the root.
  for (const char* name : {"First", "", "Second"}) {
    apptest::ClickItem(tree, *(*name != '\0' ? tab_->NoteNode(name) : tree.topLevelItem(0)));
    EXPECT_EQ(tab_->tbtnDelete->isEnabled(), *name != '\0') << name;
    EXPECT_EQ(tab_->tbtnExport->isEnabled(), *name != '\0') << name;
  }
  // A real click on Delete removes the last note clicked, Second, with no box.
  QTest::mouseClick(tab_->tbtnDelete, Qt::LeftButton);
  EXPECT_EQ(NoteNames(), std::vector<std::string>{"First"});
  EXPECT_FALSE(fs::exists(NoteHost("Second.txt")));
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

TEST_F(TextEdit, NewNotesTakeTheNextFreeName) {
  Start();
  WriteNote("New Text File.txt", "");
  WriteNote("New Text File(1).txt", "");
  // "New Text File" and "(1)" are taken, so New picks "(2)", creates it empty, opens it and makes
  // its node current.
  tab_->tbtnNewClick();
  EXPECT_EQ(OpenNoteName(), "New Text File(2)");
  EXPECT_EQ(NoteBytes("New Text File(2).txt"), "");
  EXPECT_EQ(tab_->tvText->currentItem(), tab_->OpenNote);
  EXPECT_FALSE(tab_->rdText->isReadOnly());
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

}  // namespace
