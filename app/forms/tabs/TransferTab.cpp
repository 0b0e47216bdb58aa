/*
 * The Transfer tab: a PC browser on the left (drive, folders, files and a file search), the copy
 * buttons in the middle, and the player's Music and Voice lists on the right. Find, Send To Player
 * and Back To Pc each run on the one TFileOpThread kept in the session's Workers().FileOp, with
 * its sources, targets and collections in the session's Job(). The worker reports through posted
 * WM_FILEOP_FIND and WM_FILEOP_LIST messages, and their handlers end a job with EndWorker, then
 * LeaveJob. Search results and dropped files share the session's FindRecs table: a file list entry
 * carries its row in that table, or -1 for a plain folder entry, while searchMode_ and
 * droppedMode_ record which of these the list shows.
 */
#include "app/forms/tabs/TransferTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/Collections.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBridge.h"
#include "app/core/MessageBoxes.h"
#include "app/core/MsgStringList.h"
#include "app/core/SongFiles.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/Prompts.h"
#include "app/forms/ShownCollections.h"
#include "app/forms/WindowGeometry.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/FileChooser.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/StyleRows.h"
#include "app/forms/widgets/WaitCursor.h"
#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/device/ZqDev.h"
#include "player/workers/FileOpThread.h"

namespace {

// A name part of the search this long or longer is refused (ANSI bytes).
constexpr std::size_t kFindNameLimit = 200;
// The characters the search's name part shows at least, however narrow the window.
constexpr int kFindNameShown = 16;
// The refused files one box names at most.
constexpr std::size_t kRefusedShown = 10;

// Extensions are compared in upper case, so "a.voc" and "A.VOC" count as the same kind.
std::string UpperExtension(const std::string& path) { return UpperCaseAnsi(ExtensionOf(path)); }

// The extension alone decides voice or music: the Voice or Music list, the page shown on a send,
// and the flag AddFile gets.
bool IsVoice(const std::string& path) { return UpperExtension(path) == ".VOC"; }

// "X:\" of a path's drive; empty when it names none.
std::string RootOf(const std::string& path) {
  // The drive part with a backslash appended, so a drive of "C:" gives "C:\"; an empty drive stays
  // empty so callers can skip it.
  const std::string drive = platform::driveOf(path);
  return drive.empty() ? std::string() : drive + "\\";
}

}  // namespace

// Three panes share a horizontal splitter: only panes 0 and 2 stretch, so the button column keeps
// its width, and no pane can be dragged down to nothing.
TTransferTab::TTransferTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("TransferTabSheet");
  auto* const splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(BuildPcSide());
  splitter->addWidget(BuildCopyButtons());
  splitter->addWidget(BuildPlayerSide());
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(2, 1);
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  // Connected last, once every widget the handlers use exists.
  ConnectHandlers();
}

QWidget* TTransferTab::BuildPcSide() {
  auto* const side = new QWidget(this);
  // Each widget is created under side and kept in its member.
  TransferDriveComboBox = Named<TDriveComboBox>(side, "TransferDriveComboBox", "PC drive");
  TransferDirectoryListBox = Named<TDirectoryListBox>(side, "TransferDirectoryListBox", "PC folders");
  TransferDirLabel = ShowingData<QLabel>(side, "TransferDirLabel");
  // Plain text, so a folder name is never read as markup.
  TransferDirLabel->setTextFormat(Qt::PlainText);
  TransferFileListBox = Named<TFileListBox>(side, "TransferFileListBox", "PC files");
  UseStyleRowHeight(*TransferFileListBox);
  TransferFileFilterBox = Named<TFilterComboBox>(side, "TransferFileFilterBox", "Kind of PC files shown");
  TransferFindPriFNEdit = Named<QLineEdit>(side, "TransferFindPriFNEdit", "Name of the files to find");
  TransferFindExtFNFilterComboBox =
      Named<TFilterComboBox>(side, "TransferFindExtFNFilterComboBox", "Kind of the files to find");
  TransferFindCheckBox = Captioned<QCheckBox>(side, "TransferFindCheckBox", "Include sub-folders");
  TransferFindB = Captioned<QPushButton>(side, "TransferFindB", "Find");

  // Folders above, files below; the file part takes twice the folder part's share of added height.
  auto* const folders = new QSplitter(Qt::Vertical, side);
  folders->addWidget(TransferDirectoryListBox);
  auto* const files = new QWidget(folders);
  auto* const filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(0, 0, 0, 0);
  filesLayout->addWidget(TransferDirLabel);
  filesLayout->addWidget(TransferFileListBox);
  filesLayout->addWidget(TransferFileFilterBox);
  folders->addWidget(files);
  folders->setStretchFactor(1, 2);

  // What to find above how to find it, so that a narrow window leaves the name room.
  TransferFindPriFNEdit->setMinimumWidth(TransferFindPriFNEdit->fontMetrics().averageCharWidth() * kFindNameShown);
  // Row 0 holds the name and its kind, row 1 the sub-folder box and Find; only column 0 stretches.
  auto* const find = new QGridLayout;
  find->addWidget(TransferFindPriFNEdit, 0, 0);
  find->addWidget(TransferFindExtFNFilterComboBox, 0, 1);
  find->addWidget(TransferFindCheckBox, 1, 0);
  find->addWidget(TransferFindB, 1, 1);
  find->setColumnStretch(0, 1);

  auto* const layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TransferDriveComboBox);
  layout->addWidget(folders, 1);
  layout->addLayout(find);
  return side;
}

QWidget* TTransferTab::BuildCopyButtons() {
  auto* const middle = new QWidget(this);
  TransferSendToPlayerB = Captioned<QPushButton>(middle, "TransferSendToPlayerB", "Send To Player");
  TransferBackToPcB = Captioned<QPushButton>(middle, "TransferBackToPcB", "Back To Pc");
  ckbAddToCollection = Captioned<QCheckBox>(middle, "ckbAddToCollection", "Also add to collection");
  // The stretches above and below keep the buttons centred vertically.
  auto* const layout = new QVBoxLayout(middle);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(TransferSendToPlayerB);
  layout->addWidget(TransferBackToPcB);
  layout->addWidget(ckbAddToCollection);
  layout->addStretch();
  return middle;
}

QWidget* TTransferTab::BuildPlayerSide() {
  auto* const side = new QWidget(this);
  TransferDevPageControl = Named<QTabWidget>(side, "TransferDevPageControl");
  TransferDevMusicTabSheet = Named<QWidget>(TransferDevPageControl, "TransferDevMusicTabSheet");
  TransferDevMusicListBox = Named<QListWidget>(TransferDevMusicTabSheet, "TransferDevMusicListBox", "Music on the player");
  TransferDevVocTabSheet = Named<QWidget>(TransferDevPageControl, "TransferDevVocTabSheet");
  TransferDevVocListBox =
      Named<QListWidget>(TransferDevVocTabSheet, "TransferDevVocListBox", "Voice recordings on the player");
  // Both pages are built alike: each list fills its page.
  for (auto [page, list] : {std::pair{TransferDevMusicTabSheet, TransferDevMusicListBox},
                            std::pair{TransferDevVocTabSheet, TransferDevVocListBox}}) {
    // Several entries can be picked at once for Back To Pc and Delete.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Thousands of one-line entries: measured once, not each.
    list->setUniformItemSizes(true);
    UseStyleRowHeight(*list);
    auto* const pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(list);
  }
  TransferDevPageControl->addTab(TransferDevMusicTabSheet, "Music");
  TransferDevPageControl->addTab(TransferDevVocTabSheet, "Voice");

  TransferDevDelB = Captioned<QPushButton>(side, "TransferDevDelB", "Delete");
  // Off until a selection handler turns it on.
  TransferDevDelB->setEnabled(false);
  TransferTotalProgressBar = Named<QProgressBar>(side, "TransferTotalProgressBar", "Progress of the whole job");
  TransferTrackProgressBar = Named<QProgressBar>(side, "TransferTrackProgressBar", "Progress of the current file");
  for (QProgressBar* bar : {TransferTotalProgressBar, TransferTrackProgressBar}) {
    bar->setValue(0);
    // The hover text repeats the bar's accessible name.
    bar->setToolTip(bar->accessibleName());
  }

  QHBoxLayout* const buttons = ButtonRow({TransferDevDelB});
  auto* const layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TransferDevPageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(TransferTotalProgressBar);
  layout->addWidget(TransferTrackProgressBar);
  return side;
}

void TTransferTab::ConnectHandlers() {
  // Each widget signal is routed to its handler below.
  ConnectGuarded(TransferDriveComboBox, &QComboBox::activated, this, [this] { TransferDriveComboBoxClick(); });
  ConnectGuarded(TransferDirectoryListBox, &TDirectoryListBox::Changed, this,
                 [this] { TransferDirectoryListBoxChange(); });
  ConnectGuarded(TransferDirectoryListBox, &QListWidget::itemDoubleClicked, this,
                 [this] { TransferDirectoryListBoxDblClick(); });
  // The filter box shows its kind of files in the file list, as its link does.
  ConnectGuarded(TransferFileFilterBox, &QComboBox::currentIndexChanged, this, [this] {
    // The filter box returns the list to the folder's files, so neither search results nor dropped
    // files are shown any more.
    LeaveListModes();
    TransferFileListBox->SetMask(TransferFileFilterBox->Mask());
  });
  ConnectGuarded(TransferFileListBox, &QListWidget::itemSelectionChanged, this, [this] { TransferFileListBoxClick(); });
  ConnectGuarded(TransferFileListBox, &QListWidget::itemDoubleClicked, this,
                 [this] { PlayMusic(*TransferFileListBox); });
  ConnectGuarded(TransferDevMusicListBox, &QListWidget::itemSelectionChanged, this,
                 [this] { TransferDevMusicListBoxClick(); });
  ConnectGuarded(TransferDevMusicListBox, &QListWidget::itemDoubleClicked, this,
                 [this] { PlayMusic(*TransferDevMusicListBox); });
  ConnectGuarded(TransferDevVocListBox, &QListWidget::itemSelectionChanged, this,
                 [this] { TransferDevVocListBoxClick(); });
  ConnectGuarded(TransferFindB, &QPushButton::clicked, this, [this] { TransferFindBClick(); });
  ConnectGuarded(TransferSendToPlayerB, &QPushButton::clicked, this, [this] { TransferSendToPlayerBClick(); });
  ConnectGuarded(TransferBackToPcB, &QPushButton::clicked, this, [this] { TransferBackToPcBClick(); });
  ConnectGuarded(TransferDevDelB, &QPushButton::clicked, this, [this] { TransferDevDelBClick(); });
  // The Voice page's own show refills its list; see eventFilter.
  TransferDevVocTabSheet->installEventFilter(this);

  // Worker progress arrives as window messages through the form's bridge, not as Qt signals.
  TMessageBridge& posted = shared_.form.Posted();
  posted.OnMessage(WM_FILEOP_FIND, [this](const platform::Message& message) { WMFileOpFind(message); });
  posted.OnMessage(WM_FILEOP_LIST, [this](const platform::Message& message) { WMFileOpList(message); });
}

void TTransferTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only a non-spontaneous show, as when the tab is switched to, runs the handler; a show that
  // comes from the window system does not.
  if (!event->spontaneous()) Guarded([this] { TransferTabSheetShow(); });
}

bool TTransferTab::eventFilter(QObject* watched, QEvent* event) {
  // The same rule for the Voice page, which is watched from here.
  if (watched == TransferDevVocTabSheet && event->type() == QEvent::Show && !event->spontaneous()) {
    Guarded([this] { TransferDevVocTabSheetShow(); });
  }
  return QWidget::eventFilter(watched, event);
}

void TTransferTab::SetFilters(const TFileFilters& filters) {
  TransferFileFilterBox->SetFilter(filters.fileFilter);
  TransferFindExtFNFilterComboBox->SetFilter(filters.searchExtensions);
}

// PC side

void TTransferTab::TransferTabSheetShow() {
  // Rescans the drives, shows and remembers a usable PC folder, then refills the Music list;
  // without a device or with an unready song database the form's DatabaseCrashed runs instead of
  // the fill.
  if (shared_.session.StartupEnded()) return;
  // A job's handlers keep the lists while it runs.
  if (shared_.session.Workers().FileOp) return;
  TransferDriveComboBox->Rescan();
  LeaveListModes();
  if (UpdateFileBrowse()) RememberFolder(shared_.session.LastFolder());

  TZqDev* const device = shared_.session.Device();
  TZqDbM* const songs = device == nullptr ? nullptr : device->GetDbM();
  if (songs == nullptr || !songs->IsReady()) {
    shared_.form.DatabaseCrashed();
    return;
  }
  FillMusicList();
}

// Tries the last folder, then its drive's root, then "C:\"; the first that shows wins. last refers
// to the session's value, so it becomes the folder the list box reports. Empty candidates are
// skipped, and if none can be shown the result is false and the last folder is left as it was.
bool TTransferTab::UpdateFileBrowse() {
  std::string& last = shared_.session.LastFolder();
  for (const std::string& folder : {last, RootOf(last), std::string("C:\\")}) {
    if (!folder.empty() && ShowFolder(folder)) {
      last = TransferDirectoryListBox->Directory();
      return true;
    }
  }
  return false;
}

bool TTransferTab::ShowFolder(const std::string& folder) {
  if (!TransferDirectoryListBox->SetDirectory(folder)) return false;
  const std::string& shown = TransferDirectoryListBox->Directory();
  // Relies on the shown path starting with its drive letter to pick the drive box entry.
  TransferDriveComboBox->setCurrentIndex(GetDirveComBoBoxDriveIndex(shown[0]));
  TransferFileListBox->SetDirectory(shown);
  TransferDirLabel->setText(FromAnsi(shown));
  return true;
}

// Stores the root and the path in RemPaths and the folder as the session's last folder;
// TransferDriveComboBoxClick reads these back as a pair, by SetRoot first and then GetLastPath.
void TTransferTab::RememberFolder(const std::string& folder) {
  TRemPath* const remembered = shared_.session.RemPaths();
  std::string root = RootOf(folder);
  remembered->SetRoot(root);
  std::string path = folder;
  remembered->SetLastPath(path);
  shared_.session.LastFolder() = folder;
}

// Looks up the drive box entry of a drive letter; used to keep the box in step with the shown
// folder.
int TTransferTab::GetDirveComBoBoxDriveIndex(char drive) const { return TransferDriveComboBox->IndexOfDrive(drive); }

void TTransferTab::TransferDriveComboBoxClick() {
  if (TransferDriveComboBox->count() == 0) return;
  // The chosen drive's root, e.g. drive 'D' gives "D:\".
  std::string root = std::string(1, TransferDriveComboBox->Drive()) + ":\\";
  if (!platform::directoryExists(root)) {
    ShowNotice("The drive has been removed!!");
    return;
  }
  TRemPath* const remembered = shared_.session.RemPaths();
  remembered->SetRoot(root);
  std::string last;
  remembered->GetLastPath(last);
  // A reset pair gives back the folder remembered before, maybe of another drive.
  if (RootOf(last) != root || !ShowFolder(last)) {
    last = root;
    ShowFolder(last);
  }
  // The folder actually shown becomes the last folder, though RemPaths is not written here.
  shared_.session.LastFolder() = TransferDirectoryListBox->Directory();
  TransferFileFilterBox->setEnabled(true);
  LeaveListModes();
}

// A folder change refreshes the file list and the label and remembers the folder; search or
// dropped mode ends.
void TTransferTab::TransferDirectoryListBoxChange() {
  const std::string& folder = TransferDirectoryListBox->Directory();
  LeaveListModes();
  TransferFileListBox->SetDirectory(folder);
  TransferDirLabel->setText(FromAnsi(folder));
  RememberFolder(folder);
  TransferFileFilterBox->setEnabled(true);
}

void TTransferTab::TransferDirectoryListBoxDblClick() {
  // Does not reload the file list; only the filter box and search mode are reset.
  TransferFileFilterBox->setEnabled(true);
  searchMode_ = false;
}

void TTransferTab::TransferFileListBoxClick() {
  // Only search results carry a location of their own; in the folder view the label keeps the
  // folder.
  if (!searchMode_) return;
  const std::vector<int> rows = TransferFileListBox->SelectedRows();
  // Exactly one selected row is needed; none or several give -1, and so the plain result caption.
  const int index = rows.size() == 1 ? TransferFileListBox->EntryIndex(rows[0]) : -1;
  if (index < 0 || index >= static_cast<int>(shared_.session.FindRecs().size())) {
    TransferDirLabel->setText(FromAnsi(Text("LBL_SEARCH_RESULT")));
    return;
  }
  const TFindRec& found = shared_.session.FindRecs()[index];
  // The found file's folder, from the short path when it has one, else from the long path.
  TransferDirLabel->setText(FromAnsi(FolderOf(found.shortPath.empty() ? found.longPath : found.shortPath)));
}

// Entries without a valid table row come from the shown folder, with the name appended directly.
// Search and drop entries use the folder of the short path plus the shown name; an empty folder
// gives "\" plus the name.
std::string TTransferTab::SourcePathOf(int row) const {
  const std::string name = TransferFileListBox->EntryName(row);
  const int index = TransferFileListBox->EntryIndex(row);
  if (index < 0 || index >= static_cast<int>(shared_.session.FindRecs().size())) {
    return TransferFileListBox->Directory() + name;
  }
  const std::string folder = FolderOf(shared_.session.FindRecs()[index].shortPath);
  return (folder.empty() ? std::string("\\") : folder) + name;
}

void TTransferTab::LeaveListModes() {
  searchMode_ = false;
  droppedMode_ = false;
}

// Player side

std::string TTransferTab::SongPath(int record, platform::LongPaths& longPaths) const {
  // The record's path with its file name replaced by the shown name; longPaths is passed through
  // so the lookups of one fill share it. An empty path stays empty.
  const std::string path = SongFilePath(*shared_.session.Device(), record);
  return path.empty() ? path : FolderOf(path) + ShownFileName(path, longPaths);
}

void TTransferTab::FillMusicList() {
  // Both lists are emptied, though only the Music list is filled here; the Voice list fills when
  // its page is shown.
  TransferDevMusicListBox->clear();
  TransferDevVocListBox->clear();
  TZqDbM* const manager = shared_.session.Device()->GetDbM();
  const TZqLDB* const songList = manager->GetList(TListKind::kSongs);
  const TZqGDb* const songs = manager->GetSongDb();
  if (songList == nullptr || songs == nullptr || songList->GetIdCount() == 0) return;
  // The wait cursor lasts until the function returns.
  const TWaitCursor waiting;
  // List position i is record i.
  const int count = std::min(songList->GetIdCount(), songs->GetRecordCount());
  QStringList paths;
  paths.reserve(count);
  platform::LongPaths longPaths;
  // Paths are collected first and added in one call, rather than item by item.
  for (int i = 0; i < count; ++i) paths.append(FromAnsi(SongPath(i, longPaths)));
  TransferDevMusicListBox->addItems(paths);
}

void TTransferTab::TransferDevVocTabSheetShow() {
  // Unlike the Music fill, a missing device or database manager just leaves the list empty.
  if (shared_.session.StartupEnded() || shared_.session.Device() == nullptr) return;
  TransferDevVocListBox->clear();
  TZqDbM* const manager = shared_.session.Device()->GetDbM();
  const TZqLDB* const voices = manager == nullptr ? nullptr : manager->GetList(TListKind::kDvr);
  if (voices == nullptr) return;
  platform::LongPaths longPaths;
  for (int i = 0; i < voices->GetIdCount(); ++i) {
    // The voice list holds record ids, read through GetId(0, i); records with no path are left
    // out.
    const std::string path = SongPath(voices->GetId(0, i), longPaths);
    if (!path.empty()) TransferDevVocListBox->addItem(FromAnsi(path));
  }
}

void TTransferTab::TransferDevMusicListBoxClick() {
  // Delete is usable only while Music entries are selected.
  TransferDevDelB->setEnabled(!TransferDevMusicListBox->selectedItems().isEmpty());
}

// Any Voice selection change turns Delete on; TransferDevDelBClick does nothing when no entry is
// selected.
void TTransferTab::TransferDevVocListBoxClick() { TransferDevDelB->setEnabled(true); }

QListWidget& TTransferTab::ActivePlayerList() const {
  // Any page other than Music counts as the Voice page.
  return TransferDevPageControl->currentWidget() == TransferDevMusicTabSheet ? *TransferDevMusicListBox
                                                                             : *TransferDevVocListBox;
}

// Play

void TTransferTab::PlayMusic(const QListWidget& list) {
  const int row = list.currentRow();
  if (row < 0) return;
  // PC entries are resolved through SourcePathOf; player entries already show full paths.
  const std::string path = &list == TransferFileListBox ? SourcePathOf(row) : ToAnsi(list.item(row)->text());
  PlayFile(path);
}

// Jobs

void TTransferTab::CancelOnce() {
  TJobState& job = shared_.session.Job();
  TFileOpThread* const worker = shared_.session.Workers().FileOp.Get();
  // CancelSent keeps a second Cancel click, or EndWorker after a Cancel, from sending Terminate
  // again.
  if (worker == nullptr || job.CancelSent) return;
  worker->Terminate();
  job.CancelSent = true;
}

// True tells the caller to stop: the player is gone, this very job runs (the click cancels it), or
// another job runs. False only when the player is there and no job runs.
bool TTransferTab::ClickEndsAtJob(TJob job) {
  // Also a Cancel meets a gone player first: its worker is stopped and the window closes.
  if (!shared_.form.CheckDevice()) return true;
  // A running job's own button stays enabled (EnterJob), which is how a click reaches here as
  // Cancel.
  if (shared_.form.RunningJob() == job) {
    CancelOnce();
    return true;
  }
  return shared_.form.RunningJob() != TJob::None;
}

void TTransferTab::StartFileOpWorker(std::vector<std::string>* targets, std::uint16_t count, bool subFolders,
                                     const std::string& refusal) {
  TJobState& job = shared_.session.Job();
  try {
    // targets is null for Find; count is the number of sources for a copy, or the table size for
    // Find.
    shared_.session.Workers().FileOp.Put(
        TFileOpThread::Create(shared_.form.Window(), job.Sources, targets, count, subFolders));
  } catch (const std::exception&) {
    // A worker that cannot be made leaves no job behind, and the caller gets the refusal text as a
    // platform::Exception.
    job.Clear();
    throw platform::Exception(refusal);
  }
  // Resumed only once stored, so the message handlers find the worker in Workers().FileOp.
  shared_.session.Workers().FileOp->Resume();
}

void TTransferTab::StartCopyWorker() {
  TJobState& job = shared_.session.Job();
  // The cast to 16 bits matches the 65535-source limit the send loop keeps.
  StartFileOpWorker(&job.Targets, static_cast<std::uint16_t>(job.Sources.size()), false, Text("MSG_COPY_FAIL"));
}

void TTransferTab::EndWorker() {
  TFileOpThread* const worker = shared_.session.Workers().FileOp.Get();
  // Requests a stop, acknowledges every file copied so far in the same field WMFileOpList sets,
  // and then waits for the thread to finish.
  CancelOnce();
  worker->AcknowledgedCount = worker->CopiedCount.load();
  worker->WaitFor();
}

void TTransferTab::SetTransferTabSheetComponentsEnabled(bool enabled) {
  // Every PC and player control; EnterJob turns the running job's own button back on afterwards.
  for (QWidget* control : std::initializer_list<QWidget*>{
           TransferDriveComboBox, TransferDirectoryListBox, TransferFileListBox, TransferDevPageControl,
           TransferFileFilterBox, TransferFindPriFNEdit, TransferFindExtFNFilterComboBox, TransferFindCheckBox,
           TransferDevDelB, TransferSendToPlayerB, TransferBackToPcB, TransferFindB}) {
    control->setEnabled(enabled);
  }
}

void TTransferTab::EnterJob(TJob job, QPushButton* button) {
  // Everything goes off before the job's button comes back on, so that button is the only way to
  // cancel.
  SetTransferTabSheetComponentsEnabled(false);
  shared_.form.SetExtraItemsEnabled(false);
  ckbAddToCollection->setEnabled(false);
  shared_.form.SetCollectionsTabEnabled(false);
  button->setEnabled(true);
  shared_.form.StartJob(job);
}

void TTransferTab::LeaveJob() {
  // The worker is freed here, so callers read its ReturnValue before calling.
  shared_.session.Workers().FileOp.Free();
  shared_.session.Job().Clear();
  SetTransferTabSheetComponentsEnabled(true);
  shared_.form.SetExtraItemsEnabled(true);
  ckbAddToCollection->setEnabled(true);
  shared_.form.SetCollectionsTabEnabled(true);
  shared_.form.EndJob();
  // The bars start from zero for the next job.
  for (QProgressBar* bar : {TransferTotalProgressBar, TransferTrackProgressBar}) bar->setValue(0);
}

// Find

void TTransferTab::TransferFindBClick() {
  TJobState& job = shared_.session.Job();
  if (ClickEndsAtJob(TJob::Find)) return;
  const std::string name = ToAnsi(TransferFindPriFNEdit->text());
  // The limit applies to the ANSI bytes, not to the characters typed.
  if (name.size() >= kFindNameLimit) {
    ShowNotice(Text("MSG_TOO_MANY_CHARS"));
    return;
  }
  searchMode_ = true;
  droppedMode_ = false;
  // Shown folder + name (or "*" when the name is empty) + the kind box's mask.
  const std::string pattern =
      TransferFileListBox->Directory() + (name.empty() ? "*" : name) + TransferFindExtFNFilterComboBox->Mask();
  // The list is emptied now; results arrive through WMFileOpFind.
  TransferFileListBox->clear();
  TransferDirLabel->setText(FromAnsi(Text("LBL_SEARCH_RESULT")));

  job.Clear();
  job.Sources = {pattern};
  // The table keeps its size while the worker fills it.
  const auto limit = static_cast<std::uint16_t>(
      std::min<std::size_t>(shared_.session.FindRecs().size(), std::numeric_limits<std::uint16_t>::max()));
  // The sub-folder box decides whether the worker looks below the folder.
  StartFileOpWorker(nullptr, limit, TransferFindCheckBox->isChecked(), "Find failed!!");

  shared_.form.ShowWorking("AP_STA_FIND_FILE");
  EnterJob(TJob::Find, TransferFindB);
}

void TTransferTab::WMFileOpFind(const platform::Message& message) {
  // Late messages after the job ended, or from another job, are ignored.
  if (!shared_.session.Workers().FileOp || shared_.form.RunningJob() != TJob::Find) return;
  const std::vector<TFindRec>& found = shared_.session.FindRecs();
  // lParam is the number of records found so far, clamped to the table; rows already in the list
  // are skipped, so each message adds only the new ones. E.g. 5 rows shown and lParam 8 add rows
  // 5, 6 and 7.
  const int count = static_cast<int>(std::clamp<std::intptr_t>(message.lParam, 0, found.size()));
  for (int row = TransferFileListBox->count(); row < count; ++row) {
    const TFindRec& pair = found[row];
    // The long name is shown when there is one, and the row is kept as the entry's table index.
    TransferFileListBox->AddEntry(NameOf(pair.longPath.empty() ? pair.shortPath : pair.longPath), row);
  }
  // A non-zero wParam marks the search's end.
  if (message.wParam != 0) FindEnded();
}

void TTransferTab::FindEnded() {
  EndWorker();
  LeaveJob();
  // The list now holds search results, which the folder filter does not apply to.
  TransferFileFilterBox->setEnabled(false);
  shared_.form.ShowWorkDone();
}

// Send To Player

void TTransferTab::TransferSendToPlayerBClick() {
  TJobState& job = shared_.session.Job();
  if (ClickEndsAtJob(TJob::Send)) return;
  const std::vector<int> rows = TransferFileListBox->SelectedRows();
  if (rows.empty()) {
    ShowNotice(Text("NO_FILE_SELECTED"), platform::kMbOk | platform::kMbIconWarning);
    return;
  }
  int chosen = -1;
  // A normal send asks for one collection for all files; a dropped send takes each entry's own
  // collection from CollectionIndexes.
  if (ckbAddToCollection->isChecked() && !droppedMode_) {
    const std::optional<int> collection = ChooseCollection();
    // Only an abort (nullopt) stops the send; a dialog that was not accepted gives -1, a send with
    // no collection.
    if (!collection) return;
    chosen = *collection;
  }
  const std::vector<int>& dropCollections = shared_.session.CollectionIndexes();
  const TZqDev& device = *shared_.session.Device();
  job.Clear();
  for (const int row : rows) {
    const std::string source = SourcePathOf(row);
    // A source that vanished is skipped; when every source is skipped, SELECTED_NOT_EXIST is
    // shown.
    if (!platform::fileExists(source)) continue;
    const std::string target = device.GetTargetPath(TransferFileListBox->EntryName(row));
    // A kind the player does not take has no place on it.
    if (target.empty()) continue;
    const int index = TransferFileListBox->EntryIndex(row);
    const bool readable = index >= 0 && index < static_cast<int>(dropCollections.size());
    job.Sources.push_back(source);
    job.Targets.push_back(target);
    // In dropped mode an entry whose index is outside the collection table adds to none (-1).
    job.CollectionIndexes.push_back(droppedMode_ ? (readable ? dropCollections[index] : -1) : chosen);
    // The count goes to the worker in 16 bits, so at most 65535 files are sent per job.
    if (job.Sources.size() == std::numeric_limits<std::uint16_t>::max()) break;
  }
  if (job.Sources.empty()) {
    ShowNotice(Text("SELECTED_NOT_EXIST"));
    return;
  }
  // Emptied before the job; FileSent fills it and SendEnded reports it.
  refusedTargets_.clear();
  StartCopyWorker();

  const int focused = TransferFileListBox->currentRow();
  // The page to watch follows the focused entry: Voice for a voice file, else Music.
  const bool voice = focused >= 0 && IsVoice(TransferFileListBox->EntryName(focused));
  TransferDevPageControl->setCurrentWidget(voice ? TransferDevVocTabSheet : TransferDevMusicTabSheet);
  EnterJob(TJob::Send, TransferSendToPlayerB);
}

std::optional<int> TTransferTab::ChooseCollection() {
  TListsForm dialog(window(), shared_.form.Collections());
  ApplyToDialog(shared_.session.Languages(), dialog);
  dialog.FormShow();
  CenterOverForm(window(), dialog);
  shared_.prompts.Exec(dialog);
  // The dialog's own event loop may have met a gone player: the window is closing.
  if (dialog.Stopped || shared_.session.Device() == nullptr) return std::nullopt;
  // nullopt means abort; -1 means no collection (not accepted); otherwise the group index of the
  // chosen entry.
  return dialog.Accepted ? CollectionGroupIndex(shared_.session.Device(), dialog.SelectedPosition()) : -1;
}

void TTransferTab::WMFileOpList(const platform::Message& message) {
  TFileOpThread* const worker = shared_.session.Workers().FileOp.Get();
  const TJob job = shared_.form.RunningJob();
  // Only the copy jobs use this message; anything else, or no worker, is ignored.
  if (worker == nullptr || (job != TJob::Send && job != TJob::BackToPc)) return;
  // A zero wParam marks the copy's end; otherwise wParam is the job's file count.
  if (message.wParam == 0) {
    if (job == TJob::Send) {
      SendEnded();
    } else {
      BackToPcEnded();
    }
    return;
  }
  const int number = worker->CopiedCount.load();
  // Whole-job percentage from the worker's copied count, e.g. 3 of 12 files gives 25; lParam is
  // the current file's percentage.
  TransferTotalProgressBar->setValue(static_cast<int>(number * 100 / message.wParam));
  TransferTrackProgressBar->setValue(static_cast<int>(std::clamp<std::intptr_t>(message.lParam, 0, 100)));
  // Painted now rather than at the next pass of the event loop.
  TransferTotalProgressBar->repaint();
  TransferTrackProgressBar->repaint();
  // Only a file that reached 100 is recorded and acknowledged.
  if (message.lParam != 100) return;
  const std::vector<std::string>& targets = shared_.session.Job().Targets;
  if (number >= 1 && number <= static_cast<int>(targets.size())) {
    if (job == TJob::Send) {
      FileSent(number);
    } else {
      // A file copied back shows as a plain folder entry (index -1) in the folder ShowFolder
      // showed before the job.
      TransferFileListBox->AddEntry(NameOf(targets[number - 1]), -1);
    }
  }
  // Acknowledges this file; while files remain, the worker is told to go on past it.
  worker->AcknowledgedCount = static_cast<std::uint16_t>(number);
  if (number < static_cast<int>(message.wParam)) worker->AwaitNextFile(static_cast<std::uint16_t>(number));
}

void TTransferTab::FileSent(int number) {
  // Read only now: the worker may have given the file a free name.
  const std::string& target = shared_.session.Job().Targets[number - 1];
  const int collection = shared_.session.Job().CollectionIndexes[number - 1];
  TZqDbM& manager = *shared_.session.Device()->GetDbM();
  const bool voice = IsVoice(target);
  // A record is added for the copied file; the flag is false for voice files.
  if (manager.AddFile(target, !voice) < 0) {
    // The song limit, or a file outside the music folder: the file stays.
    refusedTargets_.push_back(target);
    return;
  }
  if (voice) {
    // A voice file joins the DVR list rather than any collection.
    manager.AddLastRecordToDvrList();
  } else if (collection != -1) {
    // A collection gone meanwhile takes nothing.
    const std::vector<int> records = manager.GetSongDb()->FindFileRecords(target, 1);
    // The first record of that file is added to the chosen collection.
    if (!records.empty()) manager.AddIdToCollection(collection, records[0]);
  }
  (voice ? TransferDevVocListBox : TransferDevMusicListBox)->insertItem(0, FromAnsi(target));
}

void TTransferTab::SendEnded() {
  EndWorker();
  // Read before LeaveJob frees the worker.
  const int result = shared_.session.Workers().FileOp->ReturnValue();
  LeaveJob();
  // A copy that failed because the player went ends in the player-gone
  // routine alone, not as a copy error with refused files.
  if (shared_.form.SaveSongDatabases() == TMainWindow::TSaved::PlayerGone) return;
  ShowCopyResult(result);
  if (refusedTargets_.empty()) return;
  std::string names;
  // At most ten refused files are named, one per line, in MSG_FILE_ERROR.
  for (std::size_t i = 0; i < std::min(refusedTargets_.size(), kRefusedShown); ++i) {
    names += (i == 0 ? "" : "\r\n") + refusedTargets_[i];
  }
  refusedTargets_.clear();
  std::string text;
  shared_.session.MsgTable().GetTextStr("MSG_FILE_ERROR", names, text);
  ShowNotice(text);
}

// Back To Pc

void TTransferTab::TransferBackToPcBClick() {
  TJobState& job = shared_.session.Job();
  if (ClickEndsAtJob(TJob::BackToPc)) return;
  const QListWidget& list = ActivePlayerList();
  std::vector<std::string> sources;
  bool selected = false;
  // selected records that anything was picked at all, so "none selected" is told apart from "all
  // vanished".
  for (int row = 0; row < list.count(); ++row) {
    if (!list.item(row)->isSelected()) continue;
    selected = true;
    const std::string path = ToAnsi(list.item(row)->text());
    if (!platform::fileExists(path)) continue;
    // The copy reads the file under its shown name in its own folder.
    sources.push_back(FolderOf(path) + ShownFileName(path));
  }
  if (!selected) {
    ShowNotice(Text("NO_FILE_SELECTED"), platform::kMbOk | platform::kMbIconWarning);
    return;
  }
  if (sources.empty()) {
    ShowNotice(Text("SELECTED_NOT_EXIST"));
    return;
  }
  std::vector<std::string> names;
  // Target names drop the duplicate marking StripDupName removes.
  for (const std::string& source : sources) names.push_back(NameOf(TZqDev::StripDupName(source)));
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::BackToPc);
  chooser.FileName.clear();
  // One name alone, or each name followed by ";", e.g. "a.mp3;b.mp3;".
  for (const std::string& name : names) chooser.FileName += sources.size() == 1 ? name : name + ";";
  if (!shared_.prompts.Execute(chooser)) return;
  // The names typed in the dialog are not used: only its folder.
  const std::string folder = FolderOf(chooser.Files.empty() ? chooser.FileName : chooser.Files[0]);
  if (folder.empty()) return;

  // Read before the worker starts: its files come in by its messages.
  LeaveListModes();
  // The target folder is shown so the copied files can appear in the list as they arrive.
  if (ShowFolder(folder)) RememberFolder(TransferDirectoryListBox->Directory());
  job.Clear();
  job.Sources = sources;
  for (const std::string& name : names) job.Targets.push_back(folder + name);
  // Copies back to the PC join no collection.
  job.CollectionIndexes.assign(sources.size(), -1);
  StartCopyWorker();
  EnterJob(TJob::BackToPc, TransferBackToPcB);
}

void TTransferTab::BackToPcEnded() {
  EndWorker();
  // Read before LeaveJob frees the worker.
  const int result = shared_.session.Workers().FileOp->ReturnValue();
  LeaveJob();
  // A copy that failed because the player went ends as every command that finds it gone.
  if (result != TFileOpThread::kSucceeded && shared_.form.CheckDevice()) ShowCopyResult(result);
}

void TTransferTab::ShowCopyResult(int result) const {
  // Disk full and copy failure have messages; any other result shows nothing.
  if (result == TFileOpThread::kDiskFull) ShowNotice(Text("MSG_DISK_FULL"));
  if (result == TFileOpThread::kFailed) ShowNotice(Text("MSG_COPY_ERROR"));
}

// Drops

bool TTransferTab::IsSupportedAudio(const std::string& path) const {
  // Supported means a kind the player's format flags accept.
  return IsPlayerFormat(UpperExtension(path), shared_.session.Device()->GetValues().formatFlags);
}

// Fills the FindRecs row at dropped_ while the table has room, and false once it is full. The long
// path is kept only when it differs from the short one; the entry shows the long name and carries
// its row.
bool TTransferTab::TakeDropped(const std::string& path, int collection) {
  std::vector<TFindRec>& table = shared_.session.FindRecs();
  if (dropped_ >= static_cast<int>(table.size())) return false;
  const std::string shortPath = platform::shortPath(path).value_or(path);
  const std::string longPath = platform::longPath(path).value_or(path);
  // The collection table is indexed by the same row as FindRecs.
  table[dropped_] = TFindRec{shortPath, longPath == shortPath ? std::string() : longPath};
  shared_.session.CollectionIndexes()[dropped_] = collection;
  TransferFileListBox->AddEntry(NameOf(longPath), dropped_);
  ++dropped_;
  return true;
}

void TTransferTab::TakePlayList(const std::string& path) {
  try {
    // playList_ is reused: each load refills it.
    playList_.LoadFromFile(path);
  } catch (const std::exception&) {
    return;  // unreadable: skipped like a file of another kind
  }
  const std::string name = NameOf(path);
  TShownCollections& collections = shared_.form.Collections();
  // Each playlist becomes a new collection named after its file without the extension; when none
  // can be made, nothing from that playlist is taken.
  const int group = collections.AddCollection(WithoutExtension(name));
  if (group < 0) return;
  collections.SelectLastCollection();
  for (int i = 0; i < playList_.GetCount(); ++i) {
    std::string entry;
    // Unreadable entries and unsupported kinds are skipped.
    if (!playList_.GetItem(i, entry) || !IsSupportedAudio(entry)) continue;
    // A full table ends this playlist.
    if (!TakeDropped(entry, group)) return;
  }
}

void TTransferTab::DropFiles(const std::vector<std::string>& paths) {
  // Drops are ignored while a job runs or any worker is busy.
  if (shared_.form.RunningJob() != TJob::None || shared_.session.Workers().AnyOccupied()) return;
  if (!shared_.form.CheckDevice()) return;
  shared_.form.ShowPage(*this);
  TransferFileListBox->clear();
  // After SizeTables, FindRecs' size is the most files one drop takes.
  shared_.session.SizeTables();
  const std::size_t songLimit = shared_.session.FindRecs().size();
  dropped_ = 0;
  bool playLists = false;
  for (const std::string& path : paths) {
    if (dropped_ >= static_cast<int>(songLimit)) break;
    // A path whose attributes cannot be read is named in an error box; the rest of the drop goes
    // on.
    if (platform::fileAttributes(path) == platform::kInvalidAttributes) {
      std::string text;
      shared_.session.MsgTable().GetTextStr("MSG_FILE_ERROR", path, text);
      ShowNotice(text);
    } else if (!platform::fileExists(path)) {
      // A folder: not a file to send.
    } else if (IsSupportedAudio(path)) {
      TakeDropped(path, -1);
    } else if (UpperExtension(path) == ".M3U") {
      playLists = true;
      TakePlayList(path);
    }
  }
  // Nothing to send: the boxes have told why.
  if (dropped_ == 0) return;
  // One collection is asked for all files only when no playlist was dropped; otherwise plain files
  // keep -1 and playlist entries their own group.
  if (!playLists) {
    const std::optional<int> collection = ChooseCollection();
    if (!collection) return;
    std::fill_n(shared_.session.CollectionIndexes().begin(), dropped_, *collection);
  }
  // Everything dropped is selected and sent in dropped mode, so the send takes per-entry
  // collections and skips its own question; the mode and the list are reset afterwards.
  TransferFileListBox->selectAll();
  droppedMode_ = true;
  TransferSendToPlayerBClick();
  droppedMode_ = false;
  TransferFileListBox->clear();
}

// Message table text for a key, through the session.
std::string TTransferTab::Text(const char* key) const { return shared_.session.Text(key); }

// Delete

void TTransferTab::TransferDevDelBClick() {
  // Delete needs the player; CheckDevice handles it otherwise.
  if (!shared_.form.CheckDevice()) return;
  QListWidget& list = ActivePlayerList();
  if (list.selectedItems().isEmpty()) return;
  const TZqDev& device = *shared_.session.Device();
  TZqDbM& songs = *shared_.session.Device()->GetDbM();
  bool allFilesDeleted = true;
  // From the last entry up, so the rows still to visit keep their numbers.
  for (int row = list.count() - 1; row >= 0; --row) {
    if (!list.item(row)->isSelected()) continue;
    const std::string path = ToAnsi(list.item(row)->text());
    // The file is removed only when a record for it was deleted; a row without a record just
    // leaves the list. A record whose file could not be removed clears allFilesDeleted.
    if (songs.DeleteRecordByFileName(path) != -1 && !DeleteSongFileIfPresent(device, path)) allFilesDeleted = false;
    delete list.takeItem(row);
  }
  TransferDevDelB->setEnabled(false);
  // Databases are saved once after all rows; a gone player ends here with no delete warning.
  if (shared_.form.SaveSongDatabases() == TMainWindow::TSaved::PlayerGone) return;
  if (!allFilesDeleted) ShowNotice(Text("MSG_DEL_FAIL"), platform::kMbOk | platform::kMbIconWarning);
}
