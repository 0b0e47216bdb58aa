#pragma once
// The PC's drives in a box (the class library's drive combo box): one
// entry per drive of the drive table that is there now, in letter order,
// shown as "c: [LABEL]" (the label only when the drive has one). Each
// entry's data is its upper-case letter.
#include <QComboBox>

class TDriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TDriveComboBox(QWidget* parent = nullptr);

  // Reads the drive table again and lists the drives, keeping the
  // selected letter when it is still there.
  void Rescan();
  // The selected drive's upper-case letter; 0 without a selection.
  char Drive() const;
  // The entry of the letter (either case), or -1.
  int IndexOfDrive(char letter) const;
};
