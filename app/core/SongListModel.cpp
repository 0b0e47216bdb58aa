/*
 * Serves a table view the rows of a song list on demand. SetColumns and SetRows reset the model,
 * and data asks Row for a row's texts. Row reads them from the row source once and then answers
 * from a 64-slot cache until the next reset. The texts are ANSI and are converted only when
 * displayed.
 */
#include "app/core/SongListModel.h"

#include "app/core/AnsiText.h"

TSongListModel::TSongListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSongListModel::SetColumns(const std::vector<std::string>& captions) {
  beginResetModel();
  captions_ = captions;
  rowCount_ = 0;
  source_ = nullptr;
  // Without this, a row cached under the old source would be shown again for the same row number
  // in the new list.
  ForgetRows();
  endResetModel();
}

void TSongListModel::SetRows(int count, RowSource source) {
  beginResetModel();
  // A negative count is taken as 0.
  rowCount_ = count > 0 ? count : 0;
  source_ = std::move(source);
  ForgetRows();
  endResetModel();
}

int TSongListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int TSongListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

void TSongListModel::ForgetRows() {
  for (TCachedRow& cached : cache_) cached.row = -1;
}

const std::vector<std::string>& TSongListModel::Row(int row) const {
  // A row's slot is its number modulo 64, so row 70 takes slot 6 and pushes out row 6. Scrolling
  // back to row 6 then reads it from the source again.
  TCachedRow& cached = cache_[static_cast<std::size_t>(row) % kCachedRows];
  if (cached.row != row) {
    cached.texts = source_ ? source_(row) : std::vector<std::string>();
    cached.row = row;
  }
  return cached.texts;
}

QVariant TSongListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount_) return {};
  const std::vector<std::string>& texts = Row(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  return column < texts.size() ? FromAnsi(texts[column]) : QVariant();
}

QVariant TSongListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      static_cast<std::size_t>(section) >= captions_.size()) {
    return {};
  }
  return FromAnsi(captions_[section]);
}
