#pragma once
// The PIM tab (PIMTabSheet), shown only for players that keep contacts and
// events: the contacts in lvCards with their buttons, the month calendar
// with the events of the chosen day in lbxSummary and their buttons, and
// the Synchronize button with its animation. The lists are filled at
// start-up and follow the calendar; the tab's commands are built on this
// frame.
#include <QCalendarWidget>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "app/forms/MainShared.h"
#include "app/forms/widgets/Animate.h"

class TMsgStringList;

class TPimTab : public QWidget {
  Q_OBJECT

 public:
  // The frame aniPIM shows while stopped.
  static constexpr int kAnimationStopFrame = 8;

  TPimTab(const TMainShared& shared, QWidget* parent);

  // The captions that come from the message table.
  void ApplyTableCaptions(const TMsgStringList& table);
  // One row per contact of the player's store, in store order.
  void RefreshContactList();
  // The summaries of the events of the calendar's day; the first is selected.
  void MonthCalendar1Click();

  QGroupBox* GroupBox1;
  QTreeWidget* lvCards;
  QPushButton* btnNewCard;
  QPushButton* btnEditCard;
  QPushButton* btnDeleteCard;
  QPushButton* btnImportCard;
  QPushButton* btnExprotVcard;

  QGroupBox* GroupBox2;
  QFrame* Panel3;
  QCalendarWidget* MonthCalendar1;
  QListWidget* lbxSummary;
  QPushButton* btnNewCalendar;
  QPushButton* btnEditCalendar;
  QPushButton* btnDelCalendar;
  QPushButton* btnImportCalendar;
  QPushButton* btnExportCalendar;

  QPushButton* btnSync;
  TAnimate* aniPIM;

 private:
  QGroupBox* BuildContacts();
  QGroupBox* BuildCalendar();

  TMainShared shared_;
};
