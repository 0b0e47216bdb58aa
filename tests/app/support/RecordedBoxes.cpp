/*
 * Swaps in a message-box handler for the object's lifetime and restores the previous one on
 * destruction, so objects destroyed in reverse order hand the handler back in turn.
 */
#include "tests/app/support/RecordedBoxes.h"

namespace apptest {

RecordedBoxes::RecordedBoxes(Rule rule) : rule_(std::move(rule)) {
  // The handler captures this, which is why copying is deleted.
  previous_ = platform::setMessageBoxHandler(
      [this](const std::string& text, const std::string& caption, unsigned type) {
        return Answer(TShownBox{text, caption, type});
      });
}

RecordedBoxes::~RecordedBoxes() { platform::setMessageBoxHandler(previous_); }

int RecordedBoxes::Answer(const TShownBox& box) {
  shown_.push_back(box);
  return rule_ ? rule_(box) : platform::defaultButton(box.type);
}

std::vector<std::string> RecordedBoxes::Texts() const {
  std::vector<std::string> texts;
  for (const TShownBox& box : shown_) texts.push_back(box.text);
  return texts;
}

}  // namespace apptest
