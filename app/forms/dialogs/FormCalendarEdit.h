#pragma once
// The event edit dialog, FormCalendarEdit: one calendar event of a ".vcs"
// source file on the player - summary, location, description, start and
// end. The PIM tab decides which file is loaded and saved and updates the
// event store afterwards; the dialog tells it through Changed whether the
// user changed anything.
//
// Each end of the event is one date and time, shown by a date picker and a
// time picker; the start never lies after the end: a change of one end that
// would pass the other takes the other along. The pickers offer 1999-01-01
// to 2099-12-31; a time loaded from outside that range is shown at the
// nearest day offered but saved as it was read until the user changes that
// end.
//
// Messages come from the dialog's own table, Table ("FormCalendarEdit"),
// which the opener fills from the language after creating the dialog.
#include <optional>
#include <string>

#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "app/core/MsgStringList.h"
#include "platform/LocalTime.h"
#include "player/pim/vCalendarManager.h"

class TFormCalendarEdit : public QDialog {
  Q_OBJECT

 public:
  // The most characters the summary edit takes from the keyboard.
  static constexpr int kSummaryLength = 50;
  // The days the date pickers offer.
  static constexpr int kFirstYear = 1999;
  static constexpr int kLastYear = 2099;

  // The dialog read-only (its controls disabled) until an event is
  // prepared or loaded.
  explicit TFormCalendarEdit(QWidget* parent);

  // A new event from now to now, with empty texts; editable; Changed False.
  void PrepareNew();
  // What LoadFromFile found.
  enum class TLoaded { Event, Failed, EventMissing };
  // Loads the ".vcs" file (a Windows path) and shows one of its events,
  // editable, Changed False: the one whose device record is the one given
  // (as the event store keeps it), or the file's first when the record is
  // empty or the file holds one event. Failed: the file cannot be read
  // ("MSG_OPENING_FAIL" shown) or holds no vCalendar ("MSG_UNKNOW_FORMAT");
  // EventMissing: it holds several events and none is that one (nothing
  // shown). The dialog is left as it was then.
  TLoaded LoadFromFile(const std::string& fileName, const std::string& record = {});
  // Writes the controls into the event (the priority and the calendar's
  // version as loaded) and saves, safely (app/core/SafeSave.h): a file of
  // one event as the calendar of that event; a file of several as it was
  // loaded, with the shown event's block written anew and every other byte
  // as it stands. True and Changed False when saved; otherwise
  // "MSG_SAVING_FAIL" is shown, the file keeps its old bytes and Changed
  // stays as it was. A read-only dialog writes nothing (False, no message).
  bool SaveToFile(const std::string& fileName);
  // The controls are enabled exactly when not read-only.
  void SetReadOnly(bool readOnly);

  // Handlers of the user's changes; the first two move the start (and the
  // end with it when the start would pass it), the last two the end (and
  // the start with it).
  void dtpStartDateChange();
  void dtpStartTimeChange();
  void dtpEndDateChange();
  void dtpEndTimeChange();
  // An empty summary shows "MSG_ENTER_SUMMARY" and keeps the dialog open;
  // otherwise it closes with the OK result. A read-only dialog has nothing
  // to ask and closes.
  void btnOKClick();

  // The start and end as the pickers show them.
  const QDateTime& Start() const { return start_.shown; }
  const QDateTime& End() const { return end_.shown; }

  TMsgStringList Table;
  // Set by any change the user makes; cleared after loading, saving and
  // preparing a new event.
  bool Changed = false;
  bool ReadOnly = true;

  QGroupBox* gbxEvent;
  QLabel* lblSummary;
  QLineEdit* edtSummary;
  QLabel* lblLocation;
  QLineEdit* edtLocation;
  QLabel* lblDescription;
  QPlainTextEdit* memDescription;
  QLabel* lblStartTime;
  QDateEdit* dtpStartDate;
  QTimeEdit* dtpStartTime;
  QLabel* lblEndTime;
  QDateEdit* dtpEndDate;
  QTimeEdit* dtpEndTime;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  // One end of the event: the date and time the pickers show, and the time
  // as read when it lies outside their range.
  struct TEnd {
    QDateTime shown;
    std::optional<platform::SystemTime> kept;
    // The end as read: out of range kept, else shown.
    void Load(const platform::SystemTime& time);
    // The user's or the other end's new time.
    void Set(const QDateTime& time);
    // The time to save, local.
    platform::SystemTime Saved() const;
  };

  void BuildControls();
  void ConnectHandlers();
  // The loaded event's texts and times; a calendar without events shows empty texts.
  void ShowEvent(const TvCalendarEvent* event);
  void ShowTimes();
  void SetStart(const QDateTime& start);
  void SetEnd(const QDateTime& end);
  void MarkChanged();

  TvCalendarManager calendar_;
  // The file as loaded, when it holds several events, and the event shown.
  std::optional<std::string> several_;
  std::size_t shown_ = 0;
  TEnd start_;
  TEnd end_;
  bool filling_ = false;
};
