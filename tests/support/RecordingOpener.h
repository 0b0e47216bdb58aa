#pragma once
// A stand-in for the desktop's "xdg-open" while it lives: a script of that
// name in a fresh folder put first on PATH, which appends the argument it is
// given to a record beside it. Tests read the record to see which documents
// were opened; PATH is restored at the end.
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace sim {

class RecordingOpener {
 public:
  RecordingOpener();
  ~RecordingOpener();
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The arguments recorded once count of them have arrived (the opener runs
  // on its own), or what arrived within a generous bound.
  std::vector<std::string> WaitForOpened(std::size_t count) const;
  // What was recorded so far.
  std::vector<std::string> Opened() const;

 private:
  TempFolder folder_{"lumivox-opener"};
  std::string previousPath_;
};

}  // namespace sim
