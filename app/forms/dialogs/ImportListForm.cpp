/*
 * Lists the items an export server offers, lets the user tick them, and on OK exports each ticked
 * item to a file in the device's contacts or events folder, then imports that file into the
 * device's vCard or vCalendar store. The constructor picks the export type and file extension from
 * the source and mode, creates the server and fills the list. Server items are numbered from one
 * and list rows from zero. btnOKClick drives CheckedRows, ImportRows and ExportRow, and the
 * progress bar advances two steps per row plus two at the end.
 */
#include "app/forms/dialogs/ImportListForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/ErrorGuard.h"
#include "app/core/FileNames.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/dialogs/ImprotSourceForm.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/StyleRows.h"
#include "outlookexport/tlb/Ostrel_TLB.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kFormName = "ImportListForm";

// The one message this form takes from its table; the store's maximum count is filled into it.
TMsgStringList BuiltInTable() {
  TMsgStringList table(kFormName);
  table.Add("MSG_PIM_FULL", "over [variable] records!");
  return table;
}

// Events always use the calendar type whatever the source; contacts use the address book for
// Outlook Express and Outlook contacts for any other source.
std::int16_t ExportTypeOf(int sourceIndex, bool events) {
  if (events) return TImportListForm::kOutlookCalendar;
  return sourceIndex == TImprotSourceForm::kFromOutlookExpress ? TImportListForm::kAddressBook
                                                               : TImportListForm::kOutlookContacts;
}

}  // namespace

TImportListForm::TImportListForm(QWidget* owner, TAppSession& session, int sourceIndex, bool events)
    : QDialog(owner),
      Table(BuiltInTable()),
      session_(session),
      events_(events),
      exportType_(ExportTypeOf(sourceIndex, events)),
      extension_(events ? ".vcs" : ".vcf") {
  setObjectName(kFormName);
  setWindowTitle("Import");
  lvImportList = Named<QTreeWidget>(this, "lvImportList", events ? "Calendar items" : "Contacts");
  lvImportList->setColumnCount(1);
  lvImportList->setHeaderHidden(true);
  lvImportList->setRootIsDecorated(false);
  lvImportList->header()->setStretchLastSection(true);
  UseStyleRowHeight(*lvImportList);
  ckbAll = Captioned<QCheckBox>(this, "ckbAll", "All");
  lblCExport = ShowingData<QLabel>(this, "lblCExport");
  lblCExport->hide();
  prbExport = Named<QProgressBar>(this, "prbExport", "Import progress");
  prbExport->hide();
  btnOK = Captioned<QPushButton>(this, "btnOK", "OK");
  btnOK->setDefault(true);
  btnCancel = Captioned<QPushButton>(this, "btnCancel", "Cancel");

  QHBoxLayout* const buttons = ButtonRow({btnOK, btnCancel});
  buttons->insertWidget(0, ckbAll);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(lvImportList, 1);
  layout->addWidget(lblCExport);
  layout->addWidget(prbExport);
  layout->addLayout(buttons);
  resize(420, 360);

  ConnectGuarded(ckbAll, &QCheckBox::clicked, this, [this] { ckbAllClick(); });
  ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Without a device the folder is left as constructed, and btnOKClick later imports nothing.
  if (const TZqDev* device = session_.Device()) {
    folder_ = device->GetFolderPath(events ? kFolderEvents : kFolderContacts);
  }
  server_ = std::make_unique<TOstrel2>();
  FillList();
}

TImportListForm::~TImportListForm() = default;

void TImportListForm::FillList() {
  lvImportList->clear();
  std::int16_t type = exportType_;
  // A count of -1 leaves the list empty and the All box disabled.
  count_ = server_->itemcount(type);
  // Items are numbered from one; the i > 0 test also ends the loop should i wrap past the 16-bit
  // range.
  for (std::int16_t i = 1; i > 0 && i <= count_; ++i) {
    std::int16_t item = i;
    // type is reset before each GetItem call, and item and title are fresh locals each pass.
    type = exportType_;
    std::u16string title;
    double modified = 0;
    server_->GetItem(item, type, title, modified);
    auto* const row = new QTreeWidgetItem(lvImportList, QStringList{QString::fromStdU16String(title)});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
  }
  ckbAll->setEnabled(count_ != -1);
}

void TImportListForm::ckbAllClick() {
  const Qt::CheckState state = ckbAll->isChecked() ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < lvImportList->topLevelItemCount(); ++i) lvImportList->topLevelItem(i)->setCheckState(0, state);
}

void TImportListForm::btnOKClick() {
  btnOK->setEnabled(false);
  btnCancel->setEnabled(false);
  setCursor(Qt::WaitCursor);
  // Repainting and processing events lets the disabled buttons and the wait cursor show before the
  // long work starts.
  lvImportList->repaint();
  QCoreApplication::processEvents();
  const std::vector<int> rows = CheckedRows();
  // Each row takes two steps, one after its export and one after its import, and the end adds two
  // more; three rows give a range of 8.
  prbExport->setRange(0, static_cast<int>(2 * rows.size() + 2));
  prbExport->setValue(0);
  lblCExport->show();
  prbExport->show();
  setEnabled(false);
  // The dialog is usable again before an error reaches the user.
  const auto usable = [this] {
    setEnabled(true);
    btnOK->setEnabled(true);
    btnCancel->setEnabled(true);
    unsetCursor();
  };
  try {
    TZqDev* const device = session_.Device();
    // With no device nothing is imported, yet the dialog still closes accepted.
    if (device != nullptr && events_) ImportRows(*device->GetVCalendarDBM(), rows);
    if (device != nullptr && !events_) ImportRows(*device->GetVCardDBM(), rows);
  } catch (...) {
    usable();
    throw;
  }
  Step();
  Step();
  usable();
  accept();
}

std::vector<int> TImportListForm::CheckedRows() const {
  std::vector<int> rows;
  // Zero-based row indexes of the ticked rows, in list order.
  for (int i = 0; i < lvImportList->topLevelItemCount(); ++i) {
    if (lvImportList->topLevelItem(i)->checkState(0) == Qt::Checked) rows.push_back(i);
  }
  return rows;
}

template <class Store>
void TImportListForm::ImportRows(Store& store, const std::vector<int>& rows) {
  try {
    for (const int row : rows) {
      // The store is checked before each item: a file may hold more than one.
      if (store.IsFull()) {
        std::string full;
        // The store's maximum goes into the notice; the loop then stops, so later rows are not
        // imported and the bar stays short of its end.
        Table.GetTextInt("MSG_PIM_FULL", store.MaxCount(), full);
        ShowNotice(full);
        break;
      }
      const std::string fileName = ExportRow(row);
      // An empty name means the export failed and was already reported; the row is skipped but
      // still takes its import step.
      if (!fileName.empty()) store.ImportFile(fileName);
      Step();
    }
  } catch (...) {
    // Whatever was imported before the failure is saved before the exception moves on.
    store.Save();
    throw;
  }
  // A player gone meanwhile is the tab's to find.
  store.Save();
}

std::string TImportListForm::ExportRow(int row) {
  const QString caption = lvImportList->topLevelItem(row)->text(0);
  lblCExport->setText(caption);
  QCoreApplication::processEvents();
  const std::string base = TimeStampedBaseName(folder_, std::to_string(row), extension_);
  // Server items count from one, as in FillList, so list row 0 is item 1.
  std::int16_t item = static_cast<std::int16_t>(row + 1);
  std::int16_t type = exportType_;
  std::u16string name = platform::codepage::toUtf16(base);
  const std::int32_t result = server_->ExportItem2(item, type, name);
  // This step counts the export whether or not it worked.
  Step();
  // A nonzero result is shown with its code, and the row yields no file.
  if (result != 0) {
    ShowNotice("Failed to Import \"" + ToAnsi(caption) + "\"\r\nError Code:" + std::to_string(result));
    return {};
  }
  // The file checked and returned is the base name with the extension appended; if it is absent,
  // the row is skipped.
  if (!platform::fileExists(base + extension_)) {
    ShowNotice("Import File Miss");
    return {};
  }
  return base + extension_;
}

void TImportListForm::Step() { prbExport->setValue(prbExport->value() + 1); }
