#pragma once
// What every tab of the main window is given at construction: the session
// (devices, message table, settings, workers, the copy job; see
// app/core/AppSession.h), the prompt seam for choosers and modal dialogs,
// and what a tab may ask of the main window (TMainWindow), which the window
// implements. Through it alone a tab reaches the window and the other tabs:
// no tab includes the window's header or another tab's. A tab's dialogs
// take the tab's window() as their parent.
#include <functional>
#include <string>

#include "app/core/JobState.h"
#include "platform/Messages.h"

class QWidget;
class TAppSession;
class TFileChooser;
class TMessageBridge;
class TPrompts;
class TShownCollections;

class TMainWindow {
 public:
  // How saving files on the player went.
  enum class TSaved { Yes, Failed, PlayerGone };
  // The window's choosers that the tabs run: BackToPcDialog, ExportDialog,
  // IMportOpenDialog.
  enum class TChooser { BackToPc, Export, Import };

  // The long job running now; handlers decide by it (JobState.h).
  virtual TJob RunningJob() const = 0;
  // The caller has started the job's worker: the job's button shows its
  // Cancel text, and the language box stays disabled until it ends.
  virtual void StartJob(TJob job) = 0;
  // The job is over (its worker freed): every job button shows its idle
  // text, and a language switch that came meanwhile runs next.
  virtual void EndJob() = 0;

  // The device check every command that touches the player runs first: True
  // while device 0 is connected; else the player-gone routine, and False.
  virtual bool CheckDevice() = 0;
  // The player is gone: "OP_NODEV" is shown, then every worker stopped, then
  // the window closed, without a question about the note (it cannot be
  // saved) and without a veto.
  virtual void PlayerGone() = 0;
  // Runs a save of the player's files (True when all were written) and
  // tells a failure: with the player gone by the player-gone routine
  // (return at once, the window is closing), else by "MSG_SAVING_FAIL".
  virtual TSaved SavePlayerFiles(const std::function<bool()>& save) = 0;
  // Saves the player's music databases, as every command and job ends that
  // changed them, through SavePlayerFiles.
  virtual TSaved SaveSongDatabases() = 0;
  // The song database is not ready: the page control is disabled, and
  // "DB_CRASHED" is told once Qt has finished the show that found it.
  virtual void DatabaseCrashed() = 0;

  // The window's posted messages: workers post to Window(), tabs register
  // their handlers by message number.
  virtual TMessageBridge& Posted() = 0;
  virtual platform::WindowHandle Window() const = 0;

  // The device buttons below the tabs together: firmware, picture, rebuild, OK.
  virtual void SetExtraItemsEnabled(bool enabled) = 0;
  // The My Collections tab as a whole (off while the Transfers tab copies or searches).
  virtual void SetCollectionsTabEnabled(bool enabled) = 0;
  // The animation shown and running, and the status bar showing the text of
  // the key, while a long job works; ShowWorkDone stops and hides them.
  virtual void ShowWorking(const std::string& statusKey) = 0;
  virtual void ShowWorkDone() = 0;
  // Brings the tab's page to the front.
  virtual void ShowPage(QWidget& page) = 0;
  virtual TFileChooser& Chooser(TChooser chooser) = 0;
  // The My Collections tab's collections.
  virtual TShownCollections& Collections() = 0;

 protected:
  ~TMainWindow() = default;
};

struct TMainShared {
  TAppSession& session;
  TPrompts& prompts;
  TMainWindow& form;
};
