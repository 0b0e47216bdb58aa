/*
 * Runs a copy job in one of two modes, chosen at construction. In worker mode the constructor
 * starts a TFileOpThread that posts WM_FILEOP_LIST through posted_. Each progress message moves
 * the bars and stores the acknowledged count; the end message joins the thread, records the
 * outcome and closes the dialog. In own-copy mode, showEvent calls FormActivate, which starts a
 * one-second timer. Each tick stops the timer, copies one file through CopyFile and restarts it,
 * until EndJob enables OK.
 */
#include "app/forms/dialogs/ProgressForm.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/widgets/Named.h"
#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr const char* kFormName = "ProgressForm";
constexpr int kTickMilliseconds = 1000;
// An own copy numbers a taken target name up to "name_1000.ext".
constexpr unsigned kLastNameNumber = 1000;
// A failed own copy counts as a full disk when the target's drive lacks
// room for the file beyond this much.
constexpr std::uint64_t kSpareBytes = 0x600000;
// The worker counts files in 16 bits.
constexpr std::size_t kMostFiles = 65535;

// For example, count 10 with 7 targets and 9 sources gives 7, and a negative count gives 0. The
// 65535 cap keeps the 16-bit cast in StartWorker from wrapping.
int JobLength(int count, std::size_t targets, std::size_t sources) {
  return static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(std::max(count, 0)), targets, sources,
                                                 kMostFiles}));
}

}  // namespace

TProgressForm::TProgressForm(QWidget* owner, int count, std::vector<std::string>& targets,
                             const std::vector<std::string>& sources, bool ownCopy)
    : QDialog(owner),
      Table(kFormName),
      targets_(targets),
      sources_(sources),
      count_(JobLength(count, targets.size(), sources.size())),
      ownCopy_(ownCopy) {
  setObjectName(kFormName);
  setWindowTitle(kAppCaption);
  Table.Add("BTN_OK", "OK");
  Table.Add("BTN_CANCEL", "Cencel");
  BuildLayout();
  // The handler is registered before any worker starts, so no posted message can arrive without
  // it.
  posted_.OnMessage(WM_FILEOP_LIST, [this](const platform::Message& message) { WMFileOpList(message); });
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
  timer_.setInterval(kTickMilliseconds);
  ConnectGuarded(&timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  // Only worker mode starts here, so a failure to start surfaces from the constructor; own copy
  // waits for the first show.
  if (!ownCopy_) StartWorker();
  // The design's caption; FormShow puts the table's text in its place.
  OkB->setText(worker_ ? "Cancel" : "OK");
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::BuildLayout() {
  TrackProgress = Captioned<QLabel>(this, "TrackProgress", "The progress of track:");
  TrackProgressBar = Named<QProgressBar>(this, "TrackProgressBar", "Progress of the current file");
  TotalProgress = Captioned<QLabel>(this, "TotalProgress", "Total progress:");
  TotalProgressBar = Named<QProgressBar>(this, "TotalProgressBar", "Total progress");
  OkB = Captioned<QPushButton>(this, "OkB", "OK");
  for (QProgressBar* bar : {TrackProgressBar, TotalProgressBar}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  auto* const buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkB);
  buttons->addStretch();
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(TrackProgress);
  layout->addWidget(TrackProgressBar);
  layout->addWidget(TotalProgress);
  layout->addWidget(TotalProgressBar);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setMinimumWidth(380);
}

void TProgressForm::StartWorker() {
  try {
    worker_ = TFileOpThread::Create(posted_.Handle(), sources_, &targets_, static_cast<std::uint16_t>(count_), false);
    worker_->Resume();
  } catch (const std::exception&) {
    // A failure in creating or resuming drops the partly made worker, so worker_ stays null and
    // the caller sees one platform::Exception.
    worker_.reset();
    throw platform::Exception("Copying fail!!");
  }
}

void TProgressForm::FormShow() { OkB->setText(FromAnsi(Table.Text(worker_ ? "BTN_CANCEL" : "BTN_OK"))); }

void TProgressForm::FormActivate() {
  // started_ makes the job start once per dialog even if showEvent runs again. Worker mode never
  // uses the timer.
  if (!ownCopy_ || started_) return;
  started_ = true;
  next_ = 0;
  // OK stays disabled until EndJob. Together with the enabled checks in OkBClick and reject, this
  // keeps the dialog open during the copy.
  OkB->setEnabled(false);
  timer_.start();
}

void TProgressForm::OkBClick() {
  if (worker_) {
    CancelWorker();
  } else if (OkB->isEnabled()) {
    accept();
  }
}

void TProgressForm::reject() {
  if (worker_) {
    CancelWorker();
  } else if (OkB->isEnabled()) {
    QDialog::reject();
  }
}

void TProgressForm::CancelWorker() {
  // cancelSent_ makes Terminate go out at most once, however often OK, Esc or the end message ask
  // for it.
  if (!worker_ || cancelSent_) return;
  cancelSent_ = true;
  worker_->Terminate();
}

// Worker mode

void TProgressForm::WMFileOpList(const platform::Message& message) {
  if (!worker_) return;
  const int n = worker_->CopiedCount.load();
  // A nonzero wParam means progress. The total comes from the copied count (3 of 12 gives 25), and
  // the current file's bar comes from lParam clamped to 0–100.
  if (message.wParam != 0) {
    ShowProgress(*TotalProgressBar, count_ > 0 ? n * 100 / count_ : 100);
    ShowProgress(*TrackProgressBar, static_cast<int>(std::clamp<std::intptr_t>(message.lParam, 0, 100)));
    worker_->AcknowledgedCount.store(static_cast<std::uint16_t>(n));
    return;
  }
  // A zero wParam means the end. The worker is told to stop if it was not already, acknowledged
  // and joined, and only then is its final count read and the worker destroyed.
  CancelWorker();
  worker_->AcknowledgedCount.store(static_cast<std::uint16_t>(n));
  worker_->WaitFor();
  filesDone_ = worker_->CopiedCount.load();
  worker_.reset();
  over_ = true;
  // Any lParam other than kSucceeded counts as failed, and kDiskFull gets its own message.
  failed_ = message.lParam != TFileOpThread::kSucceeded;
  // worker_ is null now, so FormShow switches the button to the OK text.
  FormShow();
  if (message.lParam == TFileOpThread::kDiskFull) {
    ShowErrorBox("Not enough free space!!");
  } else if (failed_) {
    ShowErrorBox("Copying fail!!");
  }
  accept();
}

// Own copy

void TProgressForm::TimerTick() {
  // Stopping during the copy and restarting at the end means ticks never pile up behind a slow
  // file; the next file starts one interval after this one ends.
  timer_.stop();
  if (!ownCopy_ || !started_ || over_) return;
  // Once every index has been tried, this tick ends the job, so the full bars appear one interval
  // after the last copy.
  if (next_ >= count_) {
    EndJob();
    return;
  }
  try {
    // A missing source is skipped and not counted, but next_ moves on either way.
    if (CopyFile(next_)) ++filesDone_;
    ++next_;
  } catch (const std::exception& error) {
    // The job ends at the next tick; the bars stay at 0 to show it failed.
    failed_ = true;
    next_ = count_;
    ShowProgress(*TotalProgressBar, 0);
    ShowProgress(*TrackProgressBar, 0);
    ShowErrorBox(error.what());
  }
  timer_.start();
}

bool TProgressForm::CopyFile(int index) {
  // count_ is at least 1 here, because TimerTick calls only while next_ < count_. For index 2 of
  // 8, the bar shows 25 before the copy and (200+100)/8 = 37 after it.
  ShowProgress(*TotalProgressBar, index * 100 / count_);
  ShowProgress(*TrackProgressBar, 0);
  const std::string& source = sources_[index];
  if (!platform::fileExists(source)) {
    ShowNotice(source + " does not exist!!");
    // A skipped file still moves the total bar to where that file would have ended.
    ShowProgress(*TotalProgressBar, (index * 100 + 100) / count_);
    return false;
  }
  std::optional<TNumberedFile> target =
      CreateNumberedFile(targets_[index], kLastNameNumber, platform::kAccessWrite, platform::kShareNone);
  if (!target) {
    throw platform::Exception("Error copying file: every name up to _" + std::to_string(kLastNameNumber) + " of " +
                              targets_[index] + " is taken");
  }
  // The caller's list receives the name actually written, such as name_1.ext when name.ext was
  // taken.
  targets_[index] = target->name;
  // An unknown size counts as 0, which puts the track bar straight at 100.
  const std::uint64_t size = platform::fileSize(source).value_or(0);
  try {
    CopyFileBlocksInto(source, target->file, target->name, [this, size](std::uint64_t copied) {
      ShowProgress(*TrackProgressBar, size == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(copied * 100 / size, 100)));
    });
  } catch (const std::exception&) {
    const std::optional<std::uint64_t> space = platform::freeSpace(target->name);
    // 0x600000 is 6 MiB. For a 10 MiB file with 3 MiB free, 3 + 6 < 10, so a full disk is
    // reported; otherwise the original error is raised again.
    if (space && *space + kSpareBytes < size) throw platform::Exception("Not enough free space!!");
    throw;
  }
  ShowProgress(*TotalProgressBar, (index * 100 + 100) / count_);
  return true;
}

void TProgressForm::EndJob() {
  over_ = true;
  if (!failed_) {
    ShowProgress(*TotalProgressBar, 100);
    ShowProgress(*TrackProgressBar, 100);
  }
  OkB->setEnabled(true);
}

void TProgressForm::ShowProgress(QProgressBar& bar, int value) {
  // Skipping an unchanged value avoids a repaint for every block of a file.
  if (bar.value() == value) return;
  bar.setValue(value);
  // Within one file no event runs: the bar is painted now.
  bar.repaint();
}

void TProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows the window system makes itself, such as restoring from minimized, are spontaneous. Only
  // a show the program asks for runs FormShow and FormActivate.
  if (event->spontaneous()) return;
  Guarded([this] {
    FormShow();
    FormActivate();
  });
}
