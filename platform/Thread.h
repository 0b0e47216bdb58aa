#pragma once
// Worker threads as the class library's thread class runs them. The player
// code is written against that class, so the members keep its names: a
// worker overrides Execute, polls Terminated, sets ReturnValue; its owner
// resumes it, may Terminate it, waits for it and frees it.
//
// A thread is made through CreateThread, which constructs it whole before it
// can run, and is held by a ThreadPtr, whose freeing tells the thread to stop
// and waits for it, so a worker never outlives the members it works on.
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

class Thread {
 public:
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts a suspended thread; does nothing once it was started.
  void Resume();
  // Asks Execute to stop; Execute decides when by polling Terminated.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  // Waits until Execute has returned and gives ReturnValue. A thread that was
  // never resumed never runs, so waiting for it returns at once.
  int WaitFor();
  bool Finished() const { return finished_.load(); }
  int ReturnValue() const { return returnValue_.load(); }
  // The error that ended Execute, if one did; errors never leave the thread.
  std::exception_ptr FatalException() const;

 protected:
  Thread() = default;
  // Stops and waits as a last resort; the owner's ThreadPtr has done so already.
  virtual ~Thread();

  virtual void Execute() = 0;
  void SetReturnValue(int value) { returnValue_.store(value); }

 private:
  friend struct ThreadFree;
  void Run() noexcept;

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> returnValue_{0};
  std::exception_ptr fatalException_;  // written by the thread before finished_
};

// Frees a thread: Terminate, WaitFor, delete.
struct ThreadFree {
  void operator()(Thread* thread) const;
};

template <class T>
using ThreadPtr = std::unique_ptr<T, ThreadFree>;

// Constructs a thread object and starts it unless asked for it suspended.
template <class T, class... Args>
ThreadPtr<T> CreateThread(bool createSuspended, Args&&... args) {
  ThreadPtr<T> thread(new T(std::forward<Args>(args)...));
  if (!createSuspended) thread->Resume();
  return thread;
}

}  // namespace platform
