/*
 * Checks the language manager against a temporary folder of ".MLF" files. It lists the languages,
 * loads one file into cleaned lines, reads its font description and fills a message table from its
 * sections. It also covers the failure and reload rules.
 */
#include "app/core/MLManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/MainMessages.h"
#include "platform/Drives.h"
#include "tests/support/TempFolder.h"

namespace {

// A folder of language files, seen as a Windows folder.
class LanguageFolder {
 public:
  void Write(const std::string& name, const std::string& content) const { folder_.write(name, content); }
  std::string WinPath() const { return platform::toWindowsPath(folder_.path()).value(); }

 private:
  // Each LanguageFolder owns a fresh temporary folder; the manager is given its Windows path.
  sim::TempFolder folder_{"lumivox-mlf"};
};

TEST(LanguageManager, ListsTheLanguageFilesInTheFoldersOrder) {
  LanguageFolder folder;
  // "notes.txt" is skipped. "Korean.mlf" is kept, so the extension match ignores case. " Spaced
  // .MLF" is listed as "Spaced", trimmed.
  for (const char* name : {"German.MLF", "English.MLF", "notes.txt", "Korean.mlf", " Spaced .MLF"}) {
    folder.Write(name, "");
  }
  const TMLManager languages(folder.WinPath());
  EXPECT_EQ(languages.GetLanguages(), (std::vector<std::string>{"Spaced", "English", "German", "Korean"}));
  // Listing loads nothing: Current stays -1 until LoadLanguage or SelectLanguageByName succeeds.
  EXPECT_EQ(languages.Current(), -1);
  EXPECT_EQ(TMLManager("").GetLanguageCount(), 0);
}

TEST(LanguageManager, CleansTheLinesOfCrLfAndLfFiles) {
  // Both line endings must give the same lines: comment lines starting with ";" and blank or
  // whitespace-only lines are dropped, and leading whitespace is cut while trailing space is kept.
  for (const std::string eol : {"\r\n", "\n"}) {
    LanguageFolder folder;
    folder.Write("A.MLF", "; a comment" + eol + eol + "  \t[FIRST]" + eol + "[SECOND]" + eol + "\tKEY=value " + eol +
                              "   " + eol + "  ;kept: the comment mark was not first" + eol + "LAST=x");
    TMLManager languages(folder.WinPath());
    languages.LoadLanguage(0);
    ASSERT_EQ(languages.Current(), 0);
    EXPECT_EQ(languages.Lines(), (std::vector<std::string>{"[FIRST]", "[SECOND]", "KEY=value ",
                                                           ";kept: the comment mark was not first", "LAST=x"}));
    std::vector<std::string> section;
    // A header followed directly by another header gives 0 and an empty section; asking with no
    // output list gives -1.
    EXPECT_EQ(languages.ReadSection("[FIRST]", &section), 0);
    EXPECT_TRUE(section.empty());  // a header followed by a header
    EXPECT_EQ(languages.ReadSection("[SECOND]", nullptr), -1);
  }
}

TEST(LanguageManager, TextsComeFromTheTablesSectionThenTheGlobalOne) {
  LanguageFolder folder;
  // Texts are looked up first in the table's own section, then in GLOBAL_STR.
  folder.Write("A.MLF",
               "[MERIDANEFORM_STR]\r\n"
               "OP_NODEV=own text\r\n"
               "XTBTN_NEW_HINT=found inside another key\r\n"
               "SS_TITLE=first=with equals\r\n"
               "SS_TITLE=second\r\n"
               "[GLOBAL_STR]\r\n"
               "OP_NODEV=global text\r\n"
               "MSG_DISK_FULL=global only\r\n");
  TMLManager languages(folder.WinPath());
  languages.LoadLanguage(0);
  TMsgStringList table = MainMessageTable();
  languages.ApplyToMsgTable(table);
  EXPECT_EQ(table.Text("OP_NODEV"), "own text");
  // "TBTN_NEW_HINT" is found through the line "XTBTN_NEW_HINT=": the key matches inside a longer
  // one.
  EXPECT_EQ(table.Text("TBTN_NEW_HINT"), "found inside another key");
  // Of two lines with the same key the first wins, and the value keeps any later "=".
  EXPECT_EQ(table.Text("SS_TITLE"), "first=with equals");
  EXPECT_EQ(table.Text("MSG_DISK_FULL"), "global only");
  EXPECT_EQ(table.Text("SYNCB_NRM"), "");
  // A text the file lacks keeps the table's English text.
  EXPECT_EQ(table.Text("SyncBNrm"), "Rebuild Database");  // missing from the file: English stays
}

TEST(LanguageManager, ReadsTheFontDescription) {
  struct Row {
    const char* section;
    TMLFont expected;
  };
  TMLFont named;
  named.name = "DejaVu Serif";
  named.pointSize = 12;
  named.style = TMLFont::kStyleBold | TMLFont::kStyleItalic;
  named.color = 0x000000FF;
  named.charset = 129;
  named.pitch = TMLFont::kPitchFixed;
  TMLFont heightLast;
  heightLast.pixelHeight = -13;
  heightLast.color = TMLFont::kWindowTextColor;
  const Row rows[] = {
      {"NAME=DejaVu Serif\nSIZE=12\nSTYLE=3\nCOLOR=$000000FF\nCAHRSET=129\nPITCH=2\nUNKNOWN=x\n", named},
      {"SIZE=12\nHEIGHT=-13\nCOLOR=-2147483640\n", heightLast},
  };
  for (const Row& row : rows) {
    LanguageFolder folder;
    folder.Write("A.MLF", std::string("[FONT_DESCRIPTION]\n") + row.section);
    TMLManager languages(folder.WinPath());
    languages.LoadLanguage(0);
    ASSERT_EQ(languages.Current(), 0) << row.section;
    const TMLFont& font = languages.Font();
    EXPECT_EQ(font.name, row.expected.name);
    EXPECT_EQ(font.pointSize, row.expected.pointSize);
    EXPECT_EQ(font.pixelHeight, row.expected.pixelHeight);
    EXPECT_EQ(font.style, row.expected.style);
    EXPECT_EQ(font.color, row.expected.color);
    EXPECT_EQ(font.charset, row.expected.charset);
    EXPECT_EQ(font.pitch, row.expected.pitch);
  }
}

TEST(LanguageManager, AFileThatCannotBeReadLeavesNoLanguage) {
  LanguageFolder folder;
  folder.Write("Bad.MLF", "[FONT_DESCRIPTION]\nNAME=Serif\nSIZE=twelve\n[MERIDANEFORM_STR]\nOP_NODEV=x\n");
  folder.Write("Good.MLF", "[FONT_DESCRIPTION]\nSIZE=20\n");
  folder.Write("Missing.MLF", "");
  TMLManager languages(folder.WinPath());
  // Files are listed in the order Bad, Good, Missing. Missing is deleted after listing, so loading
  // it fails like loading Bad, whose SIZE is no number.
  std::filesystem::remove(platform::toHostPath(folder.WinPath() + "\\Missing.MLF").value());

  languages.LoadLanguage(1);
  ASSERT_EQ(languages.Current(), 1);
  // Good is loaded before each broken file, to show that a failed load also clears the earlier
  // language, its lines and its font.
  for (const int broken : {0, 2}) {
    languages.LoadLanguage(broken);
    EXPECT_EQ(languages.Current(), -1);
    EXPECT_TRUE(languages.Lines().empty());
    EXPECT_EQ(languages.Font().name, "");
    EXPECT_FALSE(languages.Font().pointSize);
    languages.LoadLanguage(1);
  }
}

TEST(LanguageManager, LoadsByIndexOnceAndByNameIgnoringCase) {
  LanguageFolder folder;
  folder.Write("English.MLF", "[GLOBAL_STR]\nOP_NODEV=english\n");
  folder.Write("German.MLF", "[GLOBAL_STR]\nOP_NODEV=german\n");
  TMLManager languages(folder.WinPath());
  // Indexes below 0 or past the last language load nothing.
  for (const int outOfRange : {-1, 2}) {
    languages.LoadLanguage(outOfRange);
    EXPECT_EQ(languages.Current(), -1);
  }
  languages.SelectLanguageByName("english");
  EXPECT_EQ(languages.Current(), 0);
  // An unknown name leaves the current language as it is.
  languages.SelectLanguageByName("Deutsch");
  EXPECT_EQ(languages.Current(), 0);
  languages.SelectLanguageByName("GERMAN");
  EXPECT_EQ(languages.Current(), 1);

  // The language already loaded is not read again.
  folder.Write("German.MLF", "[GLOBAL_STR]\nOP_NODEV=changed\n");
  // Index 1 is already current, so the changed file is not read and the old text stays.
  languages.LoadLanguage(1);
  TMsgStringList table = MainMessageTable();
  languages.ApplyToMsgTable(table);
  EXPECT_EQ(table.Text("OP_NODEV"), "german");
}

}  // namespace
