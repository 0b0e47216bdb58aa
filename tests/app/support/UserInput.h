#pragma once
// A user's mouse and keys on a test's windows, as they arrive from the
// desktop: a click is a press and a release on a view's viewport at the
// item's place, keys go to the widget that has the focus.
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

namespace apptest {

// Shows the window and waits until it is the active one, so that clicks
// give the focus as on a desktop. False when it never became active.
bool ShowActive(QWidget& window);
// A left click in the middle of the node (scrolled into view first).
void ClickItem(QTreeWidget& tree, QTreeWidgetItem& node, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click in the middle of the row's first cell (scrolled into view first).
void ClickRow(QTreeView& view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Renames the node in place: a click on it (unless it is selected), F2, the
// text typed, Return, then the events until the tree is done with the edit.
// False when the tree opened no editor there.
bool RenameInPlace(QTreeWidget& tree, QTreeWidgetItem& node, const QString& text);
// The tree's open item editor; none when no item is being edited.
QLineEdit* OpenEditor(const QTreeWidget& tree);
// Opens the box's list with a click and clicks the entry at index; False
// when the list did not open or did not close on the click.
bool ChooseWithMouse(QComboBox& box, int index);
// Shows the window active and presses Tab from its first focus stop until
// the focus comes back there: the components that took the focus, in order,
// each by its object name (a part of a component, such as the editor of a
// combo box or the tab bar of a page control, by the component's; parts one
// after another count once). The round is told from the component named
// first (the window's first focus depends on what it showed before).
std::vector<std::string> TabStops(QWidget& window, const std::string& first);

}  // namespace apptest
