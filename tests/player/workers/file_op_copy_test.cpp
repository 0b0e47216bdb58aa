/*
 * Checks TFileOpThread copy jobs, in which a worker copies each source to its target on the
 * simulated player drive F and posts WM_FILEOP_LIST messages to a captured window. As the expected
 * lists show, each message carries the file count as wParam and a progress step as lParam, with
 * 100 once a file is done. The job ends with one message of wParam 0, whose lParam is 0 on
 * success, 1 on failure and 3 when the drive is full. After each finished file the worker waits
 * until AcknowledgedCount reaches CopiedCount, and the fixture's handle loop plays the window that
 * sets it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "player/workers/FileOpThread.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;
using Posted = std::pair<long long, long long>;  // wParam, lParam
using Names = std::vector<std::string>;

// The room the worker wants on the target drive beside the file itself.
constexpr std::uint64_t kSpareBytes = 1'994'108;

// Fills size bytes with i × 31 + seed, cut to char, so files of different seed or length differ
// and a swapped or cut copy shows.
std::string Pattern(std::size_t size, int seed = 1) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + seed);
  return bytes;
}

// Formats the posted pairs as "(w,l)(w,l)", so lists produced in a child process compare as text.
std::string Text(const std::vector<Posted>& posted) {
  std::ostringstream text;
  for (const auto& [wParam, lParam] : posted) text << "(" << wParam << "," << lParam << ")";
  return text.str();
}

class FileOpThreadCopy : public ::testing::Test {
 protected:
  // D is the computer's drive and F the player, and F:\MYMUSIC\ZQ exists before each test.
  FileOpThreadCopy() {
    machine_.addDrive('D', "PC", false);
    machine_.addPlayer('F');
    fs::create_directories(host("F:\\MYMUSIC") + "/ZQ");
  }

  static std::string host(const std::string& winPath) { return platform::toHostPath(winPath).value(); }

  static void put(const std::string& winPath, const std::string& bytes) {
    const std::string path = host(winPath);
    fs::create_directories(fs::path(path).parent_path());
    sim::WriteHostFile(path, bytes);
  }

  static std::string content(const std::string& winPath) {
    return sim::ReadHostFile(host(winPath));
  }

  static bool exists(const std::string& winPath) { return fs::exists(host(winPath)); }

  // targets is passed by pointer because the worker writes the chosen names back into it; Resume
  // starts the job.
  platform::ThreadPtr<TFileOpThread> start(const Names& sources, Names& targets) {
    auto worker = TFileOpThread::Create(window_.handle(), sources, &targets,
                                        static_cast<std::uint16_t>(sources.size()), false);
    worker->Resume();
    return worker;
  }

  // Plays the owner window up to the final message: each completed file is
  // acknowledged, as the window does once it has handled it.
  std::vector<Posted> handle(TFileOpThread& worker) {
    std::vector<Posted> seen;
    while (const auto message = window_.next()) {
      EXPECT_EQ(message->msg, WM_FILEOP_LIST);
      seen.emplace_back(message->wParam, message->lParam);
      // wParam 0 marks the final message.
      if (message->wParam == 0) break;
      // lParam 100 marks a finished file. Copying CopiedCount into AcknowledgedCount lets the
      // worker go on to the next file.
      if (message->lParam == 100) worker.AcknowledgedCount = worker.CopiedCount.load();
    }
    return seen;
  }

  // The messages of a whole job; the worker's result and copied count.
  struct Job {
    std::vector<Posted> posted;
    int result;
    int copied;
  };
  Job run(const Names& sources, Names& targets) {
    auto worker = start(sources, targets);
    Job job{handle(*worker), 0, 0};
    // WaitFor returns the job's result once the thread has ended.
    job.result = worker->WaitFor();
    job.copied = worker->CopiedCount;
    EXPECT_TRUE(window_.drain().empty()) << "messages after the final one";
    return job;
  }

  sim::Machine machine_;
  sim::MessageCapture window_;
};

TEST_F(FileOpThreadCopy, CopiesEveryFileAndAnnouncesEach) {
  put("D:\\pc\\one.mp3", Pattern(3000, 1));
  put("D:\\pc\\two.mp3", Pattern(5, 2));
  Names targets = {"F:\\MYMUSIC\\ZQ\\one.mp3", "F:\\MYMUSIC\\ZQ\\two.mp3"};
  const Job job = run({"D:\\pc\\one.mp3", "D:\\pc\\two.mp3"}, targets);
  // 3000 bytes in 1024-byte blocks reach 34.1, 68.3 and 100 per cent, and the steps run one below
  // those rounded: 33, 67 and 99, then 100 announces the file. The 5-byte file gives 99 and 100.
  const std::vector<Posted> expected = {{2, 33}, {2, 67}, {2, 99}, {2, 100}, {2, 99}, {2, 100}, {0, 0}};
  EXPECT_EQ(job.posted, expected);
  EXPECT_EQ(job.result, TFileOpThread::kSucceeded);
  EXPECT_EQ(job.copied, 2);
  EXPECT_TRUE(content(targets[0]) == Pattern(3000, 1));
  EXPECT_TRUE(content(targets[1]) == Pattern(5, 2));
}

TEST_F(FileOpThreadCopy, ProgressRoundsHalvesToEvenThenAnnouncesTheFile) {
  // 8192 bytes in blocks of 1024: 12.5, 25, 37.5 ... per cent.
  put("D:\\pc\\eight.bin", Pattern(8192));
  Names targets = {"F:\\eight.bin"};
  const Job job = run({"D:\\pc\\eight.bin"}, targets);
  // Each step is the per cent rounded half to even, less one: 12.5 → 12 → 11, 37.5 → 38 → 37, 100
  // → 99.
  const std::vector<Posted> expected = {{1, 11}, {1, 24}, {1, 37}, {1, 49}, {1, 61},
                                        {1, 74}, {1, 87}, {1, 99}, {1, 100}, {0, 0}};
  EXPECT_EQ(job.posted, expected);
}

TEST_F(FileOpThreadCopy, AZeroByteFileIsAnnouncedWithoutProgress) {
  put("D:\\pc\\empty.mp3", "");
  Names targets = {"F:\\empty.mp3"};
  const Job job = run({"D:\\pc\\empty.mp3"}, targets);
  // An empty file posts no steps, only its completion.
  EXPECT_EQ(job.posted, (std::vector<Posted>{{1, 100}, {0, 0}}));
  EXPECT_TRUE(exists("F:\\empty.mp3"));
  EXPECT_EQ(content("F:\\empty.mp3"), "");
}

TEST_F(FileOpThreadCopy, AnExistingTargetGetsTheNextFreeNumberWrittenBack) {
  struct Row {
    Names existing;
    std::string target;
    std::string chosen;
  };
  // The number goes before the last dot of the name, never into a folder's dot. Names compare
  // without regard to case, so Song.MP3 blocks song.mp3, yet the chosen name keeps the target's
  // spelling. A free name is kept as it is.
  const Row rows[] = {
      {{"F:\\ZQ\\name.mp3", "F:\\ZQ\\name_0.mp3"}, "F:\\ZQ\\name.mp3", "F:\\ZQ\\name_1.mp3"},
      {{"F:\\ZQ\\Song.MP3"}, "F:\\ZQ\\song.mp3", "F:\\ZQ\\song_0.mp3"},
      {{"F:\\my.dir\\readme"}, "F:\\my.dir\\readme", "F:\\my.dir\\readme_0"},
      {{"F:\\ZQ\\a.b.wma"}, "F:\\ZQ\\a.b.wma", "F:\\ZQ\\a.b_0.wma"},
      {{}, "F:\\ZQ\\free.mp3", "F:\\ZQ\\free.mp3"},
  };
  put("D:\\pc\\new.mp3", "new");
  for (const Row& row : rows) {
    for (const std::string& name : row.existing) put(name, "old");
    Names targets = {row.target};
    const Job job = run({"D:\\pc\\new.mp3"}, targets);
    EXPECT_EQ(job.result, TFileOpThread::kSucceeded) << row.target;
    // The worker has written its choice back into targets.
    EXPECT_EQ(targets[0], row.chosen);
    EXPECT_EQ(content(row.chosen), "new") << row.chosen;
    for (const std::string& name : row.existing) EXPECT_EQ(content(name), "old") << name;
  }
}

// Its own suite: making 65536 files takes seconds, too long for the run under ThreadSanitizer.
using CopyTargetNumbers = FileOpThreadCopy;

TEST_F(CopyTargetNumbers, WhenEveryNumberIsTakenTheFileFailsAndNothingIsOverwritten) {
  put("D:\\pc\\new.mp3", "new");
  put("F:\\full\\x.mp3", "old");
  const std::string folder = host("F:\\full");
  // x_0 to x_65535 are all made as empty files, so no numbered name is free.
  for (int number = 0; number <= 65535; ++number) {
    std::ofstream(folder + "/x_" + std::to_string(number) + ".mp3");
  }
  const Names sources = {"D:\\pc\\new.mp3"};
  Names targets = {"F:\\full\\x.mp3"};
  // No file completes, so nothing waits for an acknowledgement: wait for the
  // worker itself, however long 65536 name tests take on a busy machine.
  auto worker = start(sources, targets);
  EXPECT_EQ(worker->WaitFor(), TFileOpThread::kFailed);
  std::vector<Posted> posted;
  for (const platform::Message& message : window_.drain()) posted.emplace_back(message.wParam, message.lParam);
  // No file finished, so only the final failure message is posted.
  EXPECT_EQ(posted, (std::vector<Posted>{{0, 1}}));
  EXPECT_EQ(content("F:\\full\\x.mp3"), "old");
  // x_65535 stays empty, showing that none of the taken names was written.
  EXPECT_EQ(content("F:\\full\\x_65535.mp3"), "");
}

TEST_F(FileOpThreadCopy, TooLittleSpaceEndsTheJobAndLeavesNoTarget) {
  put("D:\\pc\\fits.mp3", Pattern(999));
  put("D:\\pc\\big.mp3", Pattern(1000));
  // Free space is fixed at kSpareBytes + 999, so 999 bytes fit exactly and 1000 are one byte over.
  platform::setFreeSpaceOverride('F', kSpareBytes + 999);
  Names targets = {"F:\\fits.mp3", "F:\\big.mp3"};
  const Job job = run({"D:\\pc\\fits.mp3", "D:\\pc\\big.mp3"}, targets);
  // The override is cleared before any check can stop the test.
  platform::setFreeSpaceOverride('F', std::nullopt);
  EXPECT_EQ(job.posted.back(), Posted(0, 3));
  // The first file completes before the second is refused.
  EXPECT_EQ(job.posted[job.posted.size() - 2], Posted(2, 100));
  EXPECT_EQ(job.result, TFileOpThread::kDiskFull);
  EXPECT_EQ(job.copied, 1);
  EXPECT_TRUE(exists("F:\\fits.mp3"));
  EXPECT_FALSE(exists("F:\\big.mp3"));
}

TEST_F(FileOpThreadCopy, AFileThatCannotBeCopiedFailsTheJobAtOnce) {
  put("D:\\pc\\there.mp3", "x");
  struct Row {
    std::string source;
    std::string target;
  };
  const Row rows[] = {
      {"D:\\pc\\gone.mp3", "F:\\gone.mp3"},
      {"D:\\pc\\there.mp3", "F:\\NO FOLDER\\there.mp3"},
      {"D:\\pc\\there.mp3", "Q:\\there.mp3"},
  };
  // The rows fail on a missing source, a missing target folder and an unknown drive. Each time the
  // job stops before the second file.
  for (const Row& row : rows) {
    Names targets = {row.target, "F:\\second.mp3"};
    const Job job = run({row.source, "D:\\pc\\there.mp3"}, targets);
    EXPECT_EQ(job.posted, (std::vector<Posted>{{0, 1}})) << row.source << " to " << row.target;
    EXPECT_EQ(job.result, TFileOpThread::kFailed);
    EXPECT_EQ(job.copied, 0);
    EXPECT_FALSE(exists("F:\\gone.mp3"));
    EXPECT_FALSE(exists("F:\\second.mp3"));
  }
  EXPECT_EQ(content("D:\\pc\\there.mp3"), "x");
}

TEST_F(FileOpThreadCopy, AShortWriteInTheSecondFileDeletesItAndFailsOnce) {
  put("D:\\pc\\small.mp3", Pattern(1000));
  put("D:\\pc\\large.mp3", Pattern(3000));
  // In the child, no file may grow beyond 1500 bytes: the second block of the second file comes back short.
  const std::string outcome = sim::RunWithFileSizeLimit(1500, [this] {
    Names targets = {"F:\\small.mp3", "F:\\large.mp3"};
    const Job job = run({"D:\\pc\\small.mp3", "D:\\pc\\large.mp3"}, targets);
    std::ostringstream text;
    for (const Posted& posted : job.posted) text << "(" << posted.first << "," << posted.second << ")";
    text << " result " << job.result << " copied " << job.copied << " small " << exists("F:\\small.mp3")
         << " large " << exists("F:\\large.mp3");
    return text.str();
  });
  // small.mp3 posts 99, then 100. For large.mp3 the first block, 1024 of 3000 bytes, gives step
  // 33; the second block would pass 1500 bytes, so the job fails with 1 and large.mp3 is gone.
  EXPECT_EQ(outcome, "(2,99)(2,100)(2,33)(0,1) result 1 copied 1 small 1 large 0");
  EXPECT_TRUE(content("F:\\small.mp3") == Pattern(1000));
}

// The bytes move in larger chunks, the progress still by 1024-byte blocks:
// 100 blocks give one step per per cent. A write cut short within a later
// chunk ends the file at the first block it cut, after the steps of the
// blocks written whole.
TEST_F(FileOpThreadCopy, AFileOfManyChunksStepsOncePerBlock) {
  const std::string bytes = Pattern(100 * 1024);
  put("D:\\pc\\hundred.bin", bytes);
  // In the cut row, blocks 1 to 68 end by 69632 bytes, within 70000, and post steps 0 to 67; block
  // 69 is the one that is cut.
  const struct {
    std::uint64_t sizeLimit;
    std::string target;
    int lastStep;
    Posted end;
  } rows[] = {
      {std::uint64_t{1} << 30, "F:\\whole.bin", 99, {0, 0}},
      {70'000, "F:\\cut.bin", 67, {0, 1}},  // block 69 would end at 70656
  };
  for (const auto& row : rows) {
    const std::string outcome = sim::RunWithFileSizeLimit(row.sizeLimit, [&] {
      Names targets = {row.target};
      return Text(run({"D:\\pc\\hundred.bin"}, targets).posted);
    });
    std::vector<Posted> expected;
    // Block k of 100 gives step k − 1, so the whole file steps 0 to 99 before its 100.
    for (int step = 0; step <= row.lastStep; ++step) expected.emplace_back(1, step);
    if (row.end == Posted(0, 0)) expected.emplace_back(1, 100);
    expected.push_back(row.end);
    EXPECT_EQ(outcome, Text(expected)) << row.target;
    // Only a whole copy is left behind.
    EXPECT_EQ(exists(row.target), row.end == Posted(0, 0)) << row.target;
  }
  EXPECT_TRUE(content("F:\\whole.bin") == bytes);
}

TEST_F(FileOpThreadCopy, TheNextFileWaitsForTheAcknowledgement) {
  put("D:\\pc\\a.mp3", "first");
  put("D:\\pc\\b.mp3", "second");
  const Names sources = {"D:\\pc\\a.mp3", "D:\\pc\\b.mp3"};
  Names targets = {"F:\\a.mp3", "F:\\b.mp3"};
  auto worker = start(sources, targets);
  // Waits for the first file's completion message.
  const auto announced = window_.until([](const platform::Message& m) { return m.lParam == 100; });
  ASSERT_FALSE(announced.empty());
  ASSERT_EQ(worker->CopiedCount, 1);
  EXPECT_EQ(content(targets[0]), "first");
  // However long the window takes, the second file is not begun.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(exists("F:\\b.mp3"));
  EXPECT_TRUE(window_.drain().empty());
  // Acknowledging the first file releases the worker for the second.
  worker->AcknowledgedCount = 1;
  EXPECT_EQ(handle(*worker), (std::vector<Posted>{{2, 99}, {2, 100}, {0, 0}}));
  EXPECT_EQ(worker->WaitFor(), TFileOpThread::kSucceeded);
  EXPECT_EQ(content("F:\\b.mp3"), "second");
}

TEST_F(FileOpThreadCopy, StoppingAWorkerThatWaitsForTheAcknowledgementEndsIt) {
  put("D:\\pc\\a.mp3", "first");
  put("D:\\pc\\b.mp3", "second");
  const Names sources = {"D:\\pc\\a.mp3", "D:\\pc\\b.mp3"};
  Names targets = {"F:\\a.mp3", "F:\\b.mp3"};
  auto worker = start(sources, targets);
  window_.until([](const platform::Message& m) { return m.lParam == 100; });
  // Stopped while waiting for the acknowledgement, the worker still ends with success and its
  // final message, having copied one file.
  worker->Terminate();
  EXPECT_EQ(worker->WaitFor(), TFileOpThread::kSucceeded);
  const auto rest = window_.drain();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(Posted(rest[0].wParam, rest[0].lParam), Posted(0, 0));
  EXPECT_EQ(worker->CopiedCount, 1);
  EXPECT_FALSE(exists("F:\\b.mp3"));
}

TEST_F(FileOpThreadCopy, AJobStoppedBeforeItStartsCopiesNothing) {
  put("D:\\pc\\a.mp3", "first");
  Names targets = {"F:\\a.mp3"};
  const Names sources = {"D:\\pc\\a.mp3"};
  auto worker = TFileOpThread::Create(window_.handle(), sources, &targets, 1, false);
  // Stopped before Resume, the worker posts only its final message and copies nothing.
  worker->Terminate();
  worker->Resume();
  EXPECT_EQ(handle(*worker), (std::vector<Posted>{{0, 0}}));
  EXPECT_EQ(worker->WaitFor(), TFileOpThread::kSucceeded);
  EXPECT_FALSE(exists("F:\\a.mp3"));
}

}  // namespace
