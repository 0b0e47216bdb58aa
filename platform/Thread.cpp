/*
 * Runs Execute on a std::thread through Run, which stores any escaping error before setting
 * finished_; the destructor and ThreadFree both call Terminate and then join before the object
 * goes.
 */
#include "platform/Thread.h"

namespace platform {

void Thread::Resume() {
  // A second Resume, or one after Run has ended, starts nothing.
  if (thread_.joinable() || finished_.load()) return;
  thread_ = std::thread([this] { Run(); });
}

int Thread::WaitFor() {
  if (thread_.joinable()) thread_.join();
  return ReturnValue();
}

std::exception_ptr Thread::FatalException() const {
  // Published by the release store of finished_; unset while the thread runs.
  return finished_.load() ? fatalException_ : nullptr;
}

Thread::~Thread() {
  Terminate();
  WaitFor();
}

void Thread::Run() noexcept {
  try {
    Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  finished_.store(true);
}

void ThreadFree::operator()(Thread* thread) const {
  thread->Terminate();
  thread->WaitFor();
  delete thread;
}

}  // namespace platform
