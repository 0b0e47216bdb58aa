#pragma once
// The item that a view of one selection at a time has selected, read from
// its selection, never from its current item: a mouse press makes the
// pressed item current before it selects it (keys do both at once), so a
// handler of the current item's change still sees the old selection. The
// views' handlers hang on the selection's change and read it here.
#include <QList>

template <class View>
auto* SelectedItem(const View& view) {
  const auto items = view.selectedItems();
  return items.isEmpty() ? nullptr : items.front();
}
