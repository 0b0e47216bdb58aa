#pragma once
// The PIM tab (PIMTabSheet), shown only for players that keep contacts and
// events: the contacts in lvCards with their buttons, the month calendar
// with the events of the chosen day in lbxSummary and their buttons, and
// the Synchronize button with its animation.
//
// Each contact and event has a source file in the player's contact folder
// (".vcf") or calendar folder (".vcs") and an entry in device 0's contact
// or event store. Row i of lvCards is contact i of the store; row i of
// lbxSummary is the store's DayEventIndex(i) of the last EventsOnDay. Every
// command starts with the player check and ends with both lists rebuilt
// from the stores, also when one of its steps raised. Synchronize rebuilds
// both stores from the source files in the PIM rebuild worker.
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "app/forms/MainShared.h"
#include "app/forms/widgets/Animate.h"
#include "platform/Messages.h"
#include "player/pim/vCalendarDBM.h"

class TMsgStringList;
class TvCardDBM;

class TPimTab : public QWidget {
  Q_OBJECT

 public:
  // The frame aniPIM shows while stopped.
  static constexpr int kAnimationStopFrame = 8;

  TPimTab(const TMainShared& shared, QWidget* parent);

  // The captions that come from the message table (btnSync's comes with the
  // window's job state).
  void ApplyTableCaptions(const TMsgStringList& table);
  // One row per contact of the player's store, in store order.
  void RefreshContactList();
  // The summaries of the events of the calendar's day; the first is selected.
  void MonthCalendar1Click();

  // Contacts.
  void btnNewCardClick();
  void btnEditCardClick();
  void btnDeleteCardClick();
  void btnImportCardClick();
  void btnExprotVcardClick();
  // Events of the chosen day.
  void btnNewCalendarClick();
  void btnEditCalendarClick();
  void btnDelCalendarClick();
  void btnImportCalendarClick();
  void btnExportCalendarClick();
  // Starts the rebuild of both stores as the window's job (TJob::Synchronize),
  // or asks the running one to stop; nothing while another job runs.
  void btnSyncClick();
  // WM_PIMTHREAD_DONE: the rebuild ended (wParam 1: it was stopped). Tells
  // the user which store was too full for all its source files
  // ("MSG_PIM_FULL"), then that it failed, was stopped, or else is done.
  void WMPimThreadDone(const platform::Message& message);

  QGroupBox* GroupBox1;
  QTreeWidget* lvCards;
  QPushButton* btnNewCard;
  QPushButton* btnEditCard;
  QPushButton* btnDeleteCard;
  QPushButton* btnImportCard;
  QPushButton* btnExprotVcard;
  QMenu* pmCards;

  QGroupBox* GroupBox2;
  QFrame* Panel3;
  QCalendarWidget* MonthCalendar1;
  QListWidget* lbxSummary;
  QPushButton* btnNewCalendar;
  QPushButton* btnEditCalendar;
  QPushButton* btnDelCalendar;
  QPushButton* btnImportCalendar;
  QPushButton* btnExportCalendar;
  QMenu* pmCalendar;

  QPushButton* btnSync;
  TAnimate* aniPIM;

 private:
  QGroupBox* BuildContacts();
  QGroupBox* BuildCalendar();
  // A pop-up menu of the list: Edit, Delete, New, a separator, then Import and Export.
  QMenu* BuildMenu(QWidget* list, const char* name, const char* const (&items)[5], const char* importCaption,
                   const char* exportCaption);
  void ConnectHandlers();

  // Runs a command: the player check first, both lists rebuilt from the
  // stores at the end, whatever happened on the way.
  template <class Work>
  void Command(Work&& work);
  void ShowSynchronizing(bool running);

  TvCardDBM& Contacts() const;
  TvCalendarDBM& Events() const;
  std::string ContactFolder() const;
  std::string EventFolder() const;
  // The selected row of lvCards, or -1.
  int SelectedContact() const;
  // The event selected in lbxSummary: its store index and record.
  struct TSelectedEvent {
    int index = -1;
    TEVENT record;
  };
  std::optional<TSelectedEvent> SelectedEventRecord() const;

  // "MSG_PIM_FULL" with the store's limit.
  template <class Store>
  std::string FullText(const Store& store) const;
  // That text shown when the store is full.
  template <class Store>
  bool RefuseWhenFull(const Store& store);
  // A new entry from its editor (TFormCardEdit, TFormCalendarEdit), saved
  // under a new name in the folder and imported.
  template <class Dialog, class Store>
  void NewEntry(Store& store, const std::string& folder, const std::string& extension);
    // The contact's source file in its editor; when the user changed it,
  // saved and imported again in place of the contact.
  void EditContact(int row);
  // The event in its editor, from its source file; when the user changed
  // it, the file saved (its other events byte for byte) and its events
  // imported again. "MSG_PIM_DB_ERR" when the file is gone, or holds several
  // events and no longer this one.
  void EditEvent(const TSelectedEvent& selected);
  // Removes an entry and its source file; "MSG_DEL_FAIL" when the file stays.
  template <class Store>
  void DeleteEntry(Store& store, int index, const std::string& sourceFile);
  // Removes the event: from a file of several events its block alone (the
  // others stay byte for byte, and are imported again), else the entry and
  // its file. "MSG_PIM_DB_ERR", nothing written, when a file of several no
  // longer holds it; "MSG_DEL_FAIL" when the file cannot be written.
  void DeleteEvent(const TSelectedEvent& selected);
  // The source file copied to a file the user chooses.
  void ExportSource(const std::string& sourceFile, const char* filter, const char* defaultExt,
                    const std::string& proposedName);
  // The import source dialog, then the import list or a file.
  template <class Store>
  void Import(Store& store, bool events);
    // A ".vcf" or ".vcs" file the user chooses, of any number of contacts or
  // events: each becomes a source file of its own in the folder, under a new
  // name, in the file's order, and is imported; the store is saved. When the
  // store fills up, "MSG_PIM_FULL" and the rest is left out. "Import error"
  // when the file holds none or one cannot be written (what came before
  // stays imported; no file is left that the store did not take).
  template <class Store>
  void ImportFile(Store& store, const std::string& folder, const char* filter, const char* defaultExt);
  // The sources written and imported one by one: False when one could not be.
  template <class Store>
  bool ImportSources(Store& store, const std::string& folder, const std::string& extension,
                     const std::vector<std::string>& sources);
  // The saved source file (again) in the store, which is saved.
  template <class Store>
  void ImportSource(Store& store, const std::string& sourceFile);
  // Saves the store; the player-gone routine when the player left.
  template <class Store>
  void SaveStore(Store& store);

  TMainShared shared_;
};
