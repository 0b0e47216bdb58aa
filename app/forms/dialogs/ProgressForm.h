#pragma once
// The progress dialog (ProgressForm, captioned "Lumivox"): copies a list of
// files, showing the progress of the current file and of the whole job.
//
// Worker mode: the file-operation worker copies; it starts with the dialog
// and reports to the dialog's own window. OkB, the window's close button and
// Escape all tell it to stop (once); the dialog closes itself when the
// worker's end message has come, after telling of a failure.
// Own-copy mode: the dialog copies one file per timer tick on the GUI thread,
// from its first activation on; it cannot be closed before the job is over.
// A failure shows its text and ends the job with both bars at 0.
//
// Either way the caller learns afterwards how many files were copied and
// whether the job failed. The caller's lists outlive the dialog and are not
// copied; a target whose name is taken receives the free "name_n.ext" the
// file was written under instead.
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/core/MessageBridge.h"
#include "app/core/MsgStringList.h"
#include "platform/Thread.h"
#include "player/workers/FileOpThread.h"

class TProgressForm : public QDialog {
  Q_OBJECT

 public:
  // Worker mode starts the worker at once: a worker that cannot be made
  // raises "Copying fail!!". At most count files of the lists are copied.
  TProgressForm(QWidget* owner, int count, std::vector<std::string>& targets, const std::vector<std::string>& sources,
                bool ownCopy);
  ~TProgressForm() override;

  // Its own message table, "ProgressForm": "BTN_OK" and "BTN_CANCEL".
  TMsgStringList Table;

  QProgressBar* TrackProgressBar;
  QProgressBar* TotalProgressBar;
  QLabel* TrackProgress;
  QLabel* TotalProgress;
  QPushButton* OkB;

  // OkB shows the table's Cancel text while the worker runs, else its OK text.
  void FormShow();
  // Own copy: the job starts on the first activation only (the timer's first
  // tick comes a second later).
  void FormActivate();
  // Own copy: closes the dialog (OkB is enabled only once the job is over).
  // Worker mode: tells a running worker to stop, else closes the dialog.
  void OkBClick();
  // Own copy: copies the next file, or ends the job.
  void TimerTick();
  // Worker mode: WM_FILEOP_LIST (1025), the worker's progress and end.
  void WMFileOpList(const platform::Message& message);

  // The files copied, and whether the job failed; final once JobOver.
  int FilesDone() const { return filesDone_; }
  bool Failed() const { return failed_; }
  bool JobOver() const { return over_; }

  // The window's close button and Escape: Cancel while the worker runs;
  // nothing while an own copy runs.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildLayout();
  void StartWorker();
  void CancelWorker();
  // Own copy of file index: False when its source does not exist. Raises
  // what went wrong, the partial target deleted.
  bool CopyFile(int index);
  // Sets the bar and repaints it at once when its value changed.
  static void ShowProgress(QProgressBar& bar, int value);
  void EndJob();

  std::vector<std::string>& targets_;
  const std::vector<std::string>& sources_;
  const int count_;
  const bool ownCopy_;
  TMessageBridge posted_;  // before the worker: gone after it
  platform::ThreadPtr<TFileOpThread> worker_;
  bool cancelSent_ = false;
  QTimer timer_;
  bool started_ = false;
  int next_ = 0;  // own copy: the next file's index
  int filesDone_ = 0;
  bool failed_ = false;
  bool over_ = false;
};
