#pragma once
// The wait cursor over the whole application while work runs on the GUI
// thread, restored however the work ends (a Guarded handler's exception
// included, which would otherwise leave the cursor waiting for good).
#include <QApplication>

class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
