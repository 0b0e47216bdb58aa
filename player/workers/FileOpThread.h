#pragma once
// The file-operation worker: copies a list of files to a list of target
// names (list mode), or searches a folder tree into the search result table
// (search mode), reporting to its owner window by posted messages only.
//
// List mode posts WM_FILEOP_LIST: (Count, percentage - 1) whenever the
// current file's rounded percentage changes, (Count, 100) after each
// completed file, and at the end (0, 0) for done or cancelled, (0, 1) for a
// failure, (0, 3) for too little space on the target drive. After each
// completed file it waits until the owner has set AcknowledgedCount equal to
// CopiedCount (or told it to stop): the owner handles file n - the target
// name the worker wrote back at n - 1 - before file n + 1 starts.
//
// Search mode posts WM_FILEOP_FIND: (0, pairs so far) after each sub-folder
// that added pairs and (1, pairs in all) at the end; the owner reads the
// table up to the count of the last message it received.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "player/workers/AcknowledgedCount.h"
#include "player/workers/WorkerMessages.h"
#include "platform/Thread.h"

class TFileOpThread : public platform::Thread {
 public:
  // The thread's results (ReturnValue) and the outcomes of one file's copy.
  static constexpr int kSucceeded = 0;
  static constexpr int kFailed = 1;
  static constexpr int kSourceMissing = 2;
  static constexpr int kDiskFull = 3;

  // Made suspended: the owner resumes it. With targets it copies sources[i]
  // to targets[i] for the first count files (never more than the lists
  // hold); without, it searches the wildcard sources[0] for at most count
  // files into FindRecTable, which the owner has sized to hold them, in its
  // sub-folders too when subFolders. The owner keeps both lists alive and
  // untouched until the final message.
  static platform::ThreadPtr<TFileOpThread> Create(platform::WindowHandle owner,
                                                   const std::vector<std::string>& sources,
                                                   std::vector<std::string>* targets, std::uint16_t count,
                                                   bool subFolders);

  TFileOpThread(platform::WindowHandle owner, const std::vector<std::string>& sources,
                std::vector<std::string>* targets, std::uint16_t count, bool subFolders);

  // Files completed so far; written by the worker.
  std::atomic<std::uint16_t> CopiedCount{0};
  // Written by the owner when it has handled a completed file.
  TAcknowledgedCount AcknowledgedCount;

  // For the owner, once it has acknowledged the handled file and more are to
  // come: returns when the next file is completed, or after a short while.
  // A small file is copied within a fraction of a millisecond; handing it
  // over while the owner is still awake costs less than its message waking
  // the owner from its event loop (slow, above all in a virtual machine). A
  // larger file outlasts the wait and the owner goes back to its loop.
  void AwaitNextFile(std::uint16_t handled) const;

 protected:
  void Execute() override;

 private:
  int CopyList();
  // Copies sources_[index] to a new file at the free name for targets_[index],
  // written back there.
  int CopyOneFile(std::size_t index);
  // Posts the file's rounded percentage after done of size bytes when it
  // differs from the last one posted for the file.
  void PostProgress(std::uint64_t done, std::uint64_t size, int& posted) const;
  void WaitForAcknowledgement() const;
  int SearchTree();
  void Post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) const;

  const std::vector<std::string>& sources_;
  std::vector<std::string>* targets_;
  const std::uint16_t count_;
  const platform::WindowHandle owner_;
  const int depth_;
  int foundSoFar_ = 0;  // search mode: the count of the last progress message
};
