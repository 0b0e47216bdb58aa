#include "player/workers/FileOpThread.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Drives.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/workers/FileSearch.h"
#include "player/files/ZqUtil.h"

namespace {

// Progress moves in steps of 1024-byte blocks; the bytes move in chunks of
// whole blocks, since a read and a write per block copy several times
// slower than the system's own copy.
constexpr std::size_t kProgressBlockSize = 1024;
constexpr std::size_t kCopyChunkSize = 64 * kProgressBlockSize;
// Room the player needs beside the file itself (its databases grow with it).
constexpr std::uint64_t kSpareBytes = 1'994'108;
// "All sub-folders": deeper than any folder tree a player or a PC holds.
constexpr int kSubFolderDepth = 100;
// How long the owner waits for the next file once it has handled one: a few
// times what copying a small file takes.
constexpr auto kNextFileWait = std::chrono::microseconds(300);
// The highest number a free target name may carry ("name_65535.ext").
constexpr unsigned kLastNameNumber = 65535;

// done × 100 / size rounded to the nearest whole number, halves to even;
// never above 100, even for a source that grows while it is copied.
int Percentage(std::uint64_t done, std::uint64_t size) {
  const std::uint64_t scaled = done * 100;
  std::uint64_t percentage = scaled / size;
  const std::uint64_t twiceRest = scaled % size * 2;
  if (twiceRest > size || (twiceRest == size && percentage % 2 == 1)) ++percentage;
  return static_cast<int>(std::min<std::uint64_t>(percentage, 100));
}

// Deletes a target the copy created unless the copy is kept; declared before
// the target's file, so the file is closed first.
struct CreatedTarget {
  const std::string& name;
  bool remove = false;
  ~CreatedTarget() {
    if (remove) platform::deleteFile(name);
  }
};

}  // namespace

platform::ThreadPtr<TFileOpThread> TFileOpThread::Create(platform::WindowHandle owner,
                                                         const std::vector<std::string>& sources,
                                                         std::vector<std::string>* targets, std::uint16_t count,
                                                         bool subFolders) {
  return platform::CreateThread<TFileOpThread>(true, owner, sources, targets, count, subFolders);
}

TFileOpThread::TFileOpThread(platform::WindowHandle owner, const std::vector<std::string>& sources,
                             std::vector<std::string>* targets, std::uint16_t count, bool subFolders)
    : sources_(sources),
      targets_(targets),
      count_(targets == nullptr
                 ? count
                 : static_cast<std::uint16_t>(std::min<std::size_t>({count, sources.size(), targets->size()}))),
      owner_(owner),
      depth_(subFolders ? kSubFolderDepth : 0) {}

void TFileOpThread::Execute() {
  const bool listMode = targets_ != nullptr;
  int result = kFailed;
  try {
    result = listMode ? CopyList() : SearchTree();
  } catch (...) {
    Terminate();
  }
  SetReturnValue(result);
  if (listMode) {
    Post(WM_FILEOP_LIST, 0, result);
  } else {
    Post(WM_FILEOP_FIND, 1, foundSoFar_);
  }
}

int TFileOpThread::CopyList() {
  while (CopiedCount.load() < count_) {
    if (Terminated()) return kSucceeded;
    const int outcome = CopyOneFile(CopiedCount.load());
    if (outcome == kDiskFull) return kDiskFull;
    if (outcome != kSucceeded) return kFailed;
  }
  return kSucceeded;
}

int TFileOpThread::CopyOneFile(std::size_t index) {
  platform::File source = platform::File::open(sources_[index], platform::kAccessRead, platform::kShareRead,
                                               platform::Disposition::OpenExisting);
  if (!source.isOpen()) {
    const platform::ErrorCode error = source.error();
    return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound ? kSourceMissing
                                                                                          : kFailed;
  }
  // A taken name gets a number; nothing is ever overwritten.
  std::optional<TNumberedFile> created = CreateNumberedFile((*targets_)[index], kLastNameNumber,
                                                            platform::kAccessWrite, platform::kShareNone);
  if (!created || !created->file.isOpen()) return kFailed;
  (*targets_)[index] = created->name;
  CreatedTarget made{created->name, true};
  platform::File target = std::move(created->file);

  const std::optional<std::uint64_t> size = source.size();
  const std::optional<std::uint64_t> space = platform::freeSpace(made.name);
  if (!size || !space) return kFailed;
  if (*space < *size + kSpareBytes) return kDiskFull;

  std::vector<std::uint8_t> chunk(kCopyChunkSize);
  std::uint64_t done = 0;
  int posted = 0;
  for (;;) {
    const std::optional<std::size_t> read = source.read(chunk.data(), chunk.size());
    if (!read) return kFailed;
    if (*read == 0) break;
    const std::size_t written = target.write(chunk.data(), *read).value_or(0);
    // One progress step per block written whole; a short write ends the
    // file at the first block it cut.
    for (std::size_t blockEnd = 0; blockEnd < *read;) {
      blockEnd = std::min(blockEnd + kProgressBlockSize, *read);
      if (blockEnd > written) return kFailed;
      PostProgress(done + blockEnd, *size, posted);
    }
    done += *read;
  }
  // Closed before the owner hears of it: it opens the new file at once.
  source.close();
  target.close();
  made.remove = false;
  ++CopiedCount;
  Post(WM_FILEOP_LIST, count_, 100);
  WaitForAcknowledgement();
  return kSucceeded;
}

void TFileOpThread::PostProgress(std::uint64_t done, std::uint64_t size, int& posted) const {
  if (size == 0) return;
  if (const int percentage = Percentage(done, size); percentage != posted) {
    Post(WM_FILEOP_LIST, count_, percentage - 1);
    posted = percentage;
  }
}

void TFileOpThread::AwaitNextFile(std::uint16_t handled) const {
  const auto until = std::chrono::steady_clock::now() + kNextFileWait;
  while (CopiedCount.load() == handled && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

void TFileOpThread::WaitForAcknowledgement() const {
  AcknowledgedCount.WaitFor(CopiedCount.load(), [this] { return Terminated(); });
}

int TFileOpThread::SearchTree() {
  if (sources_.empty()) return kSucceeded;
  const TSearchWatch watch{[this] { return Terminated(); },
                           [this](int found) {
                             foundSoFar_ = found;
                             Post(WM_FILEOP_FIND, 0, found);
                           }};
  foundSoFar_ = FindFilesDeep(sources_[0], depth_, FindRecTable, count_, watch);
  return kSucceeded;
}

void TFileOpThread::Post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) const {
  platform::postMessage(owner_, msg, wParam, lParam);
}
