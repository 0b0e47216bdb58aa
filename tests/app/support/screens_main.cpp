// lumivox-screens DIR [LANGUAGE]: starts the main window as the program
// does, on the machine LUMIVOX_PLATFORM describes, optionally switches to a
// language by name, and saves pictures into DIR for people to look at: each
// tab of the main window (main-<tab>.png), the My Collections tab at the
// Songs root, at an artist and at a collection (main-MyColTabSheet-*.png)
// with its dialogs (LstNameForm, ListsForm, Id3Form in edit and in search
// mode; a modal dialog is <name>-<n>.png, n counting the dialogs shown), the
// information window with its design text and with the device report
// (AboutWin-<n>.png), a message box (box.png), the Transfers tab on the PC's
// music folder and with search results (main-TransferTabSheet-*.png) and the
// lists dialog of "Also add to collection" (ListsForm-transfers.png), the
// contact editor on each of its pages (FormCardEdit-page<n>.png) and the
// event editor (FormCalendarEdit.png), on the player's first contact and
// event or on new ones, the progress dialog with both bars and as the firmware update shows
// it (ProgressForm.png, ProgressForm-firmware.png), the import source dialog
// for contacts and events and the import list of each source
// (ImprotSourceForm-*.png, ImportListForm-<export type>.png). The Text Edit
// tab shows the first note open. Boxes on the way are pictured, not waited for.
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/ErrorGuard.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/MeridaneForm.h"
#include "app/forms/dialogs/FormCalendarEdit.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "app/forms/dialogs/ImportListForm.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/ProgressForm.h"
#include "app/forms/Prompts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace {

QDir Out;

void Save(QWidget& widget, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = Out.filePath(name + ".png");
  widget.grab().save(path);
  std::cout << path.toStdString() << "\n";
}

// Modal dialogs are pictured and closed at once.
class TPicturingPrompts : public TPrompts {
 public:
  int Exec(QDialog& dialog) override {
    Save(dialog, dialog.objectName() + "-" + QString::number(++shown_));
    return QDialog::Accepted;
  }
  bool Execute(TFileChooser&) override { return false; }

 private:
  int shown_ = 0;
};

int PictureBox(const std::string& text, const std::string& caption, unsigned) {
  QMessageBox box(QMessageBox::Information, FromAnsi(caption), FromAnsi(text), QMessageBox::Ok);
  Save(box, "box");
  return platform::kIdOk;
}

// Selects the first rows of a song list as a user's click would.
void ChooseRows(QTreeView& list, int count) {
  list.clearSelection();
  for (int row = 0; row < count && row < list.model()->rowCount(); ++row) {
    list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// The My Collections tab at the Songs root, at an artist and with the last
// collection chosen, and its dialogs (pictured by the prompts): the name
// dialog, the lists dialog, the tag editor on one song and in search mode.
void PictureCollections(TMeridaneForm& form) {
  TMyColTab& tab = *form.MyColTabSheet;
  form.FormPageControl->setCurrentWidget(&tab);
  tab.SortView->setCurrentItem(tab.SortView->topLevelItem(0));
  tab.SortViewClick();
  ChooseRows(*tab.SortStrings, 2);
  tab.SortStringsClick();
  Save(form, "main-MyColTabSheet-songs");
  QTreeWidgetItem* const artists = tab.SortView->topLevelItem(1);
  if (artists != nullptr && artists->childCount() > 0) {
    artists->setExpanded(true);
    tab.SortView->setCurrentItem(artists->child(artists->childCount() - 1));
    tab.SortViewClick();
    ChooseRows(*tab.SortStrings, tab.SortSongs.rowCount());
    tab.SortStringsClick();
  }
  Save(form, "main-MyColTabSheet-artist");
  const int collections = tab.LstView->topLevelItemCount();
  if (collections > 0) {
    tab.LstView->setCurrentItem(tab.LstView->topLevelItem(collections - 1));
    tab.LstViewClick();
    ChooseRows(*tab.ColStrings, 1);
    tab.ColStringsClick();
  }
  Save(form, "main-MyColTabSheet-collection");
  tab.LstAddBClick();
  tab.SortAddBClick();
  ChooseRows(*tab.SortStrings, 1);
  tab.SortTagBClick();
  tab.SortSearchBClick();
}

// The Transfers tab on the PC's music folder, then with the results of a
// search of it and its sub-folders, and the lists dialog
// that "Also add to collection" shows (pictured by the prompts).
void PictureTransfers(TMeridaneForm& form, TAppSession& session) {
  TTransferTab& tab = *form.TransferTabSheet;
  form.FormPageControl->setCurrentWidget(&tab);
  const int drive = tab.TransferDriveComboBox->IndexOfDrive('D');
  if (drive < 0) return;
  tab.TransferDriveComboBox->setCurrentIndex(drive);
  tab.TransferDriveComboBoxClick();
  if (!tab.TransferDirectoryListBox->SetDirectory("D:\\Music\\")) return;
  tab.TransferDirectoryListBoxChange();
  if (tab.TransferDevMusicListBox->count() > 0) tab.TransferDevMusicListBox->item(0)->setSelected(true);
  Save(form, "main-TransferTabSheet-folder");
  tab.TransferFindCheckBox->setChecked(true);
  tab.TransferFindBClick();
  while (session.Workers().FileOp) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (tab.TransferFileListBox->count() > 0) tab.TransferFileListBox->setCurrentRow(0);
  tab.TransferFileListBoxClick();
  Save(form, "main-TransferTabSheet-found");
  TListsForm lists(&form, *form.MyColTabSheet);
  ApplyToForm(*session.Languages(), lists);
  session.Languages()->ApplyToMsgTable(lists.Table);
  lists.FormShow();
  Save(lists, "ListsForm-transfers");
}

// The first file of the pattern's folder, or empty.
std::string FirstFile(const std::string& folder, const std::string& pattern) {
  const std::vector<platform::DirEntry> files = platform::listDirectory(folder + pattern);
  return files.empty() ? std::string() : folder + files.front().longName;
}

// A dialog made as its opener makes it: the main window its parent, the language applied.
template <class Dialog>
void Prepare(Dialog& dialog, const std::string& file, TAppSession& session) {
  ApplyToForm(*session.Languages(), dialog);
  session.Languages()->ApplyToMsgTable(dialog.Table);
  if (file.empty()) {
    dialog.PrepareNew();
  } else {
    dialog.LoadFromFile(file);
  }
}

void PictureEditors(TMeridaneForm& form, TAppSession& session) {
  TZqDev* const device = session.Device();
  if (device == nullptr) return;
  TFormCardEdit card(&form);
  Prepare(card, FirstFile(device->GetFolderPath(kFolderContacts), "*.VCF"), session);
  for (int page = 0; page < card.tsCardEdt->count(); ++page) {
    card.tsCardEdt->setCurrentIndex(page);
    Save(card, "FormCardEdit-page" + QString::number(page));
  }
  TFormCalendarEdit event(&form);
  Prepare(event, FirstFile(device->GetFolderPath(kFolderEvents), "*.VCS"), session);
  Save(event, "FormCalendarEdit");
}

// The progress dialog part-way through a job, made as its openers make it.
void PictureProgress(TMeridaneForm& form, TAppSession& session) {
  std::vector<std::string> none;
  for (const bool firmware : {false, true}) {
    TProgressForm dialog(&form, 0, none, none, true);
    ApplyToForm(*session.Languages(), dialog);
    session.Languages()->ApplyToMsgTable(dialog.Table);
    if (firmware) {
      dialog.TrackProgress->setText(FromAnsi(session.Text("FW_UPDATE_PROGRESS")));
      dialog.TotalProgress->hide();
      dialog.TotalProgressBar->hide();
    }
    dialog.TrackProgressBar->setValue(62);
    dialog.TotalProgressBar->setValue(40);
    Save(dialog, firmware ? "ProgressForm-firmware" : "ProgressForm");
  }
}

// The import source dialog for contacts and for events, and the import
// list of each source the export component offers.
void PictureImports(TMeridaneForm& form, TAppSession& session) {
  for (const bool events : {false, true}) {
    TImprotSourceForm source(&form, events);
    ApplyToForm(*session.Languages(), source);
    session.Languages()->ApplyToMsgTable(source.Table);
    source.FormShow();
    Save(source, QString("ImprotSourceForm-") + (events ? "events" : "contacts"));
  }
  const std::pair<int, bool> lists[] = {{TImprotSourceForm::kFromOutlook, false},
                                        {TImprotSourceForm::kFromOutlookExpress, false},
                                        {TImprotSourceForm::kFromOutlook, true}};
  for (const auto& [source, events] : lists) {
    Guarded([&, source = source, events = events] {
      TImportListForm list(&form, session, source, events);
      ApplyToForm(*session.Languages(), list);
      if (list.lvImportList->topLevelItemCount() > 0) list.lvImportList->topLevelItem(0)->setCheckState(0, Qt::Checked);
      Save(list, "ImportListForm-" + QString::number(list.ExportType()));
      // As OK shows it while the first item is exported.
      if (list.lvImportList->topLevelItemCount() == 0) return;
      list.lblCExport->setText(list.lvImportList->topLevelItem(0)->text(0));
      list.prbExport->setRange(0, 4);
      list.prbExport->setValue(1);
      list.lblCExport->show();
      list.prbExport->show();
      Save(list, "ImportListForm-" + QString::number(list.ExportType()) + "-running");
    });
  }
}

// The first note open in the Text Edit tab.
void OpenFirstNote(TTextEditTab& tab) {
  QTreeWidgetItem* const root = tab.tvText->topLevelItem(0);
  if (root == nullptr || root->childCount() == 0) return;
  tab.tvText->setCurrentItem(root->child(0));
  tab.tvTextDblClick();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: lumivox-screens DIR [LANGUAGE]\n";
    return 2;
  }
  QApplication application(argc, argv);
  Out.setPath(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(Out.path());
  platform::setMessageBoxHandler(PictureBox);

  TAppSession session;
  TPicturingPrompts prompts;
  TMeridaneForm form(session, prompts);
  if (form.StartUp() == TStartupState::Terminated) return 1;
  if (argc == 3) {
    form.cbxSelectLanguage->setCurrentIndex(form.cbxSelectLanguage->findText(argv[2], Qt::MatchFixedString));
    form.cbxSelectLanguageChange();
  }
  form.FormPageControl->setEnabled(true);  // a picture of every tab, also of a damaged player
  OpenFirstNote(*form.TextEditTabSheet);
  for (int i = 0; i < form.FormPageControl->count(); ++i) {
    if (!form.FormPageControl->isTabVisible(i)) continue;
    form.FormPageControl->setCurrentIndex(i);
    Save(form, "main-" + form.FormPageControl->widget(i)->objectName());
  }
  PictureCollections(form);
  PictureTransfers(form, session);
  form.Sub1AboutClick();
  form.FormKeyDown(Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
  platform::messageBox(session.Text("DEV_NOT_FOUND"), "Lumivox", platform::kMbOk | platform::kMbIconInformation);
  PictureEditors(form, session);
  PictureProgress(form, session);
  PictureImports(form, session);
  form.hide();
  return 0;
}
