/*
 * Builds and runs the main window: the four tabs, the device button row, the help menu and the
 * file choosers. It implements TMainWindow, so the tabs can start and end jobs, check the device,
 * save the player's files and report a lost player. A long job is tracked by job_ together with
 * the session's worker slots. While either is busy, the language box is disabled, and language
 * switches that arrive are counted in waitingSwitches_ and reposted once both are idle. Start-up
 * runs StartUp and then DeviceStartUp, which returns a state for the caller. Closing runs
 * FormCloseQuery and FormClose until closed_ is set.
 */
#include "app/forms/MeridaneForm.h"

#include <QApplication>
#include <QDate>
#include <QShortcut>
#include <QHBoxLayout>
#include <QFile>
#include <QMimeData>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/DeviceReport.h"
#include "app/core/ErrorGuard.h"
#include "app/core/FileFilters.h"
#include "app/core/MainMessages.h"
#include "app/core/MessageBoxes.h"
#include "app/core/WindowMessages.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/WindowGeometry.h"
#include "app/forms/dialogs/AboutWin.h"
#include "app/forms/dialogs/ProgressForm.h"
#include "app/forms/widgets/Named.h"
#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/TextCompare.h"
#include "platform/WinError.h"
#include "player/pc/RegistrySettings.h"

namespace {

constexpr const char* kFirmwareExtension = ".bin";
// The new firmware image is copied under this name first, so that the
// player never finds half an image under the real name.
constexpr const char* kFirmwareCopyName = "FWUPDATE.TMP";

// Deletes a file whatever its attributes; True when nothing is left there.
bool DeleteAnyFile(const std::string& path) {
  // A missing file counts as deleted. The attributes are reset to archive first, so read-only or
  // hidden bits do not stop deleteFile.
  if (platform::fileAttributes(path) == platform::kInvalidAttributes) return true;
  platform::setFileAttributes(path, platform::kAttrArchive);
  return platform::deleteFile(path);
}

}  // namespace

TMeridaneForm::TMeridaneForm(TAppSession& session, TPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), session_(session), prompts_(prompts), shared_{session, prompts, *this} {
  setObjectName(kMainFormName);
  setWindowTitle(kAppCaption);

  FormPageControl = Named<QTabWidget>(this, "FormPageControl");
  TransferTabSheet = new TTransferTab(shared_, FormPageControl);
  MyColTabSheet = new TMyColTab(shared_, FormPageControl);
  PIMTabSheet = new TPimTab(shared_, FormPageControl);
  TextEditTabSheet = new TTextEditTab(shared_, FormPageControl);
  // These are the design tab texts; ApplyToForm records them and restores them when a language
  // leaves them unset.
  FormPageControl->addTab(TransferTabSheet, "Transfers");
  FormPageControl->addTab(MyColTabSheet, "My Collections");
  FormPageControl->addTab(PIMTabSheet, "PIM");
  FormPageControl->addTab(TextEditTabSheet, "Text Edit");

  auto* const central = new QWidget(this);
  auto* const layout = new QVBoxLayout(central);
  layout->addWidget(FormPageControl, 1);
  layout->addWidget(BuildButtonRow());
  setCentralWidget(central);
  ApStaBar = Named<QStatusBar>(this, "ApStaBar", "Status");
  setStatusBar(ApStaBar);
  BuildMenu();
  BuildChoosers();
  ConnectHandlers();
  resize(FittedToScreen(*this, QSize(1000, 680)));

  // From here on, every Put and Free of a worker slot calls WorkersChanged. The destructor clears
  // this, so the slots no longer call into a destroyed window.
  session_.Workers().SetOnChange([this] { WorkersChanged(); });
  posted_.OnMessage(kWmSwitchLanguage, [this](const platform::Message& message) { WMSwitchLanguage(message); });
  posted_.OnMessage(WM_DBTHREAD_DONE, [this](const platform::Message& message) { WMDbThreadDone(message); });
  FormCreate();
}

TMeridaneForm::~TMeridaneForm() { session_.Workers().SetOnChange(nullptr); }

QWidget* TMeridaneForm::BuildButtonRow() {
  auto* const row = new QWidget(this);
  FWB = Captioned<QPushButton>(row, "FWB", "FW Update");
  StartPB = Captioned<QPushButton>(row, "StartPB", "Start Up Picture");
  SyncB = Captioned<QPushButton>(row, "SyncB", "Rebuild Database");
  mmjb = Captioned<QPushButton>(row, "mmjb", "MusicMatch");
  StaAni = Named<TAnimate>(row, "StaAni", "Working");
  // Hidden until ShowWorking shows it for a long job.
  StaAni->hide();
  // A first start chooses no language: the box says what it is for.
  cbxSelectLanguage = Named<QComboBox>(row, "cbxSelectLanguage", "Language of Lumivox");
  cbxSelectLanguage->setPlaceholderText("Choose a language");
  // The accessibility bus names a combo box by the entry it shows once one is chosen.
  cbxSelectLanguage->setAccessibleDescription("Chooses the language of Lumivox");
  // FillLanguageBox shows it when start-up's choice asks for that.
  cbxSelectLanguage->hide();
  OkB = Captioned<QPushButton>(row, "OkB", "OK");
  auto* const layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : std::initializer_list<QWidget*>{FWB, StartPB, SyncB, mmjb, StaAni}) layout->addWidget(widget);
  layout->addStretch();
  layout->addWidget(cbxSelectLanguage);
  layout->addWidget(OkB);
  return row;
}

void TMeridaneForm::BuildMenu() {
  Sub1 = menuBar()->addMenu("&Help");
  Sub1->setObjectName("Sub1");
  Sub1About = Sub1->addAction("&About...");
  Sub1About->setObjectName("Sub1About");
}

void TMeridaneForm::BuildChoosers() {
  OpenDialog1 = new TFileChooser(TFileChooser::Kind::Open, "OpenDialog1", this);
  // The filter offers only .bin files. FWBClick checks the extension again, since a typed name can
  // end in anything.
  OpenDialog1->Filter = "*.bin|*.bin";
  OpenPictureDialog1 = new TFileChooser(TFileChooser::Kind::OpenPicture, "OpenPictureDialog1", this);
  OpenPictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";
  BackToPcDialog = new TFileChooser(TFileChooser::Kind::Save, "BackToPcDialog", this);
  ExportDialog = new TFileChooser(TFileChooser::Kind::Save, "ExportDialog", this);
  IMportOpenDialog = new TFileChooser(TFileChooser::Kind::Open, "IMportOpenDialog", this);
  // An export writes over the file chosen; Back To Pc copies under a free name.
  ExportDialog->OverwritePrompt = true;
  for (TFileChooser* chooser : {OpenDialog1, OpenPictureDialog1, BackToPcDialog, ExportDialog, IMportOpenDialog}) {
    // Each chooser asks the session for the last folder whenever it opens, so a folder used later
    // is picked up.
    chooser->WorkingFolder = [this] { return session_.LastFolder(); };
  }
}

void TMeridaneForm::ConnectHandlers() {
  // activated fires only on a user's choice, not on setCurrentIndex, so filling the box loads no
  // language.
  ConnectGuarded(cbxSelectLanguage, &QComboBox::activated, this, [this] { cbxSelectLanguageChange(); });
  ConnectGuarded(mmjb, &QPushButton::clicked, this, [this] { mmjbClick(); });
  ConnectGuarded(FWB, &QPushButton::clicked, this, [this] { FWBClick(); });
  ConnectGuarded(StartPB, &QPushButton::clicked, this, [this] { StartPBClick(); });
  ConnectGuarded(SyncB, &QPushButton::clicked, this, [this] { SyncBClick(); });
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
  ConnectGuarded(Sub1About, &QAction::triggered, this, [this] { Sub1AboutClick(); });
  // A shortcut of the window reaches it whichever child has the focus.
  auto* const report = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), this);
  ConnectGuarded(report, &QShortcut::activated, this,
                 [this] { FormKeyDown(Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier); });
}

void TMeridaneForm::FormCreate() {
  session_.Create();
  // The button is hidden and disabled when the registry settings name no folder; this is checked
  // once, here.
  if (RegistrySettings.musicMatchFolder.empty()) {
    mmjb->hide();
    mmjb->setEnabled(false);
  }
}

TStartupState TMeridaneForm::StartUp() {
  // The language is applied before DeviceStartUp, so the column captions, filters and notices it
  // produces already come from the chosen language.
  session_.CreateLanguageManager();
  FillLanguageBox(session_.ChooseStartLanguage());
  ApplyLanguage();
  return DeviceStartUp();
}

void TMeridaneForm::FillLanguageBox(const TLanguageChoice& choice) {
  cbxSelectLanguage->clear();
  for (const std::string& language : session_.Languages()->GetLanguages()) {
    cbxSelectLanguage->addItem(FromAnsi(language));
  }
  // Adding the first item selects it; the box shows only what start-up chose.
  cbxSelectLanguage->setCurrentIndex(choice.selection < cbxSelectLanguage->count() ? choice.selection : -1);
  cbxSelectLanguage->setVisible(choice.boxVisible);
}

TStartupState TMeridaneForm::DeviceStartUp() {
  // Both animations start stopped and hidden, whatever state they were left in.
  for (TAnimate* animation : {StaAni, PIMTabSheet->aniPIM}) {
    animation->SetActive(false);
    animation->hide();
  }
  PIMTabSheet->MonthCalendar1->setSelectedDate(QDate::currentDate());
  // A device that cannot be opened ends start-up before any tab or database is touched.
  if (!session_.OpenDevice()) return TStartupState::Terminated;

  ApplyDeviceTexts();
  session_.SizeTables();
  // The PIM and Text Edit tabs are shown only when the device's profile has the PIM flag.
  const bool pim = session_.Device()->HasFlag(kProfilePim);
  FormPageControl->setTabVisible(FormPageControl->indexOf(PIMTabSheet), pim);
  FormPageControl->setTabVisible(FormPageControl->indexOf(TextEditTabSheet), pim);
  TextEditTabSheet->ResetEditor();
  FormPageControl->setCurrentWidget(TransferTabSheet);

  // Only Ready fills the lists and enables drops. PleaseRestart also disables SyncB. Damaged and
  // Crashed leave SyncB enabled and disable only the tabs.
  switch (session_.OpenDatabases()) {
    case TDatabaseState::Ready:
      ShowPlayerLists();
      return TStartupState::Running;
    case TDatabaseState::Terminated:
      return TStartupState::Terminated;
    case TDatabaseState::PleaseRestart:
      SyncB->setEnabled(false);
      FormPageControl->setEnabled(false);
      return TStartupState::PleaseRestart;
    case TDatabaseState::Damaged:
    case TDatabaseState::Crashed:
      break;
  }
  FormPageControl->setEnabled(false);
  return TStartupState::TabsDisabled;
}

void TMeridaneForm::ShowPlayerLists() {
  PIMTabSheet->MonthCalendar1Click();
  PIMTabSheet->RefreshContactList();
  TextEditTabSheet->PrepareEditor();
  // Drops are accepted only once the lists are ready; dropEvent hands the files to the Transfers
  // tab.
  setAcceptDrops(true);
  MyColTabSheet->StartUpViews();
}

void TMeridaneForm::ApplyLanguage() {
  // The form's captions come first, then the message table, then the captions taken from that
  // table, since ReapplyTableCaptions reads the table just loaded.
  ApplyToForm(*session_.Languages(), *this);
  session_.ApplyLanguageToMessages();
  ReapplyTableCaptions();
}

void TMeridaneForm::ReapplyTableCaptions() {
  const TMsgStringList& table = session_.MsgTable();
  // Each job button's idle or Cancel text is chosen from job_, so a running job keeps its Cancel
  // caption in the new language.
  ShowJobCaptions();
  PIMTabSheet->ApplyTableCaptions(table);
  TextEditTabSheet->ApplyTableCaptions(table);
}

void TMeridaneForm::ApplyDeviceTexts() {
  const TZqDev* const device = session_.Device();
  // Before the device is open there is nothing to apply; DeviceStartUp calls this again once it
  // is.
  if (device == nullptr) return;
  // The year column appears only when the profile keeps a year field.
  MyColTabSheet->SetColumns(session_.MsgTable(), device->HasFlag(kProfileYearField));
  TransferTabSheet->SetFilters(BuildFileFilters(session_.Text("CBX_FILTER_ALL"), device->GetValues().formatFlags));
}

void TMeridaneForm::FormShow() {
  ReapplyTableCaptions();
  MyColTabSheet->ResetButtons();
}

// The window stays open while any worker slot is occupied.
bool TMeridaneForm::FormCloseQuery() { return !session_.Workers().AnyOccupied(); }

bool TMeridaneForm::FormClose() {
  // Without the player the note cannot be saved, and nothing keeps the window open.
  if (!playerGone_ && !TextEditTabSheet->AskToSaveChanges()) return false;
  // closed_ is set before session_.Close, so later close requests pass without asking again and
  // language-switch messages are ignored, even if the settings could not be written.
  closed_ = true;
  if (!session_.Close()) {
    ShowNotice("Unable to write to " + session_.TempFolder() + TSettings::kFileName,
               platform::kMbOk | platform::kMbIconWarning);
  }
  return true;
}

void TMeridaneForm::cbxSelectLanguageChange() {
  TMLManager* const languages = session_.Languages();
  // Ignored while a job or worker is busy; WorkersChanged disables the box then too.
  if (languages == nullptr || Busy()) return;
  // The note's modified flag is restored after ApplyLanguage, so a language switch alone never
  // changes whether the note counts as modified.
  const bool modified = TextEditTabSheet->rdText->document()->isModified();
  const int selection = cbxSelectLanguage->currentIndex();
  languages->LoadLanguage(selection);
  ApplyLanguage();
  TextEditTabSheet->rdText->document()->setModified(modified);
  // Without settings the choice is not remembered.
  if (session_.Settings() != nullptr) session_.Settings()->LanguageIndex = selection;
  // The sort view is emptied and the Transfers tab brought forward before ApplyDeviceTexts
  // rebuilds the columns and filters.
  MyColTabSheet->ClearSortView();
  FormPageControl->setCurrentWidget(TransferTabSheet);
  ApplyDeviceTexts();
}

void TMeridaneForm::WMSwitchLanguage(const platform::Message& message) {
  TMLManager* const languages = session_.Languages();
  // Only a message whose lParam carries the key acts, and only until the window has closed.
  if (message.lParam != kLanguageSwitchKey || languages == nullptr || closed_) return;
  if (Busy()) {
    // Counted rather than dropped: WorkersChanged reposts one message per waiting switch once
    // nothing is busy.
    ++waitingSwitches_;
    return;
  }
  const int last = languages->GetLanguageCount() - 1;
  // Toggles between the first and last language. With three languages, Current 1 loads 2 and
  // Current 2 loads 0.
  languages->LoadLanguage(languages->Current() == last ? 0 : last);
  cbxSelectLanguageChange();
}

void TMeridaneForm::mmjbClick() {
  // Nothing happens when the registry settings name no program.
  if (RegistrySettings.musicMatchExe.empty()) return;
  if (platform::startProgram(RegistrySettings.musicMatchExe)) {
    // Once the program has started, the window closes through closeEvent's checks like any other
    // close.
    close();
    return;
  }
  // The window stays: the user may try again or close it.
  ShowNotice("Cannot start " + RegistrySettings.musicMatchExe + " (error " + std::to_string(platform::lastError()) + ")",
             platform::kMbOk | platform::kMbIconError);
}

void TMeridaneForm::OkBClick() { close(); }

void TMeridaneForm::Sub1AboutClick() {
  TAboutWin about(this);
  // The about box is made after a language was loaded, so it gets its captions and font here.
  ApplyToForm(*session_.Languages(), about);
  prompts_.Exec(about);
}

void TMeridaneForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const TZqDev* const device = session_.Device();
  // Only Ctrl+Shift+F1 with an open device shows the report; anything else does nothing.
  if (key != Qt::Key_F1 || modifiers != (Qt::ControlModifier | Qt::ShiftModifier) || device == nullptr) return;
  TReportSource source;
  // A host path that cannot be converted gives an empty path for the version lookup.
  source.version = GetProductVersionText(platform::toWindowsPath(platform::programHostPath()).value_or(""));
  // Without a database manager or song list, the report counts 0 songs.
  const TZqLDB* const songs = device->GetDbM() != nullptr ? device->GetDbM()->GetList(TListKind::kSongs) : nullptr;
  source.songCount = songs != nullptr ? songs->GetIdCount() : 0;
  source.volumeLabel = RegistrySettings.deviceVolumeLabel;
  const std::vector<std::string> lines = DeviceReport(*device, source);
  TAboutWin about(this);
  ApplyToForm(*session_.Languages(), about);
  // The box is given the address of lines; both live until this function returns, after Exec has
  // ended.
  about.SetLines(&lines);
  prompts_.Exec(about);
}

void TMeridaneForm::BringToFront() {
  // A minimized window is only restored. Otherwise an open modal dialog is raised and activated in
  // place of the window behind it.
  if (isMinimized()) {
    showNormal();
    return;
  }
  QWidget* const front = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : this;
  front->raise();
  front->activateWindow();
}


// Both are checked: a worker is put before StartJob and freed before EndJob, so either one alone
// misses part of a job.
bool TMeridaneForm::Busy() const { return job_ != TJob::None || session_.Workers().AnyOccupied(); }

void TMeridaneForm::WorkersChanged() {
  const bool busy = Busy();
  cbxSelectLanguage->setEnabled(!busy);
  if (busy) return;
  // Each switch that waited runs as if it came now, after the handler that ended the job.
  for (; waitingSwitches_ > 0; --waitingSwitches_) {
    // With two switches waiting, two messages are posted, and the language toggles twice.
    platform::postMessage(Window(), kWmSwitchLanguage, 0, kLanguageSwitchKey);
  }
}

// The job state

void TMeridaneForm::StartJob(TJob job) {
  job_ = job;
  // The captions are refreshed before WorkersChanged reposts any waiting switch; those switches
  // run later, through the message queue.
  ShowJobCaptions();
  WorkersChanged();
}

void TMeridaneForm::EndJob() {
  job_ = TJob::None;
  ShowJobCaptions();
  WorkersChanged();
}

void TMeridaneForm::ShowJobCaptions() {
  struct TJobButton {
    TJob job;
    QPushButton* button;
    const char* idleKey;
    const char* cancelKey;
  };
  // A button shows its Cancel text only while its own job runs. Every other button shows its idle
  // text, so one call also resets the button of a job that just ended.
  const TJobButton buttons[] = {
      {TJob::Find, TransferTabSheet->TransferFindB, "TransferFindBNrm", "TransferFindBCancel"},
      {TJob::Send, TransferTabSheet->TransferSendToPlayerB, "TransferSendToPlayerNrm", "TransferSendToPlayerCancel"},
      {TJob::BackToPc, TransferTabSheet->TransferBackToPcB, "TransferBackToPcBNrm", "TransferBackToPcBCancel"},
      {TJob::Rebuild, SyncB, "SyncBNrm", "SyncBCancel"},
      {TJob::Synchronize, PIMTabSheet->btnSync, "BTN_SYNC", "BTN_SYNC_CANCEL"},
  };
  for (const TJobButton& entry : buttons) {
    entry.button->setText(FromAnsi(session_.Text(job_ == entry.job ? entry.cancelKey : entry.idleKey)));
  }
}

// The player gone

bool TMeridaneForm::CheckDevice() {
  TZqDev* const device = session_.Device();
  // A missing device counts as gone.
  if (device != nullptr && device->IsConnected()) return true;
  PlayerGone();
  return false;
}

void TMeridaneForm::PlayerGone() {
  ShowNotice(session_.Text("OP_NODEV"));
  // Only now are the slots read: the box's own event loop may have run a job's end.
  StopAllWorkers();
  // Lets FormClose skip the question about saving the note.
  playerGone_ = true;
  close();
}

TMeridaneForm::TSaved TMeridaneForm::SavePlayerFiles(const std::function<bool()>& save) {
  bool saved = false;
  try {
    // An exception from save counts as a failed save.
    saved = save();
  } catch (const std::exception&) {
    // A file that could not be written: told below as every failed save.
  }
  if (saved) return TSaved::Yes;
  // A gone player gets the player-gone routine instead of the saving notice.
  if (!CheckDevice()) return TSaved::PlayerGone;
  ShowNotice(session_.Text("MSG_SAVING_FAIL"), platform::kMbOk | platform::kMbIconWarning);
  return TSaved::Failed;
}

TMeridaneForm::TSaved TMeridaneForm::SaveSongDatabases() {
  return SavePlayerFiles([this] {
    TZqDev* const device = session_.Device();
    TZqDbM* const songs = device != nullptr ? device->GetDbM() : nullptr;
    // False without a device, a database manager or a connection; SavePlayerFiles then tells these
    // cases apart through CheckDevice.
    return songs != nullptr && device->IsConnected() && songs->SaveAll();
  });
}

void TMeridaneForm::DatabaseCrashed() {
  FormPageControl->setEnabled(false);
  // The notice waits for the event loop, so the show that found the damage finishes first.
  GuardedLater(this, [this] { ShowNotice(session_.Text("DB_CRASHED")); });
}

// What else the tabs ask of the window

void TMeridaneForm::SetExtraItemsEnabled(bool enabled) {
  // The language box and mmjb are not among them.
  for (QWidget* button : {FWB, StartPB, SyncB, OkB}) button->setEnabled(enabled);
}

void TMeridaneForm::SetCollectionsTabEnabled(bool enabled) { MyColTabSheet->setEnabled(enabled); }

void TMeridaneForm::ShowWorking(const std::string& statusKey) {
  StaAni->show();
  StaAni->SetActive(true);
  ApStaBar->showMessage(FromAnsi(session_.Text(statusKey)));
}

void TMeridaneForm::ShowWorkDone() {
  StaAni->SetActive(false);
  StaAni->hide();
  ApStaBar->clearMessage();
}

void TMeridaneForm::ShowPage(QWidget& page) { FormPageControl->setCurrentWidget(&page); }

TFileChooser& TMeridaneForm::Chooser(TChooser chooser) {
  // In the order of TChooser.
  TFileChooser* const choosers[] = {BackToPcDialog, ExportDialog, IMportOpenDialog};
  // TChooser's values index this array: BackToPc 0, Export 1, Import 2.
  return *choosers[static_cast<int>(chooser)];
}

TShownCollections& TMeridaneForm::Collections() { return *MyColTabSheet; }

void TMeridaneForm::StopAllWorkers() {
  // Waiting switches are dropped, so EndJob below reposts none.
  waitingSwitches_ = 0;
  // Freeing tells each worker to stop before waiting for it: a copy waiting
  // for its acknowledgement ends on that.
  session_.Workers().FreeAll();
  session_.Job().Clear();
  // Resets job_ and the job captions once the slots are empty.
  EndJob();
}

void TMeridaneForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only a show the program asks for runs FormShow; a spontaneous one from the window system, such
  // as a restore, does not.
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TMeridaneForm::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; dropEvent keeps only the local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMeridaneForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    // A path that cannot be converted to a Windows path is skipped.
    if (auto path = platform::toWindowsPath(QFile::encodeName(url.toLocalFile()).toStdString())) paths.push_back(std::move(*path));
  }
  event->acceptProposedAction();
  // Boxes and the lists dialog may follow: only once the drag has ended.
  GuardedLater(this, [this, paths = std::move(paths)] { TransferTabSheet->DropFiles(paths); });
}

void TMeridaneForm::closeEvent(QCloseEvent* event) {
  // Once FormClose has run, closed_ lets later close requests through without asking again.
  bool canClose = closed_;
  // FormClose runs only when FormCloseQuery agrees. A busy worker or a declined note save keeps
  // the window open.
  if (!canClose) Guarded([&] { canClose = FormCloseQuery() && FormClose(); });
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Device operations

void TMeridaneForm::FWBClick() {
  // No firmware update while a job runs or without the device.
  if (job_ != TJob::None || !CheckDevice()) return;
  // Cleared so the chooser does not offer the previously chosen image.
  OpenDialog1->FileName.clear();
  if (!prompts_.Execute(*OpenDialog1) || OpenDialog1->Files.empty()) return;
  const std::string source = OpenDialog1->Files.front();
  // Case is ignored: "FW.BIN" passes and "fw.img" is refused.
  if (!platform::text::equalCaseFolded(ExtensionOf(source), kFirmwareExtension)) {
    ShowNotice(session_.Text("FW_NOT_VALID"));
    return;
  }
  const std::string folder = session_.Device()->GetFolderPath(kFolderDb);
  DeleteAnyFile(folder + kFirmwareCopyName);  // left by an update that did not end
  const std::vector<std::string> sources = {source};
  std::vector<std::string> targets = {folder + kFirmwareCopyName};
  bool copied = false;
  {
    // The dialog gets the one source and target; its total bar is hidden because there is a single
    // file.
    TProgressForm dialog(this, 1, targets, sources, true);
    ApplyToDialog(session_.Languages(), dialog);
    dialog.TrackProgress->setText(FromAnsi(session_.Text("FW_UPDATE_PROGRESS")));
    dialog.TotalProgress->hide();
    dialog.TotalProgressBar->hide();
    prompts_.Exec(dialog);
    // Read before the dialog is destroyed: the copy counts only when the one file finished without
    // a failure.
    copied = dialog.FilesDone() == 1 && !dialog.Failed();
  }
  if (copied) {
    // The target keeps the chosen file's own name, in the player's DB folder.
    InstallFirmware(targets.front(), folder + NameOf(source));
  } else {
    // A partial or failed copy is removed, so nothing stays under the temporary name.
    DeleteAnyFile(targets.front());
  }
}

void TMeridaneForm::InstallFirmware(const std::string& copy, const std::string& target) {
  // The old image gives way only now that the new one lies whole beside it.
  platform::setFileAttributes(target, platform::kAttrArchive);
  if (platform::replaceFile(copy, target)) return;
  // When the replace fails, the copy is removed and the old image stays.
  DeleteAnyFile(copy);
  ShowNotice(session_.Text("MSG_SAVING_FAIL"));
}

void TMeridaneForm::StartPBClick() {
  if (job_ != TJob::None || !CheckDevice()) return;
  if (!prompts_.Execute(*OpenPictureDialog1) || OpenPictureDialog1->Files.empty()) return;
  const std::string picture = OpenPictureDialog1->Files.front();
  TZqDev* const device = session_.Device();
  std::string text;
  // Code 0 gets the picture-limit text with the profile's size; a width of 128 and height of 64
  // give "128*64". Code 1 is a failed write or a gone player, and code 2 a missing file. Any other
  // code shows nothing.
  switch (device->SetStartupPicture(picture)) {
    case 0: {
      const TProfileValues& values = device->GetValues();
      session_.MsgTable().GetTextStr("Juke_Box_Picture_Limit",
                                     std::to_string(values.pictureWidth) + "*" + std::to_string(values.pictureHeight),
                                     text);
      break;
    }
    case 1:
      // A gone player and a failed write answer alike; the drive tells them apart.
      if (!device->IsConnected()) {
        PlayerGone();
        return;
      }
      text = session_.Text("MSG_SAVING_FAIL");
      break;
    case 2:
      session_.MsgTable().GetTextStr("MSG_FILE_NOT_EXIST", picture, text);
      break;
    default:
      return;
  }
  ShowNotice(text);
}

void TMeridaneForm::SyncBClick() {
  // While a rebuild runs, this is its Cancel button: it calls Terminate on the worker, and the job
  // ends in WMDbThreadDone.
  if (job_ == TJob::Rebuild) {
    if (CheckDevice() && session_.Workers().DbRebuild) session_.Workers().DbRebuild->Terminate();
    return;
  }
  if (job_ != TJob::None || !CheckDevice()) return;
  // Only OK in the warning box starts the rebuild.
  if (platform::messageBox(session_.Text("REBUILD_WARNING"), kAppCaption, platform::kMbOkCancel) != platform::kIdOk) {
    return;
  }
  try {
    // Any exception while creating the worker becomes one exception carrying the FAIL_REBUILD_DB
    // text, and no job starts.
    session_.Workers().DbRebuild.Put(TZqdbThread::Create(session_.Devices()->GetDeviceSlot(0), Window()));
  } catch (const std::exception&) {
    throw platform::Exception(session_.Text("FAIL_REBUILD_DB"));
  }
  ShowRebuildRunning(true);
  StartJob(TJob::Rebuild);
}

void TMeridaneForm::WMDbThreadDone(const platform::Message& message) {
  // A nonzero wParam, or a slot already empty, is ignored.
  if (message.wParam != 0 || !session_.Workers().DbRebuild) return;
  // Freed first, so Busy no longer counts the worker when EndJob runs.
  session_.Workers().DbRebuild.Free();
  ShowRebuildRunning(false);
  // A cancelled rebuild is saved too: the database then holds what it found
  // so far. A restart helps only when the rebuilt database was saved.
  const TSaved saved = SaveSongDatabases();
  // With the player gone, PlayerGone's StopAllWorkers has already ended the job, and the window is
  // closing.
  if (saved == TSaved::PlayerGone) return;
  if (saved == TSaved::Yes) ShowNotice(session_.Text("REBUILD_DONE_PLEASE_RESTART"));
  // Runs after a failed save too, which re-enables the language box.
  EndJob();
}

void TMeridaneForm::ShowRebuildRunning(bool running) {
  FWB->setEnabled(!running);
  StartPB->setEnabled(!running);
  if (running) {
    ShowWorking("AP_STA_REBUILD");
    // The tabs get a wait cursor and stay disabled for the whole rebuild.
    FormPageControl->setCursor(Qt::WaitCursor);
    FormPageControl->setEnabled(false);
  } else {
    // The tabs stay disabled: the rebuilt database is used after a restart.
    ShowWorkDone();
    FormPageControl->unsetCursor();
  }
}
