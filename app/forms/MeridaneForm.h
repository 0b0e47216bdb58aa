#pragma once
// The main window, MeridaneForm ("Lumivox"): the page control with the
// Transfers, My Collections, PIM and Text Edit tabs, the device buttons and
// the language box below it, the status bar and the animation. It runs the
// start-up in its order - creation, languages, the player, the databases -
// and the close, and keeps the handlers of the window as a whole. Each tab
// is its own class (tabs/) with its components and handlers; what they
// share comes to them in one TMainShared, and what they ask of the window
// and of each other through the TMainWindow it implements (MainShared.h).
//
// Handlers are public and named after the component and event, so tests
// call them as a click would. Everything Qt calls goes through the error
// guard.
#include <functional>

#include <QCloseEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "app/core/AppSession.h"
#include "app/core/JobState.h"
#include "app/core/MessageBridge.h"
#include "app/forms/MainShared.h"
#include "app/forms/Prompts.h"
#include "app/forms/tabs/MyColTab.h"
#include "app/forms/tabs/PimTab.h"
#include "app/forms/tabs/TextEditTab.h"
#include "app/forms/tabs/TransferTab.h"
#include "app/forms/widgets/Animate.h"
#include "app/forms/widgets/FileChooser.h"

// How start-up ended.
enum class TStartupState {
  Running,        // every tab enabled
  TabsDisabled,   // the databases are damaged: only "Rebuild Database" helps
  PleaseRestart,  // a contact or event store was reset; the next start runs
  Terminated,     // no player, or the user gave up on a held database file
};

class TMeridaneForm : public QMainWindow, public TMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate.
  TMeridaneForm(TAppSession& session, TPrompts& prompts, QWidget* parent = nullptr);
  ~TMeridaneForm() override;

  // The program entry's steps after the window's creation: the language
  // manager and the language box, the start-up language applied to the
  // window and its table, then the device start-up.
  TStartupState StartUp();
  // The player, its columns, filters and tabs, and its databases.
  TStartupState DeviceStartUp();

  // Form-level handlers.
  void FormCreate();
  void FormShow();
  // False while a worker runs (copy, search, rebuild, PIM): the window
  // stays open, silently.
  bool FormCloseQuery();
  // False when the window stays open (the user cancelled saving the note,
  // or the note could not be saved).
  bool FormClose();
  void cbxSelectLanguageChange();
  // WM_SWITCH_LANGUAGE (1029): to the last language, or from it to the first.
  void WMSwitchLanguage(const platform::Message& message);
  void mmjbClick();
  void OkBClick();
  // Help, About: the information window with its design text.
  void Sub1AboutClick();
  // The form sees keys first: Ctrl+Shift+F1 (no Alt) shows the device report.
  void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Another start of the program asked for this window: a minimised window
  // is restored, else it (or its modal box) comes to the front.
  void BringToFront();

  // What the tabs ask of the window (MainShared.h).
  TJob RunningJob() const override { return job_; }
  void StartJob(TJob job) override;
  void EndJob() override;
  bool CheckDevice() override;
  void PlayerGone() override;
  TSaved SavePlayerFiles(const std::function<bool()>& save) override;
  TSaved SaveSongDatabases() override;
  void DatabaseCrashed() override;
  TMessageBridge& Posted() override { return posted_; }
  platform::WindowHandle Window() const override { return posted_.Handle(); }
  void SetExtraItemsEnabled(bool enabled) override;
  void SetCollectionsTabEnabled(bool enabled) override;
  void ShowWorking(const std::string& statusKey) override;
  void ShowWorkDone() override;
  void ShowPage(QWidget& page) override;
  TFileChooser& Chooser(TChooser chooser) override;
  TShownCollections& Collections() override;

  // Tells each worker to stop, waits for it and frees it - file operation,
  // rebuild, PIM - as the slots hold them now; the job ends, its lists are
  // emptied and a waiting language switch is dropped.
  void StopAllWorkers();

  // Device operations: the firmware image, the start-up picture, the rebuild.
  void FWBClick();
  void StartPBClick();
  void SyncBClick();
  // WM_DBTHREAD_DONE (1027): the rebuild ended. The databases are saved, the
  // tabs stay disabled and the user is asked to restart; a save that failed
  // is told instead (the player gone: the player-gone routine).
  void WMDbThreadDone(const platform::Message& message);

  // The language loaded now applied to the window and its message table,
  // from the design and the built-in texts.
  void ApplyLanguage();
  // The captions, hints and texts that come from the message table.
  void ReapplyTableCaptions();
  // The song list columns and the file filters for device 0.
  void ApplyDeviceTexts();

  TAppSession& Session() { return session_; }
  TPrompts& Prompts() { return prompts_; }

  QTabWidget* FormPageControl;
  TTransferTab* TransferTabSheet;
  TMyColTab* MyColTabSheet;
  TPimTab* PIMTabSheet;
  TTextEditTab* TextEditTabSheet;
  QPushButton* FWB;
  QPushButton* StartPB;
  QPushButton* SyncB;
  QPushButton* mmjb;
  QPushButton* OkB;
  QComboBox* cbxSelectLanguage;
  TAnimate* StaAni;
  QStatusBar* ApStaBar;
  QMenu* Sub1;
  QAction* Sub1About;
  TFileChooser* OpenDialog1;
  TFileChooser* OpenPictureDialog1;
  TFileChooser* BackToPcDialog;
  TFileChooser* ExportDialog;
  TFileChooser* IMportOpenDialog;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Files dropped from the desktop go to the Transfers tab.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* BuildButtonRow();
  void BuildMenu();
  void BuildChoosers();
  void ConnectHandlers();
  void FillLanguageBox(const TLanguageChoice& choice);
  void ShowPlayerLists();
  // A job runs or a worker slot is occupied.
  bool Busy() const;
  // The language box is usable only while nothing is busy; language switches
  // that waited are posted once nothing is.
  void WorkersChanged();
  // Each job button shows its Cancel text while its job runs, else its idle text.
  void ShowJobCaptions();
  // The copy of the firmware image in place, or the error shown.
  void InstallFirmware(const std::string& temporary, const std::string& target);
  // The rebuild's look while it runs: animation, status, disabled tabs and device buttons.
  void ShowRebuildRunning(bool running);

  TAppSession& session_;
  TPrompts& prompts_;
  TMainShared shared_;
  TMessageBridge posted_;
  bool closed_ = false;
  // The player-gone routine closes the window: nothing is asked then.
  bool playerGone_ = false;
  TJob job_ = TJob::None;
  // WM_SWITCH_LANGUAGE messages that came while busy.
  int waitingSwitches_ = 0;
};
