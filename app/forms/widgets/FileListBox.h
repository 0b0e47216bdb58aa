#pragma once
// The files of one PC folder in a multi-select list (the class library's
// file list box): the files of its folder matching its mask, by long name,
// neither folders nor hidden or system files. The owner may also fill it
// with entries of its own (search results, dropped files), each carrying a
// number, the entry's index in the owner's table; a folder's files carry -1.
#include <string>
#include <vector>

#include <QListWidget>

class TFileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  // The folder as a Windows path ending in "\"; empty before one was set.
  const std::string& Directory() const { return directory_; }
  // Shows the folder's files (the folder is taken as it is written).
  void SetDirectory(const std::string& folder);
  // Masks joined by ";" ("*.MP3;*.WMA;"); empty parts are skipped, and no
  // mask at all matches every file. Shows the folder's files again.
  void SetMask(const std::string& mask);
  // Reads the folder again.
  void Update();

  // An entry of the owner's with its table index.
  void AddEntry(const std::string& name, int index);
  // The entry's text (ANSI) and table index.
  std::string EntryName(int row) const;
  int EntryIndex(int row) const;
  // The selected rows in list order.
  std::vector<int> SelectedRows() const;

 private:
  std::string directory_;
  std::vector<std::string> masks_;
};
