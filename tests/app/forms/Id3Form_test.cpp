// The tag editor: which boxes each mode shows, when "Ok" may be pressed,
// what "Ok" and "Cancel" give back, and its captions in another language.
#include "app/forms/dialogs/Id3Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/MLManager.h"
#include "app/forms/FormLanguage.h"
#include "tests/app/support/AppMachine.h"
#include "tests/support/OutsideTools.h"

namespace {

// A song record as the tag commands give it.
TId3Info Song() { return {"Title", "Artist", "Album", "Rock", "2001", "07"}; }

std::vector<std::string> Fields(const TId3Info& info) {
  return {info.title, info.artist, info.album, info.genre, info.year, info.track};
}

enum class Mode { kEdit, kEditWithoutYear, kSearch };

struct Dialog {
  Dialog(Mode mode, const TId3Info& given) : info(given) {
    const bool yearShown = mode == Mode::kEdit;
    const bool genreShown = mode != Mode::kSearch;
    form = std::make_unique<TId3Form>(nullptr, info, yearShown, genreShown, &result);
  }
  TId3Info info;
  bool result = true;
  std::unique_ptr<TId3Form> form;
};

TEST(Id3Form, ModesShowTheirBoxesFilledFromTheRecord) {
  sim::Machine machine;
  TId3Info song = Song();
  song.year = "19991";
  for (const Mode mode : {Mode::kEdit, Mode::kEditWithoutYear, Mode::kSearch}) {
    Dialog dialog(mode, song);
    TId3Form& form = *dialog.form;
    EXPECT_FALSE(dialog.result);
    EXPECT_EQ(form.objectName(), "Id3Form");
    EXPECT_EQ(form.windowTitle(), "Lumivox");
    EXPECT_EQ(form.Table.Name(), "Id3Form");
    EXPECT_EQ(form.GenreEdit->isHidden(), mode == Mode::kSearch);
    EXPECT_EQ(form.GenreLabel->isHidden(), mode == Mode::kSearch);
    EXPECT_EQ(form.YearMaskEdit->isHidden(), mode != Mode::kEdit);
    EXPECT_EQ(form.YearLabel->isHidden(), mode != Mode::kEdit);
    EXPECT_EQ(form.TitleEdit->text(), "Title");
    EXPECT_EQ(form.GenreEdit->text(), "Rock");
    EXPECT_EQ(form.YearMaskEdit->text(), "1999");
  }
}

// "Ok" in each mode with one box emptied; the year box counts only when shown.
TEST(Id3Form, OkNeedsEveryShownBoxInEditModeAndNothingInSearchMode) {
  sim::Machine machine;
  struct Row {
    Mode mode;
    const char* emptied;  // the box emptied, or none
    bool ok;
  };
  const Row rows[] = {
      {Mode::kEdit, nullptr, true},           {Mode::kEdit, "TitleEdit", false},
      {Mode::kEdit, "ArtistEdit", false},     {Mode::kEdit, "AlbumEdit", false},
      {Mode::kEdit, "GenreEdit", false},      {Mode::kEdit, "YearMaskEdit", false},
      {Mode::kEditWithoutYear, nullptr, true}, {Mode::kEditWithoutYear, "YearMaskEdit", true},
      {Mode::kEditWithoutYear, "GenreEdit", false}, {Mode::kSearch, nullptr, true},
      {Mode::kSearch, "TitleEdit", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.mode)) + (row.emptied ? row.emptied : ""));
    Dialog dialog(row.mode, Song());
    if (row.emptied) dialog.form->findChild<QLineEdit*>(row.emptied)->clear();
    EXPECT_EQ(dialog.form->OkB->isEnabled(), row.ok);
  }
  // In search mode the boxes start empty and "Ok" is there all the same.
  Dialog search(Mode::kSearch, TId3Info{});
  EXPECT_TRUE(search.form->OkB->isEnabled());
  EXPECT_EQ(search.form->YearText(), "    ");
}

TEST(Id3Form, OkGivesBackTheShownBoxesAndCancelNothing) {
  sim::Machine machine;
  machine.setCodePage(1252);
  TId3Info stored = Song();
  stored.title = "Caf\x81";  // no character in code page 1252: shown as "Caf?"
  stored.year = "19991";

  Dialog edited(Mode::kEdit, stored);
  edited.form->ArtistEdit->setText(QString::fromUtf8("Beyonc\xC3\xA9"));
  edited.form->OkB->click();
  EXPECT_TRUE(edited.result);
  EXPECT_EQ(edited.form->result(), QDialog::Accepted);
  // The untouched title keeps its bytes; the year box gave its four digits.
  EXPECT_EQ(edited.info.title, "Caf\x81");
  EXPECT_EQ(edited.info.artist, "Beyonc\xE9");
  EXPECT_EQ(edited.info.year, "1999");
  EXPECT_EQ(edited.info.track, "07");

  Dialog emptyYear(Mode::kEdit, Song());
  emptyYear.form->YearMaskEdit->clear();
  EXPECT_EQ(emptyYear.form->YearText(), "    ");

  // A hidden year box leaves the record's year alone.
  TId3Info withoutYearField = Song();
  withoutYearField.year = "????";
  Dialog hidden(Mode::kEditWithoutYear, withoutYearField);
  hidden.form->OkBClick();
  EXPECT_EQ(hidden.info.year, "????");

  Dialog search(Mode::kSearch, TId3Info{});
  search.form->AlbumEdit->setText("Best*");
  search.form->OkBClick();
  EXPECT_EQ(Fields(search.info), Fields(TId3Info{"", "", "Best*", "", "", ""}));

  Dialog cancelled(Mode::kEdit, Song());
  cancelled.form->TitleEdit->setText("Changed");
  cancelled.form->CancelB->click();
  EXPECT_FALSE(cancelled.result);
  EXPECT_EQ(cancelled.form->result(), QDialog::Rejected);
  EXPECT_EQ(Fields(cancelled.info), Fields(Song()));
}

TEST(Id3Form, YearBoxTakesFourDigitsAtMost) {
  sim::Machine machine;
  Dialog dialog(Mode::kEdit, Song());
  QLineEdit& year = *dialog.form->YearMaskEdit;
  year.clear();
  // Typed or pasted text goes through the box's check, character by character.
  for (const QChar c : QString("2x0-0345")) year.insert(c);
  EXPECT_EQ(year.text(), "2003");
  TId3Info stored = Song();
  stored.year = "????";
  Dialog unknown(Mode::kEdit, stored);
  EXPECT_EQ(unknown.form->YearText(), "    ");
  EXPECT_FALSE(unknown.form->OkB->isEnabled());
}

TEST(Id3Form, LanguageFileCaptionsTheDialog) {
  apptest::AppMachine app;
  app.WriteProgramFile("German.MLF", sim::ReadHostFile(LUMIVOX_LANGUAGES "/German.MLF"));
  TMLManager languages(app.programFolder());
  languages.SelectLanguageByName("German");
  Dialog dialog(Mode::kEdit, Song());
  ApplyToForm(languages, *dialog.form);
  EXPECT_EQ(dialog.form->YearLabel->text(), "Jahr:");
  EXPECT_EQ(dialog.form->CancelB->text(), "Abbrechen");
}

}  // namespace
