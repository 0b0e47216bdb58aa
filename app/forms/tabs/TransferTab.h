#pragma once
// The Transfers tab (TransferTabSheet): the PC's drives, folders and files
// on the left with the search row, the player's music and voice files on the
// right, and the buttons that copy between them.
//
// Copying and searching run in the main window's file-operation worker; its
// messages come back to the handlers here, which alone touch the lists and
// the player's databases. Each copied file is filed into the song database
// (and its collection) as its message arrives, and the worker goes on only
// once that is done. The file list shows one of three things: a PC folder,
// search results, or dropped files; the last two carry, per entry, its index
// in the session's search-result and collection-index tables.
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "app/core/FileFilters.h"
#include "app/core/JobState.h"
#include "app/forms/MainShared.h"
#include "app/forms/widgets/DirectoryListBox.h"
#include "app/forms/widgets/DriveComboBox.h"
#include "app/forms/widgets/FileListBox.h"
#include "app/forms/widgets/FilterComboBox.h"
#include "platform/LongPaths.h"
#include "platform/Messages.h"
#include "player/pc/M3uPaser.h"

class TTransferTab : public QWidget {
  Q_OBJECT

 public:
  TTransferTab(const TMainShared& shared, QWidget* parent);

  // The file list's filter and the search box's extensions.
  void SetFilters(const TFileFilters& filters);

  // Handlers.
  void TransferTabSheetShow();
  void TransferDevVocTabSheetShow();
  void TransferDriveComboBoxClick();
  void TransferDirectoryListBoxChange();
  void TransferDirectoryListBoxDblClick();
  void TransferFileListBoxClick();
  void TransferDevMusicListBoxClick();
  void TransferDevVocListBoxClick();
  void TransferFindBClick();
  void TransferSendToPlayerBClick();
  void TransferBackToPcBClick();
  // Deletes the selected entries of the player list on the active page:
  // each entry's song record and, when it had one, its file (never outside
  // the player's music folder nor in its DB folder); the entry goes either
  // way. "MSG_DEL_FAIL" once when a file stayed.
  void TransferDevDelBClick();
  void WMFileOpFind(const platform::Message& message);
  void WMFileOpList(const platform::Message& message);
  // Files dropped on the main window (Windows paths): supported audio files
  // and play lists go to the player at once. Ignored while any worker runs.
  void DropFiles(const std::vector<std::string>& paths);
  // Double click on a file of the PC list or of the player's music list.
  void PlayMusic(const QListWidget& list);

  // The index of the drive box entry of the letter (either case), or -1.
  int GetDirveComBoBoxDriveIndex(char drive) const;
  // Shows the last browsed folder on the PC side; when it is gone, its
  // drive's root, then "C:\". False when none of them is there.
  bool UpdateFileBrowse();
  // Every control of the tab at once.
  void SetTransferTabSheetComponentsEnabled(bool enabled);

  // PC side.
  TDriveComboBox* TransferDriveComboBox;
  TDirectoryListBox* TransferDirectoryListBox;
  QLabel* TransferDirLabel;
  TFileListBox* TransferFileListBox;
  TFilterComboBox* TransferFileFilterBox;
  QLineEdit* TransferFindPriFNEdit;
  TFilterComboBox* TransferFindExtFNFilterComboBox;
  QCheckBox* TransferFindCheckBox;
  QPushButton* TransferFindB;
  // Between the sides.
  QPushButton* TransferSendToPlayerB;
  QPushButton* TransferBackToPcB;
  QCheckBox* ckbAddToCollection;
  // Player side.
  QTabWidget* TransferDevPageControl;
  QWidget* TransferDevMusicTabSheet;
  QListWidget* TransferDevMusicListBox;
  QWidget* TransferDevVocTabSheet;
  QListWidget* TransferDevVocListBox;
  QPushButton* TransferDevDelB;
  QProgressBar* TransferTotalProgressBar;
  QProgressBar* TransferTrackProgressBar;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPcSide();
  QWidget* BuildPlayerSide();
  QWidget* BuildCopyButtons();
  void ConnectHandlers();

  // PC side.
  // Shows the folder in the drive box, the folder list and the file list.
  bool ShowFolder(const std::string& folder);
  // The folder becomes the last browsed one and its drive's remembered one.
  void RememberFolder(const std::string& folder);
  // The PC path of a file list entry.
  std::string SourcePathOf(int row) const;
  // Clears the file list and leaves the search and dropped modes.
  void LeaveListModes();

  // Player side.
  void FillMusicList();
  // The path of a song record's file on the player, by its long name when
  // the file is there; empty when the record does not exist. A list's paths
  // share longPaths, so that each folder is read once.
  std::string SongPath(int record, platform::LongPaths& longPaths) const;
  QListWidget& ActivePlayerList() const;

  // Jobs.
  // A job button's click: True when it is done with, because the player is
  // gone (the player-gone routine ran), it cancelled its own running job
  // (once) or another job runs.
  bool ClickEndsAtJob(TJob job);
  // The file-operation worker on the job's sources, started: a copy to the
  // targets, or with none a search for at most count files. When it cannot
  // be made the job is cleared and the refusal raised.
  void StartFileOpWorker(std::vector<std::string>* targets, std::uint16_t count, bool subFolders,
                         const std::string& refusal);
  // The copy worker on the job's sources and targets, started.
  void StartCopyWorker();
  // Tells the running worker to stop, once per job.
  void CancelOnce();
  // Waits for the worker after its end message and frees it.
  void EndWorker();
  // Disables what a running job must not be touched by; the job's button
  // stays on and the window shows its Cancel text.
  void EnterJob(TJob job, QPushButton* button);
  void LeaveJob();
  void FindEnded();
  void FileSent(int number);
  // The ends of a send and of Back To Pc: the worker freed, the databases
  // saved after a send, and a failure told - the player-gone routine when
  // the player went, else the copy's own message.
  void SendEnded();
  void BackToPcEnded();
  // "MSG_DISK_FULL" or "MSG_COPY_ERROR" for a copy worker's failed result.
  void ShowCopyResult(int result) const;
  // "Also add to collection": the lists dialog's collection (its MYCOL.LDD
  // group), -1 for none; nothing when the user stopped the command.
  std::optional<int> ChooseCollection();
  // Drops.
  // Takes a dropped file (or a play list's entry) into the tables and the
  // list; False when the tables are full.
  bool TakeDropped(const std::string& path, int collection);
  // A readable play list becomes a new collection of its name, and its
  // entries of a supported kind are taken into it.
  void TakePlayList(const std::string& path);
  bool IsSupportedAudio(const std::string& path) const;

  std::string Text(const char* key) const;

  TMainShared shared_;
  bool searchMode_ = false;
  bool droppedMode_ = false;
  // Targets the song database did not take during the running send.
  std::vector<std::string> refusedTargets_;
  // The number of dropped entries in the tables.
  int dropped_ = 0;
  TM3uPaser playList_;
};
