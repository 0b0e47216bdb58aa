/*
 * Tests platform::Thread through two subclasses: one counts its runs into a shared atomic and,
 * when asked, spins until Terminated() turns true; the other sets a return value and then throws.
 * Each test makes a thread with CreateThread. Its first argument chooses between a suspended and a
 * running start, and the remaining arguments go to the subclass constructor. The test then checks
 * how Resume, Terminate, WaitFor, Finished, FatalException and freeing the owner decide whether
 * Execute runs, how often, and what WaitFor returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/Thread.h"

namespace {

// Counts its runs, then works until told to stop when asked to.
class CountingThread : public platform::Thread {
 public:
  CountingThread(std::atomic<int>& runs, bool untilTerminated) : runs_(runs), untilTerminated_(untilTerminated) {}

 protected:
  void Execute() override {
    // The count is how the tests see whether Execute ran, and how many times.
    ++runs_;
    while (untilTerminated_ && !Terminated()) std::this_thread::yield();
    // Distinct values, 2 after a terminated wait and 7 otherwise, let WaitFor show which path
    // Execute took.
    SetReturnValue(untilTerminated_ ? 2 : 7);
  }

 private:
  std::atomic<int>& runs_;
  const bool untilTerminated_;
};

class FailingThread : public platform::Thread {
 protected:
  void Execute() override {
    SetReturnValue(1);
    // The value set before the throw is still what WaitFor returns, and the exception is kept for
    // FatalException.
    throw std::runtime_error("broken");
  }
};

TEST(Thread, CreatedRunningRunsOnceAndGivesItsReturnValue) {
  std::atomic<int> runs = 0;
  auto thread = platform::CreateThread<CountingThread>(false, runs, false);
  EXPECT_EQ(thread->WaitFor(), 7);
  EXPECT_TRUE(thread->Finished());
  // Resuming a finished thread does not run Execute again, so runs stays 1.
  thread->Resume();
  EXPECT_EQ(thread->WaitFor(), 7);
  EXPECT_EQ(runs, 1);
}

TEST(Thread, CreatedSuspendedRunsOnlyOnceResumed) {
  std::atomic<int> runs = 0;
  auto thread = platform::CreateThread<CountingThread>(true, runs, false);
  EXPECT_FALSE(thread->Finished());
  thread->Resume();
  thread->Resume();
  EXPECT_EQ(thread->WaitFor(), 7);
  EXPECT_EQ(runs, 1);
}

TEST(Thread, FreeingANeverResumedThreadNeverRunsIt) {
  std::atomic<int> runs = 0;
  auto thread = platform::CreateThread<CountingThread>(true, runs, false);
  // A thread that was never resumed gives 0 from WaitFor.
  EXPECT_EQ(thread->WaitFor(), 0);
  thread.reset();
  EXPECT_EQ(runs, 0);
}

TEST(Thread, TerminateEndsAWorkerThatPollsTheFlag) {
  std::atomic<int> runs = 0;
  auto thread = platform::CreateThread<CountingThread>(false, runs, true);
  thread->Terminate();
  EXPECT_TRUE(thread->Terminated());
  EXPECT_EQ(thread->WaitFor(), 2);
}

TEST(Thread, FreeingARunningThreadStopsAndWaitsForIt) {
  std::atomic<int> runs = 0;
  auto thread = platform::CreateThread<CountingThread>(false, runs, true);
  // The worker spins until terminated, so this reset returns only after freeing has stopped the
  // thread and waited for it.
  thread.reset();
  EXPECT_EQ(runs, 1);
}

TEST(Thread, AnErrorInsideExecuteStaysInTheThread) {
  auto thread = platform::CreateThread<FailingThread>(false);
  EXPECT_EQ(thread->WaitFor(), 1);
  ASSERT_NE(thread->FatalException(), nullptr);
  try {
    std::rethrow_exception(thread->FatalException());
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "broken");
  }
}

}  // namespace
