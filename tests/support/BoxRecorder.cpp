/*
 * Installs a handler that records each box under the mutex and answers it, keeping the replaced
 * handler so the destructor can put it back.
 */
#include "tests/support/BoxRecorder.h"

namespace sim {

BoxRecorder::BoxRecorder(std::optional<int> answer) {
  previous_ = platform::setMessageBoxHandler(
      [this, answer](const std::string& text, const std::string& caption, unsigned type) {
        const std::lock_guard lock(mutex_);
        boxes_.push_back({text, caption, type});
        // Without a fixed answer, platform::defaultButton picks the reply from the box's type.
        return answer.value_or(platform::defaultButton(type));
      });
}

BoxRecorder::~BoxRecorder() { platform::setMessageBoxHandler(previous_); }

std::vector<RecordedBox> BoxRecorder::boxes() const {
  const std::lock_guard lock(mutex_);
  return boxes_;
}

}  // namespace sim
