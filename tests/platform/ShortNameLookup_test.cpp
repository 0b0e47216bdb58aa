// Finding entries by their 8.3 short names and ignoring case stays right while
// the folder changes under the lookups: siblings added, renamed and deleted,
// names given by another process, more changes at once than the host
// reports, many threads at once. Each case looks up right after the change.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "tests/platform/DriveFixture.h"

namespace {

namespace fs = std::filesystem;

class ShortNameLookupTest : public platformtest::DriveFixture {
 protected:
  static constexpr int kTracks = 6;

  void SetUp() override {
    DriveFixture::SetUp();
    for (int i = 0; i < kTracks; ++i) writeFile("Music/" + track(i));
    for (int i = 0; i < kTracks; ++i) shortNames.push_back(platform::shortName(win(track(i))).value_or(""));
  }

  static std::string track(int i) { return "Long track " + std::to_string(i) + ".mp3"; }
  static std::string win(const std::string& name) { return "F:\\Music\\" + name; }
  std::string hostOf(const std::string& name) const { return host("Music/" + name); }
  // The host path the name resolves to, empty when nothing of that name is there.
  static std::string resolved(const std::string& name) {
    const auto path = platform::resolvePath(win(name));
    return path && path->exists ? path->path : "";
  }
  void expectEveryTrackFound() const {
    for (int i = 0; i < kTracks; ++i) EXPECT_EQ(resolved(shortNames[i]), hostOf(track(i))) << shortNames[i];
  }

  std::vector<std::string> shortNames;
};

TEST_F(ShortNameLookupTest, EveryTrackIsFoundByItsShortNameAndIgnoringCase) {
  ASSERT_EQ(shortNames[0], "LONGTR~1.MP3");
  expectEveryTrackFound();
  EXPECT_EQ(resolved("long TRACK 3.MP3"), hostOf(track(3)));
  EXPECT_EQ(resolved("longtr~2.mp3"), hostOf(track(1)));
  EXPECT_EQ(resolved("LONGTR~9.MP3"), "");
  EXPECT_EQ(resolved("No such track.mp3"), "");
}

TEST_F(ShortNameLookupTest, LookupsFollowEveryChangeOfTheFolder) {
  struct Case {
    const char* change;
    std::function<void(const fs::path& music)> apply;
    std::string name;      // looked up after the change
    std::string expected;  // the host name it finds, empty for none
  };
  const std::vector<Case> cases = {
      {"an added sibling by its short name", [](const fs::path& music) { std::ofstream(music / "Long track new.mp3"); },
       "LONGTR~7.MP3", "Long track new.mp3"},
      {"an added sibling ignoring case", [](const fs::path& music) { std::ofstream(music / "Fresh.MP3"); },
       "FRESH.mp3", "Fresh.MP3"},
      {"a renamed track under its kept short name",
       [](const fs::path& music) { fs::rename(music / track(1), music / "Long track 1b.mp3"); }, "LONGTR~2.MP3",
       "Long track 1b.mp3"},
      {"a track renamed away from its short name",
       [](const fs::path& music) { fs::rename(music / track(2), music / "Other.mp3"); }, "LONGTR~3.MP3", ""},
      {"a deleted track", [](const fs::path& music) { fs::remove(music / track(3)); }, "LONGTR~4.MP3", ""},
  };
  for (const Case& c : cases) {
    // The folder as it was, indexed by these lookups.
    for (const std::string& name : shortNames) (void)resolved(name);
    (void)resolved(c.name);
    c.apply(host("Music"));
    EXPECT_EQ(resolved(c.name), c.expected.empty() ? "" : hostOf(c.expected)) << c.change;
  }
}

// The host reports a bounded number of changes; past it the folder is read again.
TEST_F(ShortNameLookupTest, MoreChangesThanTheHostReportsAreNotMissed) {
  int reported = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> reported;
  expectEveryTrackFound();
  for (int i = 0; i <= reported; ++i) std::ofstream(hostOf("Flood " + std::to_string(i) + ".txt"));
  // Reported no more: these come after the host stopped counting.
  std::ofstream(hostOf("Long track late.mp3"));
  fs::remove(hostOf(track(3)));
  EXPECT_EQ(resolved("LONG TRACK LATE.MP3"), hostOf("Long track late.mp3"));
  EXPECT_EQ(resolved("FLOOD 0.TXT"), hostOf("Flood 0.txt"));
  EXPECT_EQ(resolved(track(3)), "");
  EXPECT_EQ(platform::shortName(win("Long track late.mp3")), "LONGTR~4.MP3");
}

// Runs the work in a child process: true when it succeeded there.
bool inChild(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ShortNameLookupTest, NamesGivenByAnotherProcessAreFound) {
  // A track named by the other process while this one knows the folder by long names only.
  writeFile("Music/Long track late.mp3");
  EXPECT_EQ(resolved("LONG TRACK LATE.MP3"), hostOf("Long track late.mp3"));
  ASSERT_TRUE(inChild([] { return platform::shortName(win("Long track late.mp3")) == "LONGTR~7.MP3"; }));
  EXPECT_EQ(resolved("LONGTR~7.MP3"), hostOf("Long track late.mp3"));

  // A track added and named by the other process after this one knew every short name.
  expectEveryTrackFound();
  ASSERT_TRUE(inChild([this] {
    std::ofstream(hostOf("Long track added.mp3"));
    return platform::shortName(win("Long track added.mp3")) == "LONGTR~8.MP3";
  }));
  EXPECT_EQ(resolved("LONGTR~8.MP3"), hostOf("Long track added.mp3"));
}

TEST_F(ShortNameLookupTest, ManyThreadsFindEveryTrackWhileSiblingsComeAndGo) {
  constexpr int kReaders = 8;
  constexpr int kChanges = 6;
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      while (!done) {
        for (int i = 0; i < kTracks; ++i) {
          if (resolved(shortNames[i]) != hostOf(track(i))) ++wrong;
        }
        if (resolved("long track 0.MP3") != hostOf(track(0))) ++wrong;
      }
    });
  }
  // Quiet spells let the readers meet each state of the folder.
  for (int change = 0; change < kChanges; ++change) {
    const std::string extra = hostOf("Extra long sibling " + std::to_string(change) + ".txt");
    std::ofstream(extra) << "x";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::remove(extra);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
