/*
 * Opens editors only for the top-level rows the owner allows, and passes the typed text to the
 * owner later instead of writing it into the model.
 */
#include "app/forms/widgets/CaptionEditDelegate.h"

#include <QLineEdit>

#include "app/core/ErrorGuard.h"

TCaptionEditDelegate::TCaptionEditDelegate(Allow allow, Edited edited, QObject* parent)
    : QStyledItemDelegate(parent), allow_(std::move(allow)), edited_(std::move(edited)) {}

QWidget* TCaptionEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  bool allowed = false;
  // Child nodes (those with a valid parent) never get an editor. allowed stays false unless the
  // owner's check finishes and says yes.
  Guarded([&] { allowed = !index.parent().isValid() && allow_(index.row()); });
  return allowed ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
}

void TCaptionEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const auto* const line = qobject_cast<QLineEdit*>(editor);
  if (line == nullptr) return;
  // The owner may tell the user something: only once the view has closed the editor.
  GuardedLater(this, [this, node = QPersistentModelIndex(index), text = line->text()] {
    if (node.isValid()) edited_(node.row(), text);
  });
}
