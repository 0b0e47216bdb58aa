#pragma once
// Whether a view's row leaves room for the accents over capitals: an "Ö"
// drawn in the row, centred as the view draws its text, stays inside it.
#include <QAbstractItemView>
#include <QFontMetrics>

namespace apptest {

inline bool RowHoldsAccentedCapitals(const QAbstractItemView& view, const QModelIndex& index) {
  const QFontMetrics metrics(view.font());
  const int row = view.visualRect(index).height();
  const int baseline = (row - metrics.height()) / 2 + metrics.ascent();
  return index.isValid() && baseline + metrics.boundingRect(QChar(0x00D6)).top() >= 0;
}

}  // namespace apptest
