#pragma once
// Message boxes answered by a test: while it lives, every box is recorded
// and answered by the test's rule (by default the box's default button).
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace apptest {

struct TShownBox {
  std::string text;
  std::string caption;
  unsigned type = 0;
};

class RecordedBoxes {
 public:
  using Rule = std::function<int(const TShownBox&)>;

  explicit RecordedBoxes(Rule rule = {});
  ~RecordedBoxes();
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  // Answers the next boxes with the rule from now on.
  void SetRule(Rule rule) { rule_ = std::move(rule); }
  const std::vector<TShownBox>& Shown() const { return shown_; }
  std::vector<std::string> Texts() const;

 private:
  int Answer(const TShownBox& box);

  Rule rule_;
  std::vector<TShownBox> shown_;
  platform::MessageBoxHandler previous_;
};

}  // namespace apptest
