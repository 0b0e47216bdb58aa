#pragma once
// TImportListForm ("ImportListForm"): the items Outlook or the Outlook
// Express address book offers, listed through the export component
// (TOstrel2: itemcount, GetItem, ExportItem2 only), each with a check box.
// OK has the component write each checked item as a source file into the
// player's contact or calendar folder and imports those files into device
// 0's store, which is saved at the end, also when the store filled up on the
// way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "app/core/MsgStringList.h"

class TAppSession;
class TOstrel2;

class TImportListForm : public QDialog {
  Q_OBJECT

 public:
  // The component's export types.
  static constexpr std::int16_t kOutlookContacts = 1;
  static constexpr std::int16_t kOutlookCalendar = 2;
  static constexpr std::int16_t kAddressBook = 3;

  // Makes the component's object and lists its items at once. The source
  // index is TImprotSourceForm's (1 Outlook, 2 Outlook Express); events:
  // the Outlook calendar. Raises EOleSysError when the object cannot be made.
  TImportListForm(QWidget* owner, TAppSession& session, int sourceIndex, bool events);
  ~TImportListForm() override;

  // Every row takes the state of "All".
  void ckbAllClick();
  // Exports and imports the checked rows, saves the store and closes.
  void btnOKClick();

  std::int16_t ExportType() const { return exportType_; }

  TMsgStringList Table;
  QTreeWidget* lvImportList;
  QCheckBox* ckbAll;
  QLabel* lblCExport;
  QProgressBar* prbExport;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void FillList();
  std::vector<int> CheckedRows() const;
  // The loop of OK over one store; the store is saved also when a step raised.
  template <class Store>
  void ImportRows(Store& store, const std::vector<int>& rows);
  // Has the component write the row's item; its file's name, or empty when
  // it could not (the user was told).
  std::string ExportRow(int row);
  void Step();

  TAppSession& session_;
  std::unique_ptr<TOstrel2> server_;
  const bool events_;
  const std::int16_t exportType_;
  const std::string extension_;  // ".vcf" or ".vcs"
  std::string folder_;           // the player's contact or calendar folder
  std::int16_t count_ = 0;
};
