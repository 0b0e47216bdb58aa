#pragma once
// Message boxes for tests: while a recorder lives, every box raised through
// platform::messageBox (in this module, or in a server linked to it) is
// recorded and answered, without a screen.
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace sim {

struct RecordedBox {
  std::string text;
  std::string caption;
  unsigned type = 0;
  friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
  friend std::ostream& operator<<(std::ostream& out, const RecordedBox& box) {
    return out << "[" << box.caption << "] " << box.text << " (type " << box.type << ")";
  }
};

class BoxRecorder {
 public:
  // Answers each box with the button, or with the box's default button.
  explicit BoxRecorder(std::optional<int> answer = std::nullopt);
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<RecordedBox> boxes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedBox> boxes_;
  platform::MessageBoxHandler previous_;
};

}  // namespace sim
