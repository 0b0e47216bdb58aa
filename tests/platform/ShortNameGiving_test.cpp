// How host folder entries get their 8.3 short names: one entry asked for
// alone takes the lowest number free in its folder, whatever its unnamed
// siblings and however the numbers' room cuts the base; a listing names the
// rest in long-name order; a file moved in from another folder is named
// anew; a file saved through a temporary copy keeps its name. No two entries ever share a name ignoring case, also against 8.3
// long names, while threads and another process name rival files at once,
// and whatever other processes change in the folder between two names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "tests/platform/DriveFixture.h"

namespace {

class ShortNameGivingTest : public platformtest::DriveFixture {
 protected:
  static std::string shortNameOf(const std::string& name) {
    return platform::shortName("F:\\Music\\" + name).value_or("");
  }
  // Every entry's short name (its long name when that is its own), as a listing gives them.
  static std::vector<std::string> listedShortNames() {
    std::vector<std::string> names;
    for (const auto& entry : platform::listDirectory("F:\\Music\\*")) {
      names.push_back(entry.shortName.empty() ? entry.longName : entry.shortName);
    }
    return names;
  }
  static std::set<std::string> upperCased(const std::vector<std::string>& names) {
    std::set<std::string> upper;
    for (const std::string& name : names) upper.insert(platform::text::upperAscii(name));
    return upper;
  }
};

TEST_F(ShortNameGivingTest, AnEntryAskedForAloneTakesTheLowestFreeNumber) {
  writeFile("Music/Long track b.mp3");
  writeFile("Music/Long track a.mp3");
  writeFile("Music/LONGTR~2.MP3");
  EXPECT_EQ(shortNameOf("Long track b.mp3"), "LONGTR~1.MP3");
  // The listing names the rest in long-name order around the names already given.
  writeFile("Music/Long track c.mp3");
  EXPECT_EQ(listedShortNames(), (std::vector<std::string>{"LONGTR~2.MP3", "LONGTR~3.MP3", "LONGTR~1.MP3",
                                                          "LONGTR~4.MP3"}));
  EXPECT_EQ(shortNameOf("Long track b.mp3"), "LONGTR~1.MP3");
}

TEST_F(ShortNameGivingTest, AFileMovedIntoAnotherFolderIsNamedThereAnew) {
  writeFile("Music/Long track a.mp3");
  writeFile("Other/Long track b.mp3");
  ASSERT_EQ(shortNameOf("Long track a.mp3"), "LONGTR~1.MP3");
  ASSERT_EQ(platform::shortName("F:\\Other\\Long track b.mp3"), "LONGTR~1.MP3");
  // Its name came from the old folder and is taken in the new one.
  ASSERT_TRUE(platform::moveFile("F:\\Other\\Long track b.mp3", "F:\\Music\\Long track b.mp3"));
  EXPECT_EQ(shortNameOf("Long track b.mp3"), "LONGTR~2.MP3");
  EXPECT_EQ(shortNameOf("Long track a.mp3"), "LONGTR~1.MP3");
  // Renamed within its folder, a file keeps the name that still belongs to it.
  ASSERT_TRUE(platform::moveFile("F:\\Music\\Long track b.mp3", "F:\\Music\\Long track c.mp3"));
  EXPECT_EQ(shortNameOf("Long track c.mp3"), "LONGTR~2.MP3");
}

TEST_F(ShortNameGivingTest, AFileSavedThroughATemporaryCopyKeepsItsName) {
  writeFile("Music/Long track a.mp3");
  writeFile("Music/Long track b.mp3");
  ASSERT_EQ(shortNameOf("Long track a.mp3"), "LONGTR~1.MP3");
  ASSERT_EQ(shortNameOf("Long track b.mp3"), "LONGTR~2.MP3");
  // With ~1 free again, a new file of that name would get ~1.
  ASSERT_TRUE(platform::deleteFile("F:\\Music\\Long track a.mp3"));
  writeFile("Music/~SAVE1.TMP", "new content");
  ASSERT_TRUE(platform::replaceFile("F:\\Music\\~SAVE1.TMP", "F:\\Music\\Long track b.mp3"));
  EXPECT_EQ(shortNameOf("Long track b.mp3"), "LONGTR~2.MP3");
  EXPECT_EQ(platform::toHostPath("F:\\Music\\LONGTR~2.MP3"), host("Music/Long track b.mp3"));

  // From another folder, where its own name was given, onto a file that keeps none.
  writeFile("Music/Long track c.mp3");
  writeFile("Other/Long track c.mp3");
  ASSERT_EQ(platform::shortName("F:\\Other\\Long track c.mp3"), "LONGTR~1.MP3");
  writeFile("Music/Long track d.mp3");
  ASSERT_EQ(shortNameOf("Long track d.mp3"), "LONGTR~1.MP3");
  ASSERT_TRUE(platform::replaceFile("F:\\Other\\Long track c.mp3", "F:\\Music\\Long track c.mp3"));
  EXPECT_EQ(shortNameOf("Long track c.mp3"), "LONGTR~3.MP3");
  const std::vector<std::string> listed = listedShortNames();
  EXPECT_EQ(upperCased(listed).size(), listed.size());
}

TEST_F(ShortNameGivingTest, NamesCutForLongerNumbersMeetEveryRival) {
  // "Long tx N" and "Long track N" differ in six characters but not in five:
  // from number 10 on, both kinds compete for LONGT~N.MP3.
  for (int i = 1; i <= 10; ++i) {
    writeFile("Music/Long tx " + std::to_string(i) + ".mp3");
    ASSERT_FALSE(shortNameOf("Long tx " + std::to_string(i) + ".mp3").empty());
  }
  EXPECT_EQ(shortNameOf("Long tx 10.mp3"), "LONGT~10.MP3");
  writeFile("Music/LONGT~12.MP3");
  writeFile("Music/longt~13.mp3");
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Long track 1.mp3", "LONGTR~1.MP3"},   {"Long track 9.mp3", "LONGTR~2.MP3"},
      {"Long track 2.mp3", "LONGTR~3.MP3"},   {"Long track 3.mp3", "LONGTR~4.MP3"},
      {"Long track 4.mp3", "LONGTR~5.MP3"},   {"Long track 5.mp3", "LONGTR~6.MP3"},
      {"Long track 6.mp3", "LONGTR~7.MP3"},   {"Long track 7.mp3", "LONGTR~8.MP3"},
      {"Long track 8.mp3", "LONGTR~9.MP3"},   {"Long track 10.mp3", "LONGT~11.MP3"},
      {"Long track 11.mp3", "LONGT~14.MP3"},  {"Long track 12.doc", "LONGTR~1.DOC"},
  };
  for (const auto& c : cases) {
    writeFile(std::string("Music/") + c.name);
    EXPECT_EQ(shortNameOf(c.name), c.expected) << c.name;
  }
  const std::vector<std::string> listed = listedShortNames();
  EXPECT_EQ(upperCased(listed).size(), listed.size());
  for (const auto& c : cases) EXPECT_EQ(shortNameOf(c.name), c.expected) << c.name << " changed";
}

// Each case names its files one by one, lets something outside this
// process's naming change the folder, then names a new file: it must get
// the lowest number free in the folder as it now stands.
TEST_F(ShortNameGivingTest, ANewNameMeetsWhatOthersChangedSinceTheLastName) {
  // A shell command run by a process of its own in the folder.
  const auto inFolder = [this](const std::string& command) {
    return [this, command] {
      const std::string line = "cd '" + host("Music") + "' && " + command;
      ASSERT_EQ(std::system(line.c_str()), 0) << command;
    };
  };
  const struct {
    const char* what;
    std::vector<std::string> unnamed;  // "Long track <letter>.mp3" made first, known but not named
    std::vector<std::string> named;    // then made and named in this order: ~1, ~2, ...
    std::function<void()> outside;
    const char* expected;  // for "Long track n.mp3"
  } cases[] = {
      {"8.3 names made", {}, {"a"}, inFolder("touch LONGTR~2.MP3 longtr~3.mp3"), "LONGTR~4.MP3"},
      {"a named sibling removed", {}, {"a", "b"}, inFolder("rm 'Long track a.mp3'"), "LONGTR~1.MP3"},
      {"a named sibling removed from the middle", {}, {"a", "b", "c", "d"}, inFolder("rm 'Long track c.mp3'"),
       "LONGTR~3.MP3"},
      {"a named sibling renamed, keeping its name", {}, {"a"},
       inFolder("mv 'Long track a.mp3' 'Long track z.mp3'"), "LONGTR~2.MP3"},
      {"a named sibling moved over another", {}, {"a", "b"},
       inFolder("mv 'Long track b.mp3' 'Long track a.mp3'"), "LONGTR~1.MP3"},
      {"a name kept by another namer", {"b"}, {"a"},
       inFolder("/usr/bin/python3 -c \"import os; "
                "os.setxattr('Long track b.mp3', 'user.shortname', b'LONGTR~2.MP3')\""),
       "LONGTR~3.MP3"},
      {"the folder replaced by another", {}, {"a", "b"},
       inFolder("cd .. && mv Music Old && mkdir Music && mv 'Old/Long track b.mp3' Music/"), "LONGTR~1.MP3"},
      {"a forked child naming there", {"b", "c"}, {"a"},
       [] {
         const pid_t child = fork();
         if (child == 0) {
           const bool named = shortNameOf("Long track b.mp3") == "LONGTR~2.MP3" &&
                              shortNameOf("Long track c.mp3") == "LONGTR~3.MP3";
           _exit(named ? 0 : 1);
         }
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       "LONGTR~4.MP3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(host("Music"));
    std::filesystem::remove_all(host("Old"));
    for (const std::string& letter : c.unnamed) writeFile("Music/Long track " + letter + ".mp3");
    for (std::size_t i = 0; i < c.named.size(); ++i) {
      const std::string file = "Long track " + c.named[i] + ".mp3";
      writeFile("Music/" + file);
      ASSERT_EQ(shortNameOf(file), "LONGTR~" + std::to_string(i + 1) + ".MP3");
    }
    c.outside();
    writeFile("Music/Long track n.mp3");
    EXPECT_EQ(shortNameOf("Long track n.mp3"), c.expected);
    const std::vector<std::string> listed = listedShortNames();
    EXPECT_EQ(upperCased(listed).size(), listed.size());
  }
}

// Names the rival files in the given order, the names seen one a line.
std::string nameInOrder(const std::vector<std::string>& files) {
  std::string seen;
  for (const std::string& file : files) seen += platform::shortName("F:\\Music\\" + file).value_or("") + "\n";
  return seen;
}

TEST_F(ShortNameGivingTest, ThreadsAndAProcessNamingRivalsAtOnceNeverShareAName) {
  constexpr int kFiles = 40;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    // Alike ignoring case and spaces, so that all compete for the same names.
    files.push_back((i % 2 == 0 ? "Long Track " : "long track") + std::to_string(i) + ".mp3");
    writeFile("Music/" + files.back());
  }
  writeFile("Music/LONGT~20.MP3");
  writeFile("Music/longtr~3.mp3");
  std::vector<std::string> reversed(files.rbegin(), files.rend());

  const std::string childSeen = dir.file("child-seen.txt");
  const pid_t child = fork();
  if (child == 0) {
    std::ofstream(childSeen) << nameInOrder(reversed);
    _exit(0);
  }
  std::vector<std::string> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string> order = files;
      std::rotate(order.begin(), order.begin() + static_cast<long>(t * kFiles / seen.size()), order.end());
      seen[t] = nameInOrder(order);
    });
  }
  for (std::thread& thread : threads) thread.join();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Every asker saw the name each file keeps.
  std::vector<std::string> kept;
  for (const std::string& file : files) kept.push_back(shortNameOf(file));
  std::string keptReversed;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) keptReversed += *it + "\n";
  std::ifstream childFile(childSeen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(childFile), {}), keptReversed);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    std::vector<std::string> order = kept;
    std::rotate(order.begin(), order.begin() + static_cast<long>(t * kFiles / seen.size()), order.end());
    std::string expected;
    for (const std::string& name : order) expected += name + "\n";
    EXPECT_EQ(seen[t], expected) << "thread " << t;
  }
  // Unique ignoring case, also against the 8.3 long names, and the lowest numbers free.
  const std::vector<std::string> listed = listedShortNames();
  EXPECT_EQ(upperCased(listed).size(), listed.size());
  std::set<std::string> expected = {"LONGT~20.MP3", "LONGTR~3.MP3"};
  for (int number = 1; number <= 9; ++number) {
    if (number != 3) expected.insert("LONGTR~" + std::to_string(number) + ".MP3");
  }
  for (int number = 10; number <= kFiles + 2; ++number) {
    if (number != 20) expected.insert("LONGT~" + std::to_string(number) + ".MP3");
  }
  EXPECT_EQ(upperCased(listed), expected);
}

}  // namespace
