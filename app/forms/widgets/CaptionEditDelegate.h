#pragma once
// In-place caption editing of a tree's top-level nodes, asked and told by
// position: an editor opens only where the owner allows it, and only a
// caption the user typed reaches the owner when the edit ends (captions set
// by code never do), once the view has closed the editor. The owner decides
// the caption the node keeps.
#include <functional>

#include <QStyledItemDelegate>

class TCaptionEditDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // May the caption at the top-level position be edited?
  using Allow = std::function<bool(int position)>;
  // The edit ended with the text; the owner sets the caption.
  using Edited = std::function<void(int position, const QString& text)>;

  TCaptionEditDelegate(Allow allow, Edited edited, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  Allow allow_;
  Edited edited_;
};
