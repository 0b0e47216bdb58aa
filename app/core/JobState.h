#pragma once
// The copy job the main window runs in its file-operation worker: the
// source and target names and each file's collection (-1 for none), all of
// the job's length, and whether the worker was told to stop. The worker
// reads and writes the names while it runs (the per-file acknowledgement
// orders the two), so nothing else touches them until its end message.
#include <string>
#include <vector>

struct TJobState {
  std::vector<std::string> Sources;
  std::vector<std::string> Targets;
  std::vector<int> CollectionIndexes;
  // Set when the user cancelled, so the worker is told to stop only once.
  bool CancelSent = false;

  void Clear() {
    Sources.clear();
    Targets.clear();
    CollectionIndexes.clear();
    CancelSent = false;
  }
};
