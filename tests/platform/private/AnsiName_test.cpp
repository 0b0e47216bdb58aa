/*
 * Tests the short-name helpers. tailName builds an upper-case 8.3 name with a ~number tail from a
 * long name, and tailNumber reads that number back or gives 0. matchesWildcard handles * and ?
 * without regard to case, and splitPath splits at either separator, dropping empty parts.
 */
#include "platform/private/AnsiName.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ansiname;

TEST(AnsiName, TailNamesFollowTheWindowsForm) {
  const struct {
    const char* longName;
    unsigned number;
    const char* expected;
  } cases[] = {
      {"Long Song Name.mp3", 1, "LONGSO~1.MP3"}, {"a+b=c;d.jpeg", 2, "A_B_C_~2.JPE"},
      {".bashrc", 1, "BASHRC~1"},                  {"my.long.file.txt", 1, "MYLONG~1.TXT"},
      {"Song Title.mp3", 12, "SONGT~12.MP3"},     {"Song Title.mp3", 123456, "S~123456.MP3"},
      {"   .txt", 1, "TXT~1"},                     {"...", 1, "_~1"},
  };
  // The base is cut to make room for the tail, so a six-digit number leaves one letter. Disallowed
  // characters become underscores, blanks and inner dots are dropped, and the extension is the
  // last one, cut to three characters.
  for (const auto& c : cases) EXPECT_EQ(tailName(c.longName, c.number), c.expected) << c.longName;
  EXPECT_EQ(tailNumber("SONGTI~12.MP3"), 12u);
  EXPECT_EQ(tailNumber("SONG.MP3"), 0u);
  EXPECT_EQ(tailNumber("A~B.MP3"), 0u);
}

TEST(AnsiName, WildcardsMatchIgnoringCase) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "anything.mp3", true}, {"*.MP3", "song.mp3", true},  {"*.mp3", "song.mp3x", false},
      {"s?ng.*", "SONG.WMA", true}, {"s?ng.*", "SNG.WMA", false},  {"*.*", "NOEXT", true},
      {"*a*b*", "xxaYYbzz", true},  {"*a*b", "xxaYYbzz", false},   {"???", "ab", false},
      {"", "", true},               {"A*", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(AnsiName, SplitsAtEitherSeparator) {
  EXPECT_EQ(splitPath("\\A/B\\\\C\\"), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
