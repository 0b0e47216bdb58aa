#pragma once
// The tag editor (Id3Form), a modal dialog over a TId3Info the caller owns.
// Edit mode (the tag commands: genre shown, year shown when the player keeps
// it) edits title, artist, album, genre and year of one song; search mode
// (neither shown) takes the title, artist and album to search for. The track
// passes through untouched. The caller runs it through the prompt seam and
// reads the result; SongTagEdit.h writes an edit into the song.
#include <array>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/MsgStringList.h"
#include "player/tags/FileTags.h"

class TId3Form : public QDialog {
  Q_OBJECT

 public:
  // Result, when given, becomes False at once and True only on "Ok". The
  // boxes are filled here (FormShow), so they hold the record before the
  // dialog is shown.
  TId3Form(QWidget* owner, TId3Info& info, bool yearShown, bool genreShown, bool* result = nullptr);

  // Shows the boxes of the mode and fills them from the record; the year box
  // gets the record's year cut to four characters, its digits only.
  void FormShow();
  // Edit mode: "Ok" only while title, artist, album and genre are filled
  // and, when the year box is shown, the year too. Search mode: always.
  void EditsOnChange();
  // Copies the shown boxes into the record and closes, accepted. A text box
  // the user left as it was filled gives back the record's text byte for
  // byte; a hidden box leaves its field alone.
  void OkBClick();
  // Closes, rejected; the record stays as it was.
  void CancelBClick();

  // The year box's text: its digits, or four blanks when it is empty.
  std::string YearText() const;

  TMsgStringList Table{"Id3Form"};

  QLabel* TitleLabel;
  QLabel* ArtistLabel;
  QLabel* AlbumLabel;
  QLabel* GenreLabel;
  QLabel* YearLabel;
  QLineEdit* TitleEdit;
  QLineEdit* ArtistEdit;
  QLineEdit* AlbumEdit;
  QLineEdit* GenreEdit;
  QLineEdit* YearMaskEdit;
  QPushButton* OkB;
  QPushButton* CancelB;

 private:
  bool SearchMode() const { return !genreShown_ && !yearShown_; }
  // The four text boxes with their fields, in the dialog's order.
  struct TTextBox {
    QLineEdit* edit;
    std::string TId3Info::*field;
    bool shown;
  };
  std::array<TTextBox, 4> TextBoxes() const;

  TId3Info& info_;
  bool yearShown_;
  bool genreShown_;
  bool* result_;
  // What FormShow put into each text box, to tell a box the user left alone.
  std::array<QString, 4> filled_;
};
