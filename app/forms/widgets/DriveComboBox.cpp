/*
 * Fills the box from the platform drive table, one entry for each letter whose root exists, with
 * the upper-case letter as the entry's data. Drive and IndexOfDrive both read that data.
 */
#include "app/forms/widgets/DriveComboBox.h"

#include "app/core/AnsiText.h"
#include "platform/Drives.h"
#include "player/files/ZqUtil.h"

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {}

void TDriveComboBox::Rescan() {
  // Read before clear(), which removes the selection.
  const char selected = Drive();
  clear();
  platform::rescanDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    if (platform::driveType(root) == platform::DriveType::NoRootDir) continue;
    std::string label;
    std::uint32_t serial = 0;
    platform::volumeInformation(root, label, serial);
    // For example, drive C labelled DATA is shown as "c: [DATA]", with data 'C'.
    std::string text = std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":";
    if (!label.empty()) text += " [" + label + "]";
    addItem(FromAnsi(text), QChar(letter));
  }
  // When the old letter is gone, or there was none ('\0' matches no entry), this is -1 and the box
  // has no selection.
  setCurrentIndex(IndexOfDrive(selected));
}

char TDriveComboBox::Drive() const {
  return currentIndex() < 0 ? '\0' : static_cast<char>(currentData().toChar().toLatin1());
}

int TDriveComboBox::IndexOfDrive(char letter) const {
  // Entries store upper-case letters, so 'c' and 'C' both find the C entry.
  const char upper = UpCaseAscii(letter);
  for (int i = 0; i < count(); ++i) {
    if (itemData(i).toChar().toLatin1() == upper) return i;
  }
  return -1;
}
