#include "app/forms/tabs/PimTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/ErrorGuard.h"
#include "app/forms/widgets/Named.h"

namespace {

// A column of buttons beside a list, top-aligned.
QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons) {
  auto* const column = new QVBoxLayout;
  for (QPushButton* button : buttons) column->addWidget(button);
  column->addStretch();
  return column;
}

}  // namespace

TPimTab::TPimTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("PIMTabSheet");
  btnSync = Captioned<QPushButton>(this, "btnSync", "Synchronize");
  aniPIM = Named<TAnimate>(this, "aniPIM", "Synchronizing");
  aniPIM->SetStopFrame(kAnimationStopFrame);
  aniPIM->hide();

  auto* const groups = new QHBoxLayout;
  groups->addWidget(BuildContacts(), 1);
  groups->addWidget(BuildCalendar(), 1);
  auto* const sync = new QHBoxLayout;
  sync->addWidget(btnSync);
  sync->addWidget(aniPIM);
  sync->addStretch();
  auto* const layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(sync);

  ConnectGuarded(MonthCalendar1, &QCalendarWidget::selectionChanged, this, [this] { MonthCalendar1Click(); });
}

QGroupBox* TPimTab::BuildContacts() {
  GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
  GroupBox1->setTitle("vCard");
  lvCards = Named<QTreeWidget>(GroupBox1, "lvCards", "Contacts");
  lvCards->setRootIsDecorated(false);
  lvCards->setColumnCount(1);
  lvCards->setHeaderLabels({"Formatted Name"});
  lvCards->header()->setSectionsClickable(false);
  lvCards->header()->setStretchLastSection(true);
  btnNewCard = Captioned<QPushButton>(GroupBox1, "btnNewCard", "New");
  btnEditCard = Captioned<QPushButton>(GroupBox1, "btnEditCard", "Edit");
  btnDeleteCard = Captioned<QPushButton>(GroupBox1, "btnDeleteCard", "Delete");
  btnImportCard = Captioned<QPushButton>(GroupBox1, "btnImportCard", "Import");
  btnExprotVcard = Captioned<QPushButton>(GroupBox1, "btnExprotVcard", "Export");
  auto* const layout = new QHBoxLayout(GroupBox1);
  layout->addWidget(lvCards, 1);
  layout->addLayout(ButtonColumn({btnNewCard, btnEditCard, btnDeleteCard, btnImportCard, btnExprotVcard}));
  return GroupBox1;
}

QGroupBox* TPimTab::BuildCalendar() {
  GroupBox2 = Named<QGroupBox>(this, "GroupBox2");
  GroupBox2->setTitle("vCalendar");
  Panel3 = Named<QFrame>(GroupBox2, "Panel3");
  Panel3->setFrameShape(QFrame::StyledPanel);
  MonthCalendar1 = Named<QCalendarWidget>(Panel3, "MonthCalendar1", "Calendar");
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto* const panelLayout = new QVBoxLayout(Panel3);
  panelLayout->setContentsMargins(3, 3, 3, 3);
  panelLayout->addWidget(MonthCalendar1);
  lbxSummary = Named<QListWidget>(GroupBox2, "lbxSummary", "Events of the chosen day");
  btnNewCalendar = Captioned<QPushButton>(GroupBox2, "btnNewCalendar", "New");
  btnEditCalendar = Captioned<QPushButton>(GroupBox2, "btnEditCalendar", "Edit");
  btnDelCalendar = Captioned<QPushButton>(GroupBox2, "btnDelCalendar", "Delete");
  btnImportCalendar = Captioned<QPushButton>(GroupBox2, "btnImportCalendar", "Import");
  btnExportCalendar = Captioned<QPushButton>(GroupBox2, "btnExportCalendar", "Export");
  auto* const lists = new QVBoxLayout;
  lists->addWidget(Panel3);
  lists->addWidget(lbxSummary, 1);
  auto* const layout = new QHBoxLayout(GroupBox2);
  layout->addLayout(lists, 1);
  layout->addLayout(ButtonColumn({btnNewCalendar, btnEditCalendar, btnDelCalendar, btnImportCalendar, btnExportCalendar}));
  return GroupBox2;
}

void TPimTab::ApplyTableCaptions(const TMsgStringList& table) {
  btnSync->setText(FromAnsi(table.Text("BTN_SYNC")));
  lvCards->headerItem()->setText(0, FromAnsi(table.Text("VCARD_TITLE")));
}

void TPimTab::RefreshContactList() {
  lvCards->clear();
  const TZqDev* const device = shared_.session.Device();
  const TvCardDBM* const contacts = device != nullptr ? device->GetVCardDBM() : nullptr;
  if (contacts == nullptr) return;
  for (int i = 0; i < contacts->GetCount(); ++i) {
    new QTreeWidgetItem(lvCards, QStringList{FromAnsi(contacts->GetName(i))});
  }
}

void TPimTab::MonthCalendar1Click() {
  lbxSummary->clear();
  const TZqDev* const device = shared_.session.Device();
  TvCalendarDBM* const events = device != nullptr ? device->GetVCalendarDBM() : nullptr;
  if (events == nullptr) return;
  const QDate date = MonthCalendar1->selectedDate();
  platform::SystemTime day;
  day.year = date.year();
  day.month = date.month();
  day.day = date.day();
  day.dayOfWeek = date.dayOfWeek() % 7;
  const int count = events->EventsOnDay(day);
  for (int i = 0; i < count; ++i) lbxSummary->addItem(FromAnsi(events->GetSummary(events->DayEventIndex(i))));
  if (count > 0) lbxSummary->setCurrentRow(0);
}
