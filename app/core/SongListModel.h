#pragma once
// The rows of a song list (the My Collections tab's SortStrings and
// ColStrings): a virtual list whose rows are asked for only when shown, so
// a player of 5000 songs needs no 5000 items. The owner sets the column
// captions and the row count with a source that gives one row's texts
// (ANSI: title, artist, album, genre, the year when shown, the file name).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>

class TSongListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using RowSource = std::function<std::vector<std::string>(int row)>;

  explicit TSongListModel(QObject* parent = nullptr);

  // Replaces the columns; the rows are emptied.
  void SetColumns(const std::vector<std::string>& captions);
  // Shows count rows read from the source; 0 empties the list.
  void SetRows(int count, RowSource source);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::vector<std::string>& Row(int row) const;

  std::vector<std::string> captions_;
  int rowCount_ = 0;
  RowSource source_;
  // A view asks for every column and role of a row in turn, and for the
  // rows around it again as it paints: the rows last read are kept, each
  // in the slot its number gives.
  struct TCachedRow {
    int row = -1;
    std::vector<std::string> texts;
  };
  static constexpr std::size_t kCachedRows = 64;
  void ForgetRows();
  mutable std::array<TCachedRow, kCachedRows> cache_;
};
