/*
 * Turns "Description|Mask|..." pairs into entries, with the description as text and the mask as
 * data, then selects the first entry.
 */
#include "app/forms/widgets/FilterComboBox.h"

#include "app/core/AnsiText.h"

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {}

void TFilterComboBox::SetFilter(const std::string& filter) {
  clear();
  std::size_t start = 0;
  while (start < filter.size()) {
    const std::size_t descriptionEnd = filter.find('|', start);
    const std::string description = filter.substr(start, descriptionEnd - start);
    // A final description with no mask uses itself as its mask: "Music|*.MP3|All" ends with the
    // entry "All" whose mask is "All".
    if (descriptionEnd == std::string::npos) {
      addItem(FromAnsi(description), FromAnsi(description));
      break;
    }
    const std::size_t maskEnd = filter.find('|', descriptionEnd + 1);
    const std::string mask = filter.substr(descriptionEnd + 1, maskEnd - descriptionEnd - 1);
    addItem(FromAnsi(description), FromAnsi(mask));
    // Without a closing "|", the substr call takes the rest of the string as the mask.
    if (maskEnd == std::string::npos) break;
    start = maskEnd + 1;
  }
  // An empty filter leaves no selection, so Mask returns an empty string.
  setCurrentIndex(count() > 0 ? 0 : -1);
}

std::string TFilterComboBox::Mask() const {
  return currentIndex() < 0 ? std::string() : ToAnsi(currentData().toString());
}
