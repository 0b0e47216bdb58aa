#include "app/forms/MeridaneForm.h"

#include <QApplication>
#include <QDate>
#include <QShortcut>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/DeviceReport.h"
#include "app/core/ErrorGuard.h"
#include "app/core/FileFilters.h"
#include "app/core/MainMessages.h"
#include "app/core/WindowMessages.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/dialogs/AboutWin.h"
#include "app/forms/widgets/Named.h"
#include "platform/Drives.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/WinError.h"
#include "player/pc/RegistrySettings.h"

namespace {

constexpr const char* kCaption = "Lumivox";

}  // namespace

TMeridaneForm::TMeridaneForm(TAppSession& session, TPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), session_(session), prompts_(prompts), shared_{session, prompts, *this} {
  setObjectName(kMainFormName);
  setWindowTitle(kCaption);

  FormPageControl = Named<QTabWidget>(this, "FormPageControl");
  TransferTabSheet = new TTransferTab(shared_, FormPageControl);
  MyColTabSheet = new TMyColTab(shared_, FormPageControl);
  PIMTabSheet = new TPimTab(shared_, FormPageControl);
  TextEditTabSheet = new TTextEditTab(shared_, FormPageControl);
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
  resize(1000, 680);

  session_.Workers().SetOnChange([this] { WorkersChanged(); });
  posted_.OnMessage(kWmSwitchLanguage, [this](const platform::Message& message) { WMSwitchLanguage(message); });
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
  StaAni->hide();
  cbxSelectLanguage = Named<QComboBox>(row, "cbxSelectLanguage", "Language");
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
  OpenDialog1->Filter = "*.bin|*.bin";
  OpenPictureDialog1 = new TFileChooser(TFileChooser::Kind::OpenPicture, "OpenPictureDialog1", this);
  OpenPictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";
  BackToPcDialog = new TFileChooser(TFileChooser::Kind::Save, "BackToPcDialog", this);
  ExportDialog = new TFileChooser(TFileChooser::Kind::Save, "ExportDialog", this);
  IMportOpenDialog = new TFileChooser(TFileChooser::Kind::Open, "IMportOpenDialog", this);
}

void TMeridaneForm::ConnectHandlers() {
  ConnectGuarded(cbxSelectLanguage, &QComboBox::activated, this, [this] { cbxSelectLanguageChange(); });
  ConnectGuarded(mmjb, &QPushButton::clicked, this, [this] { mmjbClick(); });
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
  ConnectGuarded(Sub1About, &QAction::triggered, this, [this] { Sub1AboutClick(); });
  // A shortcut of the window reaches it whichever child has the focus.
  auto* const report = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), this);
  ConnectGuarded(report, &QShortcut::activated, this,
                 [this] { FormKeyDown(Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier); });
}

void TMeridaneForm::FormCreate() {
  session_.Create();
  if (RegistrySettings.musicMatchFolder.empty()) {
    mmjb->hide();
    mmjb->setEnabled(false);
  }
}

TStartupState TMeridaneForm::StartUp() {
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
  for (TAnimate* animation : {StaAni, PIMTabSheet->aniPIM}) {
    animation->SetActive(false);
    animation->hide();
  }
  PIMTabSheet->MonthCalendar1->setSelectedDate(QDate::currentDate());
  if (!session_.OpenDevice()) return TStartupState::Terminated;

  ApplyDeviceTexts();
  session_.SizeTables();
  const bool pim = session_.Device()->HasFlag(kProfilePim);
  FormPageControl->setTabVisible(FormPageControl->indexOf(PIMTabSheet), pim);
  FormPageControl->setTabVisible(FormPageControl->indexOf(TextEditTabSheet), pim);
  TextEditTabSheet->ResetEditor();
  FormPageControl->setCurrentWidget(TransferTabSheet);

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
  setAcceptDrops(true);
  MyColTabSheet->StartUpViews();
}

void TMeridaneForm::ApplyLanguage() {
  ApplyToForm(*session_.Languages(), *this);
  session_.ApplyLanguageToMessages();
  ReapplyTableCaptions();
}

void TMeridaneForm::ReapplyTableCaptions() {
  const TMsgStringList& table = session_.MsgTable();
  TransferTabSheet->ApplyTableCaptions(table);
  SyncB->setText(FromAnsi(table.Text("SyncBNrm")));
  PIMTabSheet->ApplyTableCaptions(table);
  TextEditTabSheet->ApplyTableCaptions(table);
}

void TMeridaneForm::ApplyDeviceTexts() {
  const TZqDev* const device = session_.Device();
  if (device == nullptr) return;
  MyColTabSheet->SetColumns(session_.MsgTable(), device->HasFlag(kProfileYearField));
  TransferTabSheet->SetFilters(BuildFileFilters(session_.Text("CBX_FILTER_ALL"), device->GetValues().formatFlags));
}

void TMeridaneForm::FormShow() {
  ReapplyTableCaptions();
  MyColTabSheet->ResetButtons();
}

bool TMeridaneForm::FormCloseQuery() {
  return !session_.Workers().FileOp && !session_.Workers().DbRebuild;
}

bool TMeridaneForm::FormClose() {
  if (TextEditTabSheet->rdText->document()->isModified()) {
    std::string question;
    session_.MsgTable().GetTextStr("MSG_SAVE_CHANGES_COMFIRM", ToAnsi(TextEditTabSheet->OpenNote != nullptr
                                                                          ? TextEditTabSheet->OpenNote->text(0)
                                                                          : QString()),
                                   question);
    const int answer = platform::messageBox(question, kCaption, platform::kMbYesNoCancel);
    if (answer == platform::kIdCancel) return false;
    if (answer == platform::kIdYes && !TextEditTabSheet->SaveOpenNote()) return false;
  }
  closed_ = true;
  if (!session_.Close()) {
    platform::messageBox("Unable to write to " + session_.TempFolder() + TSettings::kFileName, kCaption,
                         platform::kMbOk | platform::kMbIconWarning);
  }
  return true;
}

void TMeridaneForm::cbxSelectLanguageChange() {
  TMLManager* const languages = session_.Languages();
  if (languages == nullptr || session_.Workers().AnyOccupied()) return;
  const bool modified = TextEditTabSheet->rdText->document()->isModified();
  const int selection = cbxSelectLanguage->currentIndex();
  languages->LoadLanguage(selection);
  ApplyLanguage();
  TextEditTabSheet->rdText->document()->setModified(modified);
  if (session_.Settings() != nullptr) session_.Settings()->LanguageIndex = selection;
  MyColTabSheet->ClearSortView();
  FormPageControl->setCurrentWidget(TransferTabSheet);
  ApplyDeviceTexts();
}

void TMeridaneForm::WMSwitchLanguage(const platform::Message& message) {
  TMLManager* const languages = session_.Languages();
  if (message.lParam != kLanguageSwitchKey || languages == nullptr || session_.Workers().AnyOccupied()) return;
  const int last = languages->GetLanguageCount() - 1;
  languages->LoadLanguage(languages->Current() == last ? 0 : last);
  cbxSelectLanguageChange();
}

void TMeridaneForm::mmjbClick() {
  if (RegistrySettings.musicMatchExe.empty()) return;
  if (platform::startProgram(RegistrySettings.musicMatchExe)) {
    close();
    return;
  }
  // The window stays: the user may try again or close it.
  platform::messageBox("Cannot start " + RegistrySettings.musicMatchExe + " (error " +
                           std::to_string(platform::lastError()) + ")",
                       kCaption, platform::kMbOk | platform::kMbIconError);
}

void TMeridaneForm::OkBClick() { close(); }

void TMeridaneForm::Sub1AboutClick() {
  TAboutWin about(this);
  ApplyToForm(*session_.Languages(), about);
  prompts_.Exec(about);
}

void TMeridaneForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const TZqDev* const device = session_.Device();
  if (key != Qt::Key_F1 || modifiers != (Qt::ControlModifier | Qt::ShiftModifier) || device == nullptr) return;
  TReportSource source;
  source.version = GetProductVersionText(platform::toWindowsPath(platform::programHostPath()).value_or(""));
  const TZqLDB* const songs = device->GetDbM() != nullptr ? device->GetDbM()->GetList(TListKind::kSongs) : nullptr;
  source.songCount = songs != nullptr ? songs->GetIdCount() : 0;
  source.volumeLabel = RegistrySettings.deviceVolumeLabel;
  const std::vector<std::string> lines = DeviceReport(*device, source);
  TAboutWin about(this);
  ApplyToForm(*session_.Languages(), about);
  about.SetLines(&lines);
  prompts_.Exec(about);
}

void TMeridaneForm::BringToFront() {
  if (isMinimized()) {
    showNormal();
    return;
  }
  QWidget* const front = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : this;
  front->raise();
  front->activateWindow();
}

void TMeridaneForm::WorkersChanged() { cbxSelectLanguage->setEnabled(!session_.Workers().AnyOccupied()); }

void TMeridaneForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TMeridaneForm::closeEvent(QCloseEvent* event) {
  bool canClose = closed_;
  if (!canClose) Guarded([&] { canClose = FormCloseQuery() && FormClose(); });
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}
