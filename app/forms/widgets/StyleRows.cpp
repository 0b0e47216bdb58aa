/*
 * Gives an item view a delegate whose rows are as tall as the larger of the text's own height plus
 * the style's vertical focus margin above and below, and the height the style gives a row with a
 * small icon; the width stays the text's.
 */
#include "app/forms/widgets/StyleRows.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

class TStyleRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* const view = option.widget;
    QStyle* const style = view != nullptr ? view->style() : nullptr;
    // Without a view or its style there are no metrics to ask, so the plain text hint stands.
    if (style == nullptr) return text;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameVMargin, &option, view);
    QStyleOptionViewItem iconRow = option;
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, &option, view);
    // The copy is measured as if it held a small icon.
    iconRow.features |= QStyleOptionViewItem::HasDecoration;
    iconRow.decorationSize = QSize(icon, icon);
    const int iconHeight = style->sizeFromContents(QStyle::CT_ItemViewItem, &iconRow, QSize(), view).height();
    return QSize(text.width(), std::max({text.height() + 2 * margin, iconHeight}));
  }
};

}  // namespace

// The view is the delegate's parent, so it deletes the delegate with itself.
void UseStyleRowHeight(QAbstractItemView& view) { view.setItemDelegate(new TStyleRowDelegate(&view)); }
