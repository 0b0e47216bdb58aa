#pragma once
// The Text Edit tab (TextEditTabSheet), shown only for players that keep
// contacts and events: the player's text notes in tvText beside the note
// open in rdText, under a tool bar of note and clipboard commands and the
// font boxes. Notes are files "<name>.txt" in the player's text folder. The
// tab's commands are built on this frame; today rdText stays read-only and
// no note opens, but saving the open note at close is here.
#include <string>

#include <QComboBox>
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

  TTextEditTab(const TMainShared& shared, QWidget* parent);

  // The hints and box texts that come from the message table.
  void ApplyTableCaptions(const TMsgStringList& table);
  // Start-up: the note tree filled, rdText empty, no note open.
  void ResetEditor();
  // Start-up with the databases ready: the screen fonts in cbxFontType with
  // rdText's own chosen, entry 1 of cbxFontSize as rdText's size, rdText
  // unmodified.
  void PrepareEditor();

  // The open note's file: the player's text folder + its name + ".txt".
  std::string OpenNoteFileName() const;
  // Writes rdText to the open note's file as plain lines and marks it
  // unmodified; shows "MSG_SAVING_FAIL" and gives False when it cannot.
  bool SaveOpenNote();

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
  // The note rdText shows; none while no note is open.
  QTreeWidgetItem* OpenNote = nullptr;

 private:
  QToolButton* ToolButton(const char* name, const char* caption, const char* iconName);

  TMainShared shared_;
};
