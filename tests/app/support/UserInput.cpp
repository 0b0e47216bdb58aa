#include "tests/app/support/UserInput.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "tests/app/support/EventLoop.h"

namespace apptest {

namespace {

// More stops than any form has: a focus that never comes back ends here.
constexpr int kMostStops = 200;

// The component a focused widget belongs to: itself when it has a name of
// ours, else its nearest ancestor that has one (Qt names its own parts
// "qt_...").
std::string ComponentName(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QString name = widget->objectName();
    if (!name.isEmpty() && !name.startsWith("qt_")) return name.toStdString();
  }
  return "(none)";
}

void ClickAt(QAbstractItemView& view, const QRect& place, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, place.center());
}

}  // namespace

bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

void ClickItem(QTreeWidget& tree, QTreeWidgetItem& node, Qt::KeyboardModifiers modifiers) {
  tree.scrollToItem(&node);
  ClickAt(tree, tree.visualItemRect(&node), modifiers);
}

void ClickRow(QTreeView& view, int row, Qt::KeyboardModifiers modifiers) {
  const QModelIndex index = view.model()->index(row, 0);
  view.scrollTo(index);
  ClickAt(view, view.visualRect(index), modifiers);
}

bool RenameInPlace(QTreeWidget& tree, QTreeWidgetItem& node, const QString& text) {
  // A click on a node already selected would start the tree's own delayed edit as well.
  if (!node.isSelected()) ClickItem(tree, node);
  QTest::keyClick(&tree, Qt::Key_F2);
  QLineEdit* const editor = OpenEditor(tree);
  if (editor == nullptr) return false;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The view commits and closes the editor from its queue; then what the end of the edit queued runs.
  ProcessEventsUntil([&tree] { return OpenEditor(tree) == nullptr; });
  QCoreApplication::processEvents();
  return true;
}

QLineEdit* OpenEditor(const QTreeWidget& tree) {
  for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

bool ChooseWithMouse(QComboBox& box, int index) {
  QTest::mouseClick(&box, Qt::LeftButton);
  QAbstractItemView* const list = box.view();
  if (!ProcessEventsUntil([list] { return list->isVisible(); })) return false;
  const QRect shown = list->visualRect(box.model()->index(index, box.modelColumn()));
  const QPoint entry = shown.intersected(list->viewport()->rect()).center();
  QTest::mouseMove(list->viewport(), entry);
  // The list ignores a release that comes too soon after it opened, as the
  // end of the click that opened it.
  ProcessEventsFor(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry);
  return ProcessEventsUntil([list] { return !list->isVisible(); });
}

std::vector<std::string> TabStops(QWidget& window, const std::string& first) {
  window.show();
  window.activateWindow();
  // The offscreen desktop does not always hand a dialog shown after another the activation it asks for.
  QApplication::setActiveWindow(&window);
  if (!ProcessEventsUntil([&window] { return window.isActiveWindow(); })) return {};
  if (QApplication::focusWidget() == nullptr) QTest::keyClick(&window, Qt::Key_Tab);
  const QWidget* const start = QApplication::focusWidget();
  std::vector<std::string> stops;
  for (int i = 0; i < kMostStops && QApplication::focusWidget() != nullptr; ++i) {
    const std::string name = ComponentName(QApplication::focusWidget());
    if (stops.empty() || stops.back() != name) stops.push_back(name);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == start) break;
  }
  const auto from = std::find(stops.begin(), stops.end(), first);
  if (from != stops.end()) std::rotate(stops.begin(), from, stops.end());
  return stops;
}

}  // namespace apptest
