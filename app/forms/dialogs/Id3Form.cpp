/*
 * Builds the tag dialog's grid of labelled boxes, fills it from the caller's record when it is
 * constructed, and writes back only on Ok. TextBoxes pairs each text box with its TId3Info field
 * and with whether the mode shows it, so FormShow, EditsOnChange and OkBClick walk the same four
 * entries in the same order. FormShow keeps what it put in each box in filled_, and OkBClick
 * compares against that so untouched text keeps the record's own bytes. The year goes in through
 * YearBoxText and comes back out through YearText.
 */
#include "app/forms/dialogs/Id3Form.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/widgets/Named.h"

namespace {

constexpr int kYearDigits = 4;
// Four blanks stand for an empty year both ways: YearText returns them for an empty box, and
// EditsOnChange counts them as unfilled.
const std::string kEmptyYear(kYearDigits, ' ');

// The year as the box takes it: the first four characters, digits only.
QString YearBoxText(const std::string& year) {
  QString digits;
  // Only the first four characters are looked at and non-digits among them are dropped, so "19a57"
  // gives "195" and a year of four blanks gives an empty box.
  for (const char c : year.substr(0, kYearDigits)) {
    if (c >= '0' && c <= '9') digits += QChar(c);
  }
  return digits;
}

}  // namespace

TId3Form::TId3Form(QWidget* owner, TId3Info& info, bool yearShown, bool genreShown, bool* result)
    : QDialog(owner), info_(info), yearShown_(yearShown), genreShown_(genreShown), result_(result) {
  // Cleared first, so a dialog closed any way but Ok leaves False.
  if (result_ != nullptr) *result_ = false;
  setObjectName("Id3Form");
  setWindowTitle(kAppCaption);

  TitleLabel = Captioned<QLabel>(this, "TitleLabel", "Title:");
  ArtistLabel = Captioned<QLabel>(this, "ArtistLabel", "Artist:");
  AlbumLabel = Captioned<QLabel>(this, "AlbumLabel", "Album:");
  GenreLabel = Captioned<QLabel>(this, "GenreLabel", "Genre:");
  YearLabel = Captioned<QLabel>(this, "YearLabel", "Year:");
  TitleEdit = Named<QLineEdit>(this, "TitleEdit", "Title");
  ArtistEdit = Named<QLineEdit>(this, "ArtistEdit", "Artist");
  AlbumEdit = Named<QLineEdit>(this, "AlbumEdit", "Album");
  GenreEdit = Named<QLineEdit>(this, "GenreEdit", "Genre");
  YearMaskEdit = Named<QLineEdit>(this, "YearMaskEdit", "Year");
  YearMaskEdit->setMaxLength(kYearDigits);
  // Only zero to four digits get in, so YearText returns either digits or the four blanks.
  YearMaskEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(kYearDigits)), YearMaskEdit));
  // Five digits' advance plus the box's height; the grid keeps this box left-aligned instead of
  // stretching it.
  YearMaskEdit->setFixedWidth(YearMaskEdit->fontMetrics().horizontalAdvance("00000") +
                              YearMaskEdit->sizeHint().height());
  OkB = Captioned<QPushButton>(this, "OkB", "Ok");
  CancelB = Captioned<QPushButton>(this, "CancelB", "Cancel");
  OkB->setDefault(true);

  auto* const fields = new QGridLayout;
  const std::pair<QLabel*, QLineEdit*> rows[] = {{TitleLabel, TitleEdit}, {ArtistLabel, ArtistEdit},
                                                 {AlbumLabel, AlbumEdit}, {GenreLabel, GenreEdit},
                                                 {YearLabel, YearMaskEdit}};
  int row = 0;
  for (const auto& [label, edit] : rows) {
    label->setBuddy(edit);
    fields->addWidget(label, row, 0);
    // The year box keeps its four digits' width; the texts take the rest.
    fields->addWidget(edit, row, 1, edit == YearMaskEdit ? Qt::AlignLeft : Qt::Alignment());
    ++row;
  }
  fields->setColumnStretch(1, 1);
  fields->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 40);
  auto* const buttons = new QDialogButtonBox(this);
  buttons->addButton(OkB, QDialogButtonBox::AcceptRole);
  buttons->addButton(CancelB, QDialogButtonBox::RejectRole);
  auto* const layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addWidget(buttons);

  for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit, GenreEdit, YearMaskEdit}) {
    ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { EditsOnChange(); });
  }
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
  ConnectGuarded(CancelB, &QPushButton::clicked, this, [this] { CancelBClick(); });
  // FormShow ends with EditsOnChange, so Ok starts out enabled or disabled to match the record.
  FormShow();
}

std::array<TId3Form::TTextBox, 4> TId3Form::TextBoxes() const {
  return {{{TitleEdit, &TId3Info::title, true},
           {ArtistEdit, &TId3Info::artist, true},
           {AlbumEdit, &TId3Info::album, true},
           {GenreEdit, &TId3Info::genre, genreShown_}}};
}

void TId3Form::FormShow() {
  GenreLabel->setVisible(genreShown_);
  GenreEdit->setVisible(genreShown_);
  YearLabel->setVisible(yearShown_);
  YearMaskEdit->setVisible(yearShown_);
  const std::array<TTextBox, 4> boxes = TextBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The converted text is kept so that OkBClick can tell a box the user left alone.
    filled_[i] = FromAnsi(info_.*boxes[i].field);
    boxes[i].edit->setText(filled_[i]);
  }
  YearMaskEdit->setText(YearBoxText(info_.year));
  EditsOnChange();
}

void TId3Form::EditsOnChange() {
  // Search mode never disables Ok, so empty search boxes can still be confirmed.
  if (SearchMode()) return;
  // A shown year counts as filled once it holds any digit: "19" passes, while an empty box (four
  // blanks) does not; hidden boxes never hold Ok back.
  bool filled = !yearShown_ || YearText() != kEmptyYear;
  for (const TTextBox& box : TextBoxes()) filled = filled && (!box.shown || !box.edit->text().isEmpty());
  OkB->setEnabled(filled);
}

void TId3Form::OkBClick() {
  if (result_ != nullptr) *result_ = true;
  const std::array<TTextBox, 4> boxes = TextBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const QString text = boxes[i].edit->text();
    // Only shown boxes whose text differs from what FormShow put in go through ToAnsi; an
    // untouched title keeps the record's original bytes.
    if (boxes[i].shown && text != filled_[i]) info_.*boxes[i].field = ToAnsi(text);
  }
  // An emptied year box is stored as four blanks; in search mode the year is not touched.
  if (yearShown_) info_.year = YearText();
  accept();
}

void TId3Form::CancelBClick() {
  if (result_ != nullptr) *result_ = false;
  reject();
}

std::string TId3Form::YearText() const {
  const std::string year = YearMaskEdit->text().toStdString();
  return year.empty() ? kEmptyYear : year;
}
