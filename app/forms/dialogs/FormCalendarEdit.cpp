/*
 * Edits one event of a vCalendar file. LoadFromFile parses the file and picks the event, and each
 * TEnd keeps one end's shown and saved time. ShowEvent and ShowTimes copy the event into the
 * controls, and SaveToFile copies them back and writes the file, rewriting only that event's block
 * when the file holds several. Every programmatic fill runs with filling_ set, so the handlers
 * skip it and Changed reports only the user's edits. The pickers' handlers go through SetStart and
 * SetEnd, which keep the start no later than the end.
 */
#include "app/forms/dialogs/FormCalendarEdit.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/core/QtDates.h"
#include "app/forms/dialogs/PimSourceFile.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"

namespace {

// These are defaults for the table, added before the opener fills it from the language. The dialog
// reads its messages only by these keys.
constexpr std::array<std::pair<const char*, const char*>, 4> kBuiltInTexts{{
    {"MSG_SAVING_FAIL", "Saving fail!!!"},
    {"MSG_OPENING_FAIL", "Opening fail!!!"},
    {"MSG_UNKNOW_FORMAT", "Unknow format!!"},
    {"MSG_ENTER_SUMMARY", "Please enter a summary for this calendar"},
}};

// Wide enough for a summary of 50 characters.
constexpr int kInitialWidth = 480;

const QDate kFirstDay(TFormCalendarEdit::kFirstYear, 1, 1);
const QDate kLastDay(TFormCalendarEdit::kLastYear, 12, 31);

// Local times are carried as UTC date-times, a clock without daylight-saving
// gaps: the codec does the shift to UTC itself.
QDateTime DateTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

// The fields are taken as given. A day or time that Qt rejects makes an invalid date-time, which
// TEnd::Load treats as out of range.
QDateTime DateTime(const platform::SystemTime& time) {
  return DateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

// The memo's lines end in LF; the file's description in CR LF.
QString MemoText(const std::string& description) {
  QString text = FromAnsi(description);
  // CR LF is replaced first. Replacing lone CR first would turn each CR LF into two line ends and
  // double every line break.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

std::string DescriptionText(const QString& memo) {
  QString text = memo;
  // A memo of "a\nb" is saved as "a\r\nb".
  text.replace('\n', "\r\n");
  return ToAnsi(text);
}

void SetTextWhole(QLineEdit* edit, const std::string& ansi, int keyboardLimit) {
  const QString text = FromAnsi(ansi);
  // A longer text read from a file is shown whole; the limit is the keyboard's.
  edit->setMaxLength(std::max(keyboardLimit, static_cast<int>(text.size())));
  // This call comes only after the limit is raised, because setText cuts a text longer than the
  // maximum length. A 60-character summary would otherwise lose 10 characters to the keyboard's
  // 50.
  edit->setText(text);
}

}  // namespace

void TFormCalendarEdit::TEnd::Load(const platform::SystemTime& time) {
  const QDateTime read = DateTime(time);
  if (read.isValid() && read.date() >= kFirstDay && read.date() <= kLastDay) {
    shown = read;
    kept.reset();
    return;
  }
  // Out of range: a time after the last day shows 2099-12-31 23:59:59, and one before the first
  // day, or an invalid one, shows 1999-01-01 00:00. For example, 2150-06-01 10:00 is shown on the
  // last day but saved as read until that end is set.
  shown = read.isValid() && read.date() > kLastDay ? DateTime(kLastDay, QTime(23, 59, 59))
                                                  : DateTime(kFirstDay, QTime(0, 0));
  kept = time;
}

void TFormCalendarEdit::TEnd::Set(const QDateTime& time) {
  shown = time;
  // Any set drops the read time, so the pickers' value is what gets saved from then on.
  kept.reset();
}

// kept is used while it is present; otherwise the shown date and time are turned back into a
// SystemTime.
platform::SystemTime TFormCalendarEdit::TEnd::Saved() const { return kept.value_or(SystemTimeOf(shown.date(), shown.time())); }

TFormCalendarEdit::TFormCalendarEdit(QWidget* parent) : QDialog(parent), Table("FormCalendarEdit") {
  setObjectName("FormCalendarEdit");
  setWindowTitle("vCalendar");
  for (const auto& [key, text] : kBuiltInTexts) Table.Add(key, text);
  BuildControls();
  // Both ends start at now, so the pickers never begin empty. The handlers are connected last, so
  // nothing here counts as a change.
  const QDateTime now = DateTime(platform::localTime());
  start_.Set(now);
  end_.Set(now);
  ShowTimes();
  SetReadOnly(true);
  ConnectHandlers();
}

void TFormCalendarEdit::BuildControls() {
  gbxEvent = Named<QGroupBox>(this, "gbxEvent");
  lblSummary = Captioned<QLabel>(gbxEvent, "lblSummary", "Summary");
  edtSummary = Named<QLineEdit>(gbxEvent, "edtSummary");
  edtSummary->setMaxLength(kSummaryLength);
  lblLocation = Captioned<QLabel>(gbxEvent, "lblLocation", "Location");
  edtLocation = Named<QLineEdit>(gbxEvent, "edtLocation");
  lblStartTime = Captioned<QLabel>(gbxEvent, "lblStartTime", "Start Time");
  dtpStartDate = Named<QDateEdit>(gbxEvent, "dtpStartDate", "Start date");
  dtpStartTime = Named<QTimeEdit>(gbxEvent, "dtpStartTime", "Start time");
  lblEndTime = Captioned<QLabel>(gbxEvent, "lblEndTime", "End Time");
  dtpEndDate = Named<QDateEdit>(gbxEvent, "dtpEndDate", "End date");
  dtpEndTime = Named<QTimeEdit>(gbxEvent, "dtpEndTime", "End time");
  lblDescription = Captioned<QLabel>(gbxEvent, "lblDescription", "Description");
  memDescription = Named<QPlainTextEdit>(gbxEvent, "memDescription");
  memDescription->setTabChangesFocus(true);
  lblSummary->setBuddy(edtSummary);
  lblLocation->setBuddy(edtLocation);
  lblStartTime->setBuddy(dtpStartDate);
  lblEndTime->setBuddy(dtpEndDate);
  lblDescription->setBuddy(memDescription);
  for (QDateEdit* date : {dtpStartDate, dtpEndDate}) {
    date->setDateRange(kFirstDay, kLastDay);
    date->setDisplayFormat("yyyy/MM/dd");
    date->setCalendarPopup(true);
  }
  for (QTimeEdit* time : {dtpStartTime, dtpEndTime}) time->setDisplayFormat("HH:mm:ss");

  auto* const grid = new QGridLayout(gbxEvent);
  grid->addWidget(lblSummary, 0, 0);
  grid->addWidget(edtSummary, 0, 1, 1, 2);
  grid->addWidget(lblLocation, 1, 0);
  grid->addWidget(edtLocation, 1, 1, 1, 2);
  grid->addWidget(lblStartTime, 2, 0);
  grid->addWidget(dtpStartDate, 2, 1);
  grid->addWidget(dtpStartTime, 2, 2);
  grid->addWidget(lblEndTime, 3, 0);
  grid->addWidget(dtpEndDate, 3, 1);
  grid->addWidget(dtpEndTime, 3, 2);
  grid->addWidget(lblDescription, 4, 0, Qt::AlignTop);
  grid->addWidget(memDescription, 4, 1, 1, 2);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  btnOK = Captioned<QPushButton>(this, "btnOK", "OK");
  btnOK->setDefault(true);
  btnCancel = Captioned<QPushButton>(this, "btnCancel", "Cancel");
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(gbxEvent, 1);
  layout->addLayout(ButtonRow({btnOK, btnCancel}));
  resize(kInitialWidth, sizeHint().height());
}

void TFormCalendarEdit::ConnectHandlers() {
  for (QLineEdit* edit : {edtSummary, edtLocation}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  connect(memDescription, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
  // The pickers report every change; the dialog's own are not the user's.
  const auto onUser = [this](void (TFormCalendarEdit::*handler)()) {
    return [this, handler] {
      if (!filling_) (this->*handler)();
    };
  };
  ConnectGuarded(dtpStartDate, &QDateEdit::dateChanged, this, onUser(&TFormCalendarEdit::dtpStartDateChange));
  ConnectGuarded(dtpStartTime, &QTimeEdit::timeChanged, this, onUser(&TFormCalendarEdit::dtpStartTimeChange));
  ConnectGuarded(dtpEndDate, &QDateEdit::dateChanged, this, onUser(&TFormCalendarEdit::dtpEndDateChange));
  ConnectGuarded(dtpEndTime, &QTimeEdit::timeChanged, this, onUser(&TFormCalendarEdit::dtpEndTimeChange));
  ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCalendarEdit::MarkChanged() {
  if (!filling_) Changed = true;
}

void TFormCalendarEdit::PrepareNew() {
  calendar_.Clear();
  // One empty event is created at index 0, so SaveToFile has an event to write. With several_
  // reset, that event is saved as a calendar of its own.
  calendar_.AddEvent();
  several_.reset();
  shown_ = 0;
  const QDateTime now = DateTime(platform::localTime());
  start_.Set(now);
  end_.Set(now);
  ShowEvent(nullptr);
  SetReadOnly(false);
  Changed = false;
}

TFormCalendarEdit::TLoaded TFormCalendarEdit::LoadFromFile(const std::string& fileName, const std::string& record) {
  // The file is parsed into a local manager, so the Failed and EventMissing returns leave
  // calendar_, the times and the controls untouched.
  TvCalendarManager calendar;
  std::optional<std::string> bytes = LoadPimSource(calendar, fileName, Table);
  if (!bytes) return TLoaded::Failed;
  std::size_t shown = 0;
  // A single event, or an empty record, shows index 0 without any lookup.
  if (calendar.ItemCount() > 1 && !record.empty()) {
    const std::optional<std::size_t> found = calendar.FindEventByRecord(record);
    if (!found) return TLoaded::EventMissing;
    shown = *found;
  }
  calendar_ = std::move(calendar);
  shown_ = shown;
  several_.reset();
  // The raw bytes are kept only for files of several events, so that saving can rewrite the one
  // block.
  if (calendar_.ItemCount() > 1) several_ = std::move(bytes);
  // A calendar without events leaves start_ and end_ as they were.
  if (const TvCalendarEvent* const event = calendar_.GetEvent(shown_)) {
    platform::SystemTime time;
    event->GetStartTime(time);
    start_.Load(time);
    event->GetEndTime(time);
    end_.Load(time);
  }
  ShowEvent(calendar_.GetEvent(shown_));
  SetReadOnly(false);
  Changed = false;
  return TLoaded::Event;
}

bool TFormCalendarEdit::SaveToFile(const std::string& fileName) {
  if (ReadOnly) return false;
  // A calendar without events gets one here, so GetEvent at index 0 is not null.
  if (calendar_.ItemCount() == 0) calendar_.AddEvent();
  TvCalendarEvent& event = *calendar_.GetEvent(shown_);
  event.Summary = ToAnsi(edtSummary->text());
  event.Location = ToAnsi(edtLocation->text());
  event.Description = DescriptionText(memDescription->toPlainText());
  event.SetStartTime(start_.Saved());
  event.SetEndTime(end_.Saved());
  // The other events of the file stay as they are.
  const bool saved = several_ ? SavePimText(fileName, calendar_.WithEventRewritten(*several_, shown_), Table)
                              : SavePimSource(calendar_, fileName, Table);
  // Changed is cleared only after a successful write, so a failed save still reports unsaved
  // edits.
  if (!saved) return false;
  Changed = false;
  return true;
}

void TFormCalendarEdit::SetReadOnly(bool readOnly) {
  ReadOnly = readOnly;
  gbxEvent->setEnabled(!readOnly);
}

void TFormCalendarEdit::ShowEvent(const TvCalendarEvent* event) {
  // The rollback restores the previous value on return, so the nested ShowTimes leaves filling_
  // true until ShowEvent ends.
  const QScopedValueRollback filling(filling_, true);
  SetTextWhole(edtSummary, event != nullptr ? event->Summary : std::string(), kSummaryLength);
  edtLocation->setText(event != nullptr ? FromAnsi(event->Location) : QString());
  memDescription->setPlainText(event != nullptr ? MemoText(event->Description) : QString());
  ShowTimes();
}

void TFormCalendarEdit::ShowTimes() {
  const QScopedValueRollback filling(filling_, true);
  dtpStartDate->setDate(start_.shown.date());
  dtpStartTime->setTime(start_.shown.time());
  dtpEndDate->setDate(end_.shown.date());
  dtpEndTime->setTime(end_.shown.time());
}

void TFormCalendarEdit::SetStart(const QDateTime& start) {
  start_.Set(start);
  // The end follows a start that passes it: with start 10:00 and end 11:00, a new start of 12:00
  // moves the end to 12:00.
  if (end_.shown < start) end_.Set(start);
  ShowTimes();
  Changed = true;
}

void TFormCalendarEdit::SetEnd(const QDateTime& end) {
  end_.Set(end);
  // The start follows an end set before it: with start 10:00, a new end of 09:00 moves the start
  // to 09:00.
  if (end < start_.shown) start_.Set(end);
  ShowTimes();
  Changed = true;
}

// Each handler replaces only its picker's part of the shown time: a new start date keeps the
// start's time of day.
void TFormCalendarEdit::dtpStartDateChange() { SetStart(DateTime(dtpStartDate->date(), start_.shown.time())); }

void TFormCalendarEdit::dtpStartTimeChange() { SetStart(DateTime(start_.shown.date(), dtpStartTime->time())); }

void TFormCalendarEdit::dtpEndDateChange() { SetEnd(DateTime(dtpEndDate->date(), end_.shown.time())); }

void TFormCalendarEdit::dtpEndTimeChange() { SetEnd(DateTime(end_.shown.date(), dtpEndTime->time())); }

void TFormCalendarEdit::btnOKClick() {
  // A read-only dialog skips the check and accepts.
  if (!ReadOnly && edtSummary->text().isEmpty()) {
    ShowNotice(Table.Text("MSG_ENTER_SUMMARY"));
    return;
  }
  accept();
}
