#pragma once
// The folders of one PC drive in a list (the class library's directory
// list box): the drive's root and each folder down to the current one,
// then the current folder's sub-folders, by long name. Activating an entry
// (double click or Enter) makes it the current folder and emits Changed.
#include <string>

#include <QListWidget>

class TDirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  // The current folder as a Windows path ending in "\"; empty before one was set.
  const std::string& Directory() const { return directory_; }
  // Shows the folder (any case, short or long names). False, and nothing
  // changed, when it is not an existing folder.
  bool SetDirectory(const std::string& folder);

 signals:
  // The user made another folder the current one.
  void Changed();

 private:
  void Fill();
  void Activate(QListWidgetItem* item);

  std::string directory_;
};
