#pragma once
// The Text Edit tab (TextEditTabSheet), shown only for players that keep
// contacts and events: the player's text notes in tvText beside the note
// open in rdText, under a tool bar of note and clipboard commands and the
// font boxes beside it (below it when one row is too narrow for both, as a
// wrapping tool bar does). A note is a file of the player's text folder whose long name
// ends in ".txt"; its node is captioned with the name without ".txt". The
// file is the only storage: plain lines in the system code page, each ended
// by CR LF (app/core/NoteText.h).
//
// Every command that touches the player first checks that it is there (the
// window's player-gone routine runs otherwise). A note is saved whole into
// a temporary file that then takes its place, so a failed save keeps the
// file as it was and the text still marked modified.
#include <optional>
#include <string>

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QMenu>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "app/forms/MainShared.h"

class TMsgStringList;

class TTextEditTab : public QWidget {
  Q_OBJECT

 public:
  // The sizes cbxFontSize offers; entry 1 is chosen at start-up.
  static constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  // The tree's images: a note, the root, the open note.
  static constexpr int kImageNote = 0;
  static constexpr int kImageRoot = 1;
  static constexpr int kImageOpenNote = 94;
  // The item data role that holds a node's image.
  static constexpr int kImageRole = Qt::UserRole + 1;

  TTextEditTab(const TMainShared& shared, QWidget* parent);

  // The hints and box texts that come from the message table; the chosen
  // font again (a language sets its own font on the editor).
  void ApplyTableCaptions(const TMsgStringList& table);
  // Start-up: the note tree filled, rdText empty, no note open.
  void ResetEditor();
  // Start-up with the databases ready: the screen fonts in cbxFontType with
  // rdText's own chosen, entry 1 of cbxFontSize as rdText's size, rdText
  // unmodified.
  void PrepareEditor();
  // The root "VudiDor" and one node per note of the player's text folder,
  // in the folder's order.
  void FillNoteTree();

  // Handlers.
  void TextEditTabSheetShow();
  void tvTextChange();
  // Opens the note of the current node. The open note is not read again;
  // when its file vanished, its node goes but its text stays, modified.
  void tvTextDblClick();
  // The end of the in-place renaming of a note node to name: the file is
  // renamed, or name becomes the old name again (the node keeps name).
  void tvTextEdited(QTreeWidgetItem* node, QString& name);
  void tvTextEnter();
  void tvTextExit();
  void tbtnNewClick();
  void tbtnDeleteClick();
  void tbtnImportClick();
  void tbtnExportClick();
  void tbtnSaveClick();
  void tbtnCutClick();
  void tbtnCopyClick();
  void tbtnPasteClick();
  void imSelectAllClick();
  void rdTextEnter();
  void cbxFontTypeChange();
  void cbxFontSizeChange();

  // With unsaved changes in rdText, asks "MSG_SAVE_CHANGES_COMFIRM": True
  // when the caller may go on (No drops the changes, Yes saved them), False
  // on Cancel or when saving failed.
  bool AskToSaveChanges();
  // Writes rdText into the open note's file and marks it unmodified; without
  // an open note the next free "New Text File" becomes the open note first.
  // A failure shows "MSG_SAVING_FAIL", keeps the file as it was and the text
  // modified, and gives False.
  bool SaveOpenNote();

  // The open note's file: the player's text folder + its name + ".txt".
  std::string OpenNoteFileName() const;
  // The note node of that name, or none.
  QTreeWidgetItem* NoteNode(const QString& name) const;

  QToolBar* ToolBar1;
  QToolButton* tbtnNew;
  QToolButton* tbtnDelete;
  QToolButton* tbtnImport;
  QToolButton* tbtnExport;
  QToolButton* tbtnSave;
  QToolButton* tbtnCut;
  QToolButton* tbtnCopy;
  QToolButton* tbtnPaste;
  QComboBox* cbxFontType;
  QComboBox* cbxFontSize;
  QTreeWidget* tvText;
  QTextEdit* rdText;
  QMenu* pmText;
  QAction* imCut;
  QAction* imCopy;
  QAction* imPaste;
  QAction* imSelectAll;
  // The note rdText shows; none while no note is open.
  QTreeWidgetItem* OpenNote = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The font boxes beside the tool bar when the tab is wide enough for
  // both, else below it.
  void FitToolRow();
  QToolButton* ToolButton(const char* name, const char* caption, const char* iconName);
  void BuildTextMenu();
  void ConnectHandlers();

  // The player is there; else the window's player-gone routine ran.
  bool CheckDevice();
  std::string TextFolder() const;
  std::string NoteFileName(const QString& name) const;
  bool NoteExists(const std::string& name) const;
  // The first name of the stem no note has: the stem, else the stem with
  // open + n + close for n = 1 ... 65534; none when all are taken.
  std::optional<std::string> FreeNoteName(const std::string& stem, const char* open, const char* close) const;
  std::optional<std::string> FreeNewNoteName() const;

  QTreeWidgetItem* Root() const;
  QTreeWidgetItem* AddNoteNode(const QString& name);
  static bool IsNoteNode(const QTreeWidgetItem* node);
  static QString NoteName(const QTreeWidgetItem* node);
  static void SetImage(QTreeWidgetItem* node, int image);
  // The note node selected in the focused tree, or none.
  QTreeWidgetItem* SelectedNote() const;

  // Loads the node's note into rdText and makes it the open note.
  void LoadNote(QTreeWidgetItem* node);
  // The open note's node goes; its text stays in rdText, modified.
  void ForgetVanishedNote(QTreeWidgetItem* node);
  void SetOpenNote(QTreeWidgetItem* node);
  // Delete and Export: only for a note selected in the focused tree.
  void UpdateTreeButtons();
  // rdText and its buttons are usable with an open note, or with unsaved
  // text that Save will put into a new note.
  void UpdateEditor();
  void ApplyChosenFont();
  std::string TextWithName(const char* key, const std::string& name) const;

  TMainShared shared_;
  bool treeFocused_ = false;
  QString chosenFamily_;
  int chosenSize_ = kFontSizes[1];
  QBoxLayout* toolRow_ = nullptr;
  QHBoxLayout* fontBoxes_ = nullptr;
};
