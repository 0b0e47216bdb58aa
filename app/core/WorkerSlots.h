#pragma once
// The main window's three worker slots: at most one file-operation worker,
// one database rebuild worker and one contact and event rebuild worker at a
// time. A slot owns its worker; freeing it tells the worker to stop, waits
// for it and clears the slot. Whoever watches the slots (the language box,
// which must not reset a running job's captions) hears of every change.
#include <functional>
#include <utility>

#include "platform/Thread.h"
#include "player/workers/FileOpThread.h"
#include "player/workers/ZqPimThread.h"
#include "player/workers/ZqdbThread.h"

template <class Worker>
class TWorkerSlot {
 public:
  explicit TWorkerSlot(const std::function<void()>& changed) : changed_(changed) {}
  TWorkerSlot(const TWorkerSlot&) = delete;
  TWorkerSlot& operator=(const TWorkerSlot&) = delete;

  Worker* Get() const { return worker_.get(); }
  Worker* operator->() const { return worker_.get(); }
  explicit operator bool() const { return worker_ != nullptr; }

  // Takes the worker; one held before is freed first.
  void Put(platform::ThreadPtr<Worker> worker) {
    worker_ = std::move(worker);
    Changed();
  }
  // Tells the worker to stop, waits for it, frees it and empties the slot.
  void Free() {
    if (!worker_) return;
    worker_.reset();
    Changed();
  }

 private:
  void Changed() const {
    if (changed_) changed_();
  }

  const std::function<void()>& changed_;
  platform::ThreadPtr<Worker> worker_;
};

class TWorkerSlots {
 public:
  TWorkerSlots() = default;
  TWorkerSlots(const TWorkerSlots&) = delete;
  TWorkerSlots& operator=(const TWorkerSlots&) = delete;

  bool AnyOccupied() const { return FileOp || DbRebuild || PimRebuild; }
  // Frees all three (the file-operation worker first).
  void FreeAll() {
    FileOp.Free();
    DbRebuild.Free();
    PimRebuild.Free();
  }
  // Called after each Put and Free.
  void SetOnChange(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  std::function<void()> changed_;  // first: the slots refer to it

 public:
  TWorkerSlot<TFileOpThread> FileOp{changed_};
  TWorkerSlot<TZqdbThread> DbRebuild{changed_};
  TWorkerSlot<TZqPimThread> PimRebuild{changed_};
};
