#pragma once
// The long job the main window runs, and the copy job's lists.
//
// At most one long job runs at a time (TJob): a search, a copy to or from
// the player, a database rebuild, or the rebuild of the contact and event
// stores. Handlers decide by it; the buttons'
// captions only show it.
//
// The copy job (TJobState): the source and target names and each file's
// collection (-1 for none), all of the job's length, and whether the worker
// was told to stop. The worker reads and writes the names while it runs
// (the per-file acknowledgement orders the two), so nothing else touches
// them until its end message.
#include <string>
#include <vector>

enum class TJob {
  None,
  Find,      // TransferFindB: a search of the PC's folders
  Send,      // TransferSendToPlayerB: PC files to the player
  BackToPc,  // TransferBackToPcB: player files to the PC
  Rebuild,   // SyncB: the song database rebuilt from the player's files
  Synchronize,  // btnSync: the contact and event stores rebuilt from their source files
};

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
