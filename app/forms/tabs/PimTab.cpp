/*
 * Runs the PIM tab: a contact list beside the chosen day's calendar events, each with buttons and
 * a matching context menu, plus a Synchronize button that starts a worker. Each card and event
 * command goes through Command, which checks the player first and rebuilds both lists when it
 * ends, even when it throws. A stored entry is changed by writing its source file into the
 * player's folder, importing that file into the store and saving the store. A failed save counts
 * as the player being gone. Synchronizing puts a TZqPimThread in the session's worker slot, and
 * WMPimThreadDone collects its result when the worker's message arrives.
 */
#include "app/forms/tabs/PimTab.h"

#include <exception>
#include <optional>
#include <sstream>
#include <vector>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/ErrorGuard.h"
#include "app/core/FileNames.h"
#include "app/core/MessageBridge.h"
#include "app/core/MessageBoxes.h"
#include "app/core/QtDates.h"
#include "app/core/SafeSave.h"
#include "app/forms/ComponentNames.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/Prompts.h"
#include "app/forms/dialogs/FormCalendarEdit.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "app/forms/dialogs/ImportListForm.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/FileChooser.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/SelectedItem.h"
#include "app/forms/widgets/StyleRows.h"
#include "app/forms/widgets/WaitCursor.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/PlayerFile.h"
#include "player/files/ZqUtil.h"
#include "player/workers/WorkerMessages.h"

namespace {

// Chooser filters in "description|pattern" form. The extensions carry no dot: ImportFile adds one
// before it compares names.
constexpr const char* kContactFilter = "vCard files (*.vcf)|*.VCF";
constexpr const char* kContactExt = "vcf";
constexpr const char* kEventFilter = "vCalendar files (*.vcs)|*.VCS";
constexpr const char* kEventExt = "vcs";

// Rebuilds both lists when a command ends, however it ends.
class TViewsRebuilt {
 public:
  // Holds a reference, so the tab must outlive the guard. Command keeps it on its own stack frame.
  explicit TViewsRebuilt(TPimTab& tab) : tab_(tab) {}
  // Runs on a normal return and on an exception from the work alike. Contacts are refilled first,
  // then the selected day's events.
  ~TViewsRebuilt() {
    tab_.RefreshContactList();
    tab_.MonthCalendar1Click();
  }
  // Not copyable, so each command rebuilds the lists once.
  TViewsRebuilt(const TViewsRebuilt&) = delete;
  TViewsRebuilt& operator=(const TViewsRebuilt&) = delete;

 private:
  TPimTab& tab_;
};

}  // namespace

// ConnectHandlers must come after both Build calls: it takes the buttons and finds the menu
// actions by object name, which exist only once the menus are built.
TPimTab::TPimTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("PIMTabSheet");
  // Made in the order of the layout, which Tab follows.
  auto* const groups = new QHBoxLayout;
  groups->addWidget(BuildContacts(), 1);
  groups->addWidget(BuildCalendar(), 1);
  btnSync = Captioned<QPushButton>(this, "btnSync", "Synchronize");
  aniPIM = Named<TAnimate>(this, "aniPIM", "Synchronizing");
  // The animation stays hidden until ShowSynchronizing(true).
  aniPIM->SetStopFrame(kAnimationStopFrame);
  aniPIM->hide();
  auto* const sync = new QHBoxLayout;
  sync->addWidget(btnSync);
  sync->addWidget(aniPIM);
  sync->addStretch();
  auto* const layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(sync);
  ConnectHandlers();
  // The worker is created with this window, and its end message is routed to WMPimThreadDone.
  shared_.form.Posted().OnMessage(WM_PIMTHREAD_DONE, [this](const platform::Message& m) { WMPimThreadDone(m); });
}

// A flat one-column list. Nothing here turns sorting on, so a row's position stays the contact
// store's index, which SelectedContact relies on.
QGroupBox* TPimTab::BuildContacts() {
  GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
  GroupBox1->setTitle("vCard");
  lvCards = Named<QTreeWidget>(GroupBox1, "lvCards", "Contacts");
  lvCards->setRootIsDecorated(false);
  lvCards->setColumnCount(1);
  lvCards->setHeaderLabels({"Formatted Name"});
  lvCards->header()->setSectionsClickable(false);
  lvCards->header()->setStretchLastSection(true);
  UseStyleRowHeight(*lvCards);
  btnNewCard = Captioned<QPushButton>(GroupBox1, "btnNewCard", "New");
  btnEditCard = Captioned<QPushButton>(GroupBox1, "btnEditCard", "Edit");
  btnDeleteCard = Captioned<QPushButton>(GroupBox1, "btnDeleteCard", "Delete");
  btnImportCard = Captioned<QPushButton>(GroupBox1, "btnImportCard", "Import");
  btnExprotVcard = Captioned<QPushButton>(GroupBox1, "btnExprotVcard", "Export");
  // The five entries follow the captions' order (Edit, Delete, New, Import, Export). Their object
  // names are what ConnectHandlers looks up.
  pmCards = BuildMenu(lvCards, pim_names::kCardMenu,
                      {pim_names::kCardEdit, pim_names::kCardDelete, pim_names::kCardNew, pim_names::kCardImport,
                       pim_names::kCardExport},
                      "Import From", "Export to");
  auto* const layout = new QHBoxLayout(GroupBox1);
  layout->addWidget(lvCards, 1);
  layout->addLayout(ButtonColumn({btnNewCard, btnEditCard, btnDeleteCard, btnImportCard, btnExprotVcard}));
  return GroupBox1;
}

// The calendar sits in a framed panel with 3-pixel margins. The list below it shows the events of
// the selected day, refilled by MonthCalendar1Click.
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
  UseStyleRowHeight(*lbxSummary);
  btnNewCalendar = Captioned<QPushButton>(GroupBox2, "btnNewCalendar", "New");
  btnEditCalendar = Captioned<QPushButton>(GroupBox2, "btnEditCalendar", "Edit");
  btnDelCalendar = Captioned<QPushButton>(GroupBox2, "btnDelCalendar", "Delete");
  btnImportCalendar = Captioned<QPushButton>(GroupBox2, "btnImportCalendar", "Import");
  btnExportCalendar = Captioned<QPushButton>(GroupBox2, "btnExportCalendar", "Export");
  pmCalendar = BuildMenu(lbxSummary, pim_names::kCalendarMenu,
                         {pim_names::kCalendarEdit, pim_names::kCalendarDelete, pim_names::kCalendarNew,
                          pim_names::kCalendarImport, pim_names::kCalendarExport},
                         "Import", "Exprot");
  auto* const lists = new QVBoxLayout;
  lists->addWidget(Panel3);
  lists->addWidget(lbxSummary, 1);
  auto* const layout = new QHBoxLayout(GroupBox2);
  layout->addLayout(lists, 1);
  layout->addLayout(ButtonColumn({btnNewCalendar, btnEditCalendar, btnDelCalendar, btnImportCalendar, btnExportCalendar}));
  return GroupBox2;
}

// items must hold exactly five names, in the order of captions. A separator goes before index 3,
// which sets Import and Export apart from Edit, Delete and New.
QMenu* TPimTab::BuildMenu(QWidget* list, const char* name, const char* const (&items)[5], const char* importCaption,
                          const char* exportCaption) {
  auto* const menu = new QMenu(list);
  menu->setObjectName(name);
  const char* const captions[] = {"Edit", "Delete", "New", importCaption, exportCaption};
  for (int i = 0; i < 5; ++i) {
    if (i == 3) menu->addSeparator();
    menu->addAction(captions[i])->setObjectName(items[i]);
  }
  // With CustomContextMenu the widget emits customContextMenuRequested and shows no menu of its
  // own.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as these lists, the requested point is in the viewport's coordinates,
  // so it is mapped from the viewport. Other widgets map it from themselves.
  connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](const QPoint& at) {
    const auto* const view = qobject_cast<const QAbstractScrollArea*>(list);
    menu->popup((view != nullptr ? view->viewport() : list)->mapToGlobal(at));
  });
  return menu;
}

// Menu actions and buttons reach the same handlers, so each command behaves the same from either
// place. findChild searches all descendants, including menus parented to the lists.
void TPimTab::ConnectHandlers() {
  ConnectGuarded(MonthCalendar1, &QCalendarWidget::selectionChanged, this, [this] { MonthCalendar1Click(); });
  const std::pair<const char*, void (TPimTab::*)()> items[] = {
      {pim_names::kCardEdit, &TPimTab::btnEditCardClick},
      {pim_names::kCardDelete, &TPimTab::btnDeleteCardClick},
      {pim_names::kCardNew, &TPimTab::btnNewCardClick},
      {pim_names::kCardImport, &TPimTab::btnImportCardClick},
      {pim_names::kCardExport, &TPimTab::btnExprotVcardClick},
      {pim_names::kCalendarEdit, &TPimTab::btnEditCalendarClick},
      {pim_names::kCalendarDelete, &TPimTab::btnDelCalendarClick},
      {pim_names::kCalendarNew, &TPimTab::btnNewCalendarClick},
      {pim_names::kCalendarImport, &TPimTab::btnImportCalendarClick},
      {pim_names::kCalendarExport, &TPimTab::btnExportCalendarClick},
  };
  for (const auto& [name, handler] : items) {
    // The member pointer is copied into the capture: the array is local, so the lambda must not
    // refer to it after this returns.
    ConnectGuarded(findChild<QAction*>(name), &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
  }
  const std::pair<QPushButton*, void (TPimTab::*)()> buttons[] = {
      {btnNewCard, &TPimTab::btnNewCardClick},
      {btnEditCard, &TPimTab::btnEditCardClick},
      {btnDeleteCard, &TPimTab::btnDeleteCardClick},
      {btnImportCard, &TPimTab::btnImportCardClick},
      {btnExprotVcard, &TPimTab::btnExprotVcardClick},
      {btnNewCalendar, &TPimTab::btnNewCalendarClick},
      {btnEditCalendar, &TPimTab::btnEditCalendarClick},
      {btnDelCalendar, &TPimTab::btnDelCalendarClick},
      {btnImportCalendar, &TPimTab::btnImportCalendarClick},
      {btnExportCalendar, &TPimTab::btnExportCalendarClick},
      {btnSync, &TPimTab::btnSyncClick},
  };
  for (const auto& [button, handler] : buttons) {
    ConnectGuarded(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
  }
  // A double click edits, the same as the Edit button.
  ConnectGuarded(lvCards, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditCardClick(); });
  ConnectGuarded(lbxSummary, &QListWidget::itemDoubleClicked, this, [this] { btnEditCalendarClick(); });
}

// The column header's text comes from the table's VCARD_TITLE entry.
void TPimTab::ApplyTableCaptions(const TMsgStringList& table) {
  lvCards->headerItem()->setText(0, FromAnsi(table.Text("VCARD_TITLE")));
}

// Clears first, so without a device or a contact store the list stays empty. Rows are added in
// store order 0..GetCount()-1.
void TPimTab::RefreshContactList() {
  lvCards->clear();
  const TZqDev* const device = shared_.session.Device();
  const TvCardDBM* const contacts = device != nullptr ? device->GetVCardDBM() : nullptr;
  if (contacts == nullptr) return;
  for (int i = 0; i < contacts->GetCount(); ++i) {
    new QTreeWidgetItem(lvCards, QStringList{FromAnsi(contacts->GetName(i))});
  }
}

// EventsOnDay gives how many events fall on the selected date. Row i shows the summary of
// DayEventIndex(i), the same mapping SelectedEventRecord applies to a selected row. Selecting row
// 0 gives Edit and Delete a target without a click.
void TPimTab::MonthCalendar1Click() {
  lbxSummary->clear();
  const TZqDev* const device = shared_.session.Device();
  TvCalendarDBM* const events = device != nullptr ? device->GetVCalendarDBM() : nullptr;
  if (events == nullptr) return;
  const int count = events->EventsOnDay(SystemTimeOf(MonthCalendar1->selectedDate()));
  for (int i = 0; i < count; ++i) lbxSummary->addItem(FromAnsi(events->GetSummary(events->DayEventIndex(i))));
  if (count > 0) lbxSummary->setCurrentRow(0);
}

// Contacts

void TPimTab::btnNewCardClick() {
  Command([this] { NewEntry<TFormCardEdit>(Contacts(), ContactFolder(), ".vcf"); });
}

void TPimTab::btnEditCardClick() {
  Command([this] {
    const int row = SelectedContact();
    if (row >= 0) EditContact(row);
  });
}

void TPimTab::btnDeleteCardClick() {
  Command([this] {
    const int row = SelectedContact();
    // The file goes first; the store entry is removed only if that succeeded or no file was there.
    if (row >= 0) DeleteEntry(Contacts(), row, ContactFolder() + Contacts().GetFileName(row));
  });
}

void TPimTab::btnImportCardClick() {
  Command([this] { Import(Contacts(), false); });
}

void TPimTab::btnExprotVcardClick() {
  Command([this] {
    const int row = SelectedContact();
    if (row < 0) return;
    // Proposes the contact's name, stripped of characters a file name cannot hold, plus ".vcf".
    ExportSource(ContactFolder() + Contacts().GetFileName(row), kContactFilter, kContactExt,
                 WithoutForbiddenNameChars(Contacts().GetName(row)) + ".vcf");
  });
}

// Events

void TPimTab::btnNewCalendarClick() {
  Command([this] { NewEntry<TFormCalendarEdit>(Events(), EventFolder(), ".vcs"); });
}

void TPimTab::btnEditCalendarClick() {
  Command([this] {
    // Nothing is done without a selection or when the event's record cannot be read.
    if (const std::optional<TSelectedEvent> selected = SelectedEventRecord()) EditEvent(*selected);
  });
}

void TPimTab::btnDelCalendarClick() {
  Command([this] {
    if (const std::optional<TSelectedEvent> selected = SelectedEventRecord()) DeleteEvent(*selected);
  });
}

void TPimTab::btnImportCalendarClick() {
  Command([this] { Import(Events(), true); });
}

void TPimTab::btnExportCalendarClick() {
  Command([this] {
    if (const std::optional<TSelectedEvent> selected = SelectedEventRecord()) {
      ExportSource(EventFolder() + selected->record.sourceName, kEventFilter, kEventExt,
                   WithoutForbiddenNameChars(Events().GetSummary(selected->index)));
    }
  });
}

// Synchronize

void TPimTab::btnSyncClick() {
  // The button toggles. With no job it starts a sync, during a sync it asks the worker to stop,
  // and during any other job it does nothing. Because of short-circuiting, CheckDevice runs only
  // in the first two cases.
  const TJob running = shared_.form.RunningJob();
  if ((running != TJob::None && running != TJob::Synchronize) || !shared_.form.CheckDevice()) return;
  TWorkerSlot<TZqPimThread>& slot = shared_.session.Workers().PimRebuild;
  if (running == TJob::Synchronize) {
    // The end message follows when the worker stopped.
    if (slot) slot->Terminate();
    // The job stays marked until the end message frees the slot.
    return;
  }
  TZqDev& device = *shared_.session.Device();
  try {
    // The worker gets both stores and both folders.
    slot.Put(TZqPimThread::Create(shared_.form.Window(),
                                  TPimRebuildTarget{device.GetVCalendarDBM(), device.GetFolderPath(kFolderEvents),
                                                    device.GetVCardDBM(), device.GetFolderPath(kFolderContacts)}));
    slot->Resume();
  } catch (const std::exception&) {
    slot.Free();
    throw platform::Exception(shared_.session.Text("E_SYNC_PIN"));
  }
  // The job is marked and the groups disabled only once the worker is running.
  shared_.form.StartJob(TJob::Synchronize);
  ShowSynchronizing(true);
}

void TPimTab::WMPimThreadDone(const platform::Message& message) {
  TWorkerSlot<TZqPimThread>& slot = shared_.session.Workers().PimRebuild;
  // Without a worker in the slot, the message is ignored.
  if (!slot) return;
  // The results are read before Free, which gives up the worker.
  const bool failed = slot->Failed();
  const bool eventsLeftOut = slot->EventsLeftOut();
  const bool contactsLeftOut = slot->ContactsLeftOut();
  slot.Free();
  shared_.form.EndJob();
  RefreshContactList();
  MonthCalendar1Click();
  ShowSynchronizing(false);
  // A store that left files out is full: that is said in place of "done".
  if (eventsLeftOut) ShowNotice(FullText(Events()));
  if (contactsLeftOut) ShowNotice(FullText(Contacts()));
  const bool full = eventsLeftOut || contactsLeftOut;
  // Order of notices: the full stores first, then a failure, a stop (nonzero wParam), or "done".
  // For example, events full and the worker finished normally gives one full notice and no "done".
  // A stopped sync gives the stop notice even when a store was full.
  if (failed) return ShowNotice(shared_.session.Text("E_SYNC_PIN"));
  if (message.wParam != 0) return ShowNotice(shared_.session.Text("MSG_SYNC_TERM"));
  if (!full) ShowNotice(shared_.session.Text("MSG_SYNC_DONE"));
}

// While running, both groups take no input and show a wait cursor. btnSync lies outside them and
// stays usable, so it can stop the worker.
void TPimTab::ShowSynchronizing(bool running) {
  aniPIM->setVisible(running);
  aniPIM->SetActive(running);
  for (QGroupBox* group : {GroupBox1, GroupBox2}) {
    group->setEnabled(!running);
    if (running) {
      group->setCursor(Qt::WaitCursor);
    } else {
      group->unsetCursor();
    }
  }
}

// Helpers

template <class Work>
void TPimTab::Command(Work&& work) {
  // The guard is made before the check, so the lists are rebuilt even when CheckDevice fails or
  // the work throws.
  const TViewsRebuilt rebuilt(*this);
  if (shared_.form.CheckDevice()) work();
}

// Precondition: a device with a contact store. Neither is checked here.
TvCardDBM& TPimTab::Contacts() const { return *shared_.session.Device()->GetVCardDBM(); }

TvCalendarDBM& TPimTab::Events() const { return *shared_.session.Device()->GetVCalendarDBM(); }

std::string TPimTab::ContactFolder() const { return shared_.session.Device()->GetFolderPath(kFolderContacts); }

std::string TPimTab::EventFolder() const { return shared_.session.Device()->GetFolderPath(kFolderEvents); }

// Returns the selected row's top-level index, which equals the store index; -1 without a
// selection.
int TPimTab::SelectedContact() const {
  QTreeWidgetItem* const item = SelectedItem(*lvCards);
  return item != nullptr ? lvCards->indexOfTopLevelItem(item) : -1;
}

std::optional<TPimTab::TSelectedEvent> TPimTab::SelectedEventRecord() const {
  const QListWidgetItem* const item = SelectedItem(*lbxSummary);
  if (item == nullptr) return std::nullopt;
  TSelectedEvent selected;
  // The row is mapped to the store's event index as in MonthCalendar1Click, and an unreadable
  // record gives no selection.
  selected.index = Events().DayEventIndex(lbxSummary->row(item));
  if (!Events().GetEventRecord(selected.record, selected.index)) return std::nullopt;
  return selected;
}

template <class Store>
std::string TPimTab::FullText(const Store& store) const {
  std::string text;
  // The full message carries the store's MaxCount.
  shared_.session.MsgTable().GetTextInt("MSG_PIM_FULL", store.MaxCount(), text);
  return text;
}

template <class Store>
bool TPimTab::RefuseWhenFull(const Store& store) {
  // Returns true after telling the user, so callers stop before any dialog or write.
  if (!store.IsFull()) return false;
  ShowNotice(FullText(store));
  return true;
}

template <class Dialog, class Store>
void TPimTab::NewEntry(Store& store, const std::string& folder, const std::string& extension) {
  // Refuses before the dialog opens, so nothing is typed in for a store that cannot take it.
  if (RefuseWhenFull(store)) return;
  Dialog dialog(window());
  ApplyToDialog(shared_.session.Languages(), dialog);
  dialog.PrepareNew();
  if (shared_.prompts.Exec(dialog) != QDialog::Accepted) return;
  // The new file gets a time-stamped name in the store's folder. A failed SaveToFile leaves the
  // store unchanged.
  const std::string sourceFile = TimeStampedBaseName(folder, "", extension) + extension;
  if (dialog.SaveToFile(sourceFile)) ImportSource(store, sourceFile);
}

void TPimTab::EditContact(int row) {
  // The store knows the file by its short name, which a save may change.
  const std::string sourceFile = ContactFolder() + Contacts().GetFileName(row);
  // The store lists a file that is gone. The user is told, and nothing is opened.
  if (!platform::fileExists(sourceFile)) return ShowNotice(shared_.session.Text("MSG_PIM_DB_ERR"));
  TFormCardEdit dialog(window());
  ApplyToDialog(shared_.session.Languages(), dialog);
  dialog.LoadFromFile(sourceFile);
  // A cancelled or unchanged dialog writes nothing.
  if (shared_.prompts.Exec(dialog) != QDialog::Accepted || !dialog.Changed) return;
  // A failed save told the user and left the file as it was: the store stays too.
  if (!dialog.SaveToFile(sourceFile)) return;
  // The row's entry is replaced by a fresh import of the saved file, and ImportSource then saves
  // the store.
  Contacts().Delete(row);
  ImportSource(Contacts(), sourceFile);
}

void TPimTab::EditEvent(const TSelectedEvent& selected) {
  const std::string sourceFile = EventFolder() + selected.record.sourceName;
  // Without the file, nothing is opened.
  if (!platform::fileExists(sourceFile)) return ShowNotice(shared_.session.Text("MSG_PIM_DB_ERR"));
  TFormCalendarEdit dialog(window());
  ApplyToDialog(shared_.session.Languages(), dialog);
  // A file of several events that no longer holds this one is not the
  // store's: nothing is opened, and nothing written.
  if (dialog.LoadFromFile(sourceFile, selected.record.text) == TFormCalendarEdit::TLoaded::EventMissing) {
    return ShowNotice(shared_.session.Text("MSG_PIM_DB_ERR"));
  }
  if (shared_.prompts.Exec(dialog) != QDialog::Accepted || !dialog.Changed) return;
  // A failed save leaves the file and the store as they were.
  if (!dialog.SaveToFile(sourceFile)) return;
  // The file's other events come back with it.
  Events().DeleteSource(selected.record.sourceName);
  ImportSource(Events(), sourceFile);
}

template <class Store>
void TPimTab::DeleteEntry(Store& store, int index, const std::string& sourceFile) {
  if (platform::fileExists(sourceFile) && !platform::deleteFile(sourceFile)) {
    return ShowNotice(shared_.session.Text("MSG_DEL_FAIL"));
  }
  store.Delete(index);
  SaveStore(store);
}

void TPimTab::DeleteEvent(const TSelectedEvent& selected) {
  const std::string sourceFile = EventFolder() + selected.record.sourceName;
  // A missing file leaves the manager empty, and it is then treated as a single-event file.
  TvCalendarManager calendar;
  std::string text;
  if (platform::fileExists(sourceFile)) {
    text = ReadFileImage(sourceFile);
    std::istringstream stream(text);
    calendar.LoadFromStream(stream);
  }
  // With zero or one event, the whole file goes along with the entry.
  if (calendar.ItemCount() <= 1) return DeleteEntry(Events(), selected.index, sourceFile);
  // The event's block goes; the file's other events stay byte for byte.
  const std::optional<std::size_t> event = calendar.FindEventByRecord(selected.record.text);
  if (!event) return ShowNotice(shared_.session.Text("MSG_PIM_DB_ERR"));
  // Example: a file of three events where the second is deleted. FindEventByRecord finds it by its
  // record text, WithoutEvent drops its block from the text, and the rest is written back. The
  // store then forgets the file and reimports its two remaining events.
  if (!SafeSave(sourceFile, calendar.WithoutEvent(text, *event))) return ShowNotice(shared_.session.Text("MSG_DEL_FAIL"));
  Events().DeleteSource(selected.record.sourceName);
  ImportSource(Events(), sourceFile);
}

void TPimTab::ExportSource(const std::string& sourceFile, const char* filter, const char* defaultExt,
                           const std::string& proposedName) {
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::Export);
  chooser.Filter = filter;
  chooser.DefaultExt = defaultExt;
  chooser.FileName = proposedName;
  if (!shared_.prompts.Execute(chooser)) return;
  // The source is checked only after the chooser closed. A copy error is told, and whatever was
  // written to the target stays.
  if (!platform::fileExists(sourceFile)) return ShowNotice(shared_.session.Text("MSG_PIM_DB_ERR"));
  try {
    CopyFileBlocks(sourceFile, chooser.FileName);
  } catch (const std::exception&) {
    ShowNotice(shared_.session.Text("MSG_COPY_ERROR"));
  }
}

template <class Store>
void TPimTab::Import(Store& store, bool events) {
  if (RefuseWhenFull(store)) return;
  TImprotSourceForm source(window(), events);
  ApplyToDialog(shared_.session.Languages(), source);
  source.FormShow();
  if (shared_.prompts.Exec(source) != QDialog::Accepted) return;
  const int choice = source.ItemIndex();
  if (choice < 0) return;
  if (choice != TImprotSourceForm::kFromFile) {
    TImportListForm list(window(), shared_.session, choice, events);
    ApplyToDialog(shared_.session.Languages(), list);
    shared_.prompts.Exec(list);
    // The player may have left while the list ran.
    shared_.form.CheckDevice();
    return;
  }
  if (events) {
    ImportFile(store, EventFolder(), kEventFilter, kEventExt);
  } else {
    ImportFile(store, ContactFolder(), kContactFilter, kContactExt);
  }
}

template <class Store>
void TPimTab::ImportFile(Store& store, const std::string& folder, const char* filter, const char* defaultExt) {
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::Import);
  chooser.Filter = filter;
  chooser.DefaultExt = defaultExt;
  chooser.FileName.clear();
  if (!shared_.prompts.Execute(chooser)) return;
  const std::string extension = std::string(".") + defaultExt;
  // Compared in upper case, so "Phone.VCF" passes against ".vcf".
  if (UpperCaseAnsi(ExtensionOf(NameOf(chooser.FileName))) != UpperCaseAnsi(extension)) {
    return ShowNotice(shared_.session.Text("MSG_EXT_NAME_ERROR"));
  }
  std::vector<std::string> sources;
  try {
    // A read or parse error leaves no sources, so ImportSources returns false and "Import error"
    // is shown.
    sources = Store::SourceTexts(ReadFileImage(chooser.FileName));
  } catch (const std::exception&) {
    sources.clear();
  }
  const int before = store.GetCount();
  bool imported = false;
  {
    // A phone's file of thousands of cards takes seconds.
    const TWaitCursor waiting;
    imported = ImportSources(store, folder, extension, sources);
  }
  // The store is saved only when its count changed. A failed save ends the command as player gone.
  if (store.GetCount() != before && !store.Save()) return shared_.form.PlayerGone();
  if (!imported) ShowNotice("Import error");
}

template <class Store>
bool TPimTab::ImportSources(Store& store, const std::string& folder, const std::string& extension,
                            const std::vector<std::string>& sources) {
  // Returns true when it stops at a full store (the items before stay imported), false on an empty
  // list or a failed item.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // What came before stays imported.
    if (RefuseWhenFull(store)) return true;
    // The item's number tells the names of one second apart.
    const std::string tail = sources.size() > 1 ? std::to_string(i) : std::string();
    const std::string file = TimeStampedBaseName(folder, tail, extension) + extension;
    try {
      WriteFileByPath(file, sources[i].data(), sources[i].size());
      store.ImportFile(file);
    } catch (const std::exception&) {
      // A file the store did not take would come back at the next Synchronize.
      platform::deleteFile(file);
      // The failed item's file is removed, but earlier items stay in the store, and the caller
      // saves them.
      return false;
    }
  }
  return !sources.empty();
}

template <class Store>
void TPimTab::ImportSource(Store& store, const std::string& sourceFile) {
  // The store takes the file and is saved at once, so the folder and the saved store stay in step.
  store.ImportFile(sourceFile);
  SaveStore(store);
}

template <class Store>
void TPimTab::SaveStore(Store& store) {
  // A failed save is handled as the player being gone.
  if (!store.Save()) shared_.form.PlayerGone();
}

