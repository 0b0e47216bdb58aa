#pragma once
// The user's collections as the My Collections tab shows them in its
// collection tree (LstView): what the lists dialog and the Transfers tab use
// of them. The tab implements it; others reach it through the main window
// (TMainWindow::Collections) or are handed it, never through the tab's class.
#include <string>

class QString;
class QTreeWidget;

class TShownCollections {
 public:
  // The tree: one root node per shown collection, in order
  // (app/core/Collections.h maps a position to its MYCOL.LDD group).
  virtual const QTreeWidget& ShownTree() const = 0;
  // May the collection at the position be chosen, and its caption edited?
  // Only a user collection's.
  virtual bool LstViewEditing(int position) const = 0;
  // The caption at the position was edited to the text: the name is stored
  // (cut to a list entry's width) and the node shows it.
  virtual void LstViewEdited(int position, const QString& text) = 0;
  // The one way a collection is made: MyCol.lst, MYCOL.LDD, both saved, and
  // a root node at the end of the tree. The new group's index; -1 when the
  // player's collection files are full, after the warning "MSG_SAVING_FAIL"
  // (nothing was added then).
  virtual int AddCollection(const std::string& name) = 0;
  // Selects the tree's last collection, the one made last.
  virtual void SelectLastCollection() = 0;

 protected:
  ~TShownCollections() = default;
};
