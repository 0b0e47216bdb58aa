/*
 * Tests IniFile on files written into a temporary folder. It covers lookups that ignore the case
 * of sections and keys, integer reads with a default, a missing file, and edits that keep their
 * spelling after save and reload.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "platform/private/HostFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::IniFile;
using sim::TempFolder;

// Mixes CRLF, LF and lone-CR line ends, pads a value and a section header with blanks, and repeats
// [Main] as [main] further down.
const char* const kSample =
    "; leading comment\r\n"
    "[Main]\r\n"
    "Name = Corvane \r\n"
    "Count=42\r\n"
    "Hex=$1F\n"
    "Bad=12x\n"
    "[Empty]\n"
    "\n"
    "[main]\n"
    "Extra=yes\n"
    "[Other]   \r"
    "Name=second\r";

TEST(IniFile, ReadsValuesIgnoringCaseOfSectionsAndKeys) {
  TempFolder dir;
  const IniFile ini(dir.write("a.ini", kSample));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  for (const Case& c : {Case{"Main", "Name", "Corvane"}, Case{"MAIN", "name", "Corvane"},
                        Case{"main", "EXTRA", "yes"}, Case{"Other", "Name", "second"},
                        Case{"Main", "Missing", "default"}, Case{"Nowhere", "Name", "default"}}) {
    EXPECT_EQ(ini.readString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
  }
  // Each section is listed once, in the case of its first header, so [main] merges into Main.
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Main", "Empty", "Other"}));
  // Keys from both Main blocks, in file order.
  EXPECT_EQ(ini.keys("MAIN"), (std::vector<std::string>{"Name", "Count", "Hex", "Bad", "Extra"}));
  EXPECT_EQ(ini.sectionValues("other"), std::vector<std::string>{"Name=second"});
  EXPECT_TRUE(ini.sectionExists("EMPTY"));
  EXPECT_FALSE(ini.sectionExists("Nowhere"));
}

// "$1F" reads as hex 31. "12x" and the text "Corvane" are not numbers, so the default is returned,
// just as it is for a missing key.
TEST(IniFile, ReadsIntegersAsTheClassLibraryDoes) {
  TempFolder dir;
  const IniFile ini(dir.write("a.ini", kSample));
  EXPECT_EQ(ini.readInteger("Main", "Count", -1), 42);
  EXPECT_EQ(ini.readInteger("Main", "Hex", -1), 0x1F);
  EXPECT_EQ(ini.readInteger("Main", "Bad", -1), -1);
  EXPECT_EQ(ini.readInteger("Main", "Name", 7), 7);
  EXPECT_EQ(ini.readInteger("Main", "Missing", 7), 7);
}

TEST(IniFile, MissingFileIsEmptyAndNotLoaded) {
  TempFolder dir;
  const IniFile ini(dir.file("none.ini"));
  EXPECT_FALSE(ini.loaded());
  EXPECT_TRUE(ini.sections().empty());
  EXPECT_EQ(ini.readString("a", "b", "d"), "d");
  // An empty file still counts as loaded, unlike a missing one.
  EXPECT_TRUE(IniFile(dir.write("empty.ini", "")).loaded());
}

TEST(IniFile, WritesKeepCaseAndSurviveSaving) {
  TempFolder dir;
  IniFile ini(dir.write("a.ini", kSample));
  // "count" under "MAIN" overwrites the existing Count, whose spelling survives save, as
  // keys("Main")[1] shows.
  ini.writeString("MAIN", "count", "43");
  ini.writeString("New", "Key", "value");
  ini.eraseSection("other");
  ASSERT_TRUE(ini.save());

  const IniFile again(dir.file("a.ini"));
  EXPECT_EQ(again.readInteger("Main", "Count", 0), 43);
  EXPECT_EQ(again.keys("Main")[1], "Count");
  EXPECT_EQ(again.readString("new", "key", ""), "value");
  // The erased Other is gone, and the new section comes last.
  EXPECT_EQ(again.sections(), (std::vector<std::string>{"Main", "Empty", "New"}));
}

}  // namespace
