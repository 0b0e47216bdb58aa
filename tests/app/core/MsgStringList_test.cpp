/*
 * Tests of TMsgStringList, a keyed table of message texts, and of MainMessageTable, which builds
 * the built-in table. A lookup returns the text of the first entry with the key, and the Int, Str
 * and 2 variants fill placeholders in it before returning.
 */
#include "app/core/MsgStringList.h"

#include <gtest/gtest.h>

#include "app/core/MainMessages.h"

namespace {

// "ONE" is added twice, so the entry at index 2 is never reached by key; indexes run from 0 to 3.
TMsgStringList SmallTable() {
  TMsgStringList table("Form");
  table.Add("ONE", "first [variable] and [variable] again");
  table.Add("TWO", "total:[variable] Current:[variable1]");
  table.Add("ONE", "the second ONE");
  table.Add("PLAIN", "holds only [variable1]");
  return table;
}

TEST(MessageTable, LookupsFillThePlaceholdersOnce) {
  const TMsgStringList table = SmallTable();
  std::string s;
  table.GetText("ONE", s);
  EXPECT_EQ(s, "first [variable] and [variable] again");  // the first of two equal keys
  // Only the first "[variable]" is replaced and the second stays as written, so a text needing two
  // values uses "[variable]" and "[variable1]".
  table.GetTextInt("ONE", 7, s);
  EXPECT_EQ(s, "first 7 and [variable] again");
  table.GetTextStr("ONE", "X", s);
  EXPECT_EQ(s, "first X and [variable] again");
  // The first number fills "[variable]" and the second fills "[variable1]", giving "total:12
  // Current:3".
  table.GetText2("TWO", 12, 3, s);
  EXPECT_EQ(s, "total:12 Current:3");
  // With no "[variable]" in the text, "[variable1]" is left as written too.
  table.GetText2("PLAIN", 12, 3, s);
  EXPECT_EQ(s, "holds only [variable1]");
}

TEST(MessageTable, AnUnknownOrDifferentlyCasedKeyLeavesTheTextAsPassed) {
  const TMsgStringList table = SmallTable();
  // Keys match exactly, so a different case or a trailing space is unknown, and the output string
  // keeps what the caller put in it.
  for (const char* key : {"THREE", "one", "ONE "}) {
    std::string s = "kept";
    table.GetTextInt(key, 1, s);
    EXPECT_EQ(s, "kept") << key;
  }
  EXPECT_EQ(table.Text("THREE"), "");
}

TEST(MessageTable, KeysAndTextsByIndex) {
  TMsgStringList table = SmallTable();
  EXPECT_TRUE(table.IsConsistent());
  EXPECT_EQ(table.Count(), 4);
  std::string key = "x";
  // Index 4 equals Count and is out of range, so the key is cleared instead of keeping "x".
  table.GetKey(4, key);
  EXPECT_EQ(key, "");
  table.GetKey(1, key);
  EXPECT_EQ(key, "TWO");
  table.SetText(1, "replaced");
  // An out-of-range SetText is ignored and adds no entry, as the unchanged count of 4 shows.
  table.SetText(9, "nowhere");
  EXPECT_EQ(table.Text("TWO"), "replaced");
  EXPECT_EQ(table.Count(), 4);
}

TEST(MainMessageTable, HoldsTheBuiltInTextsInOrder) {
  const TMsgStringList table = MainMessageTable();
  EXPECT_EQ(table.Name(), "MeridaneForm");
  // The count and the keys at 0, 44 and 76 (the last) pin the order of the built-in entries.
  ASSERT_EQ(table.Count(), 77);
  std::string key;
  table.GetKey(0, key);
  EXPECT_EQ(key, "FW_NOT_VALID");
  table.GetKey(44, key);
  EXPECT_EQ(key, "TBTN_NEW_HINT");
  table.GetKey(76, key);
  EXPECT_EQ(key, "LDD_FM_REC");

  struct Row {
    const char* key;
    const char* text;
  };
  const Row rows[] = {
      {"DB_CRASHED", "Database crashed!!\r\nYou should rebuild database for operation."},
      {"DEV_NOT_FOUND",
       "Can not find Vudi Dor.\r\nIf Vudi Dor has already been connected to your \r\ncomputer and a disk drive for "
       "Vudi Dor is present\r\non windows.Please disconnect it and power\r\non Vudi Dor alone. Then reconnect Vudi Dor."},
      {"MSG_FILE_NAME_LIMIT", "A filename cannot contain any of following characters: \\ / : * ? \" < > |"},
      {"MSG_FILENANE_DUPLICATE",
       "Cannot rename [variable]:A file with the name you specified already exists.specify a different"},
      {"MSG_SAVE_CHANGES_COMFIRM", "Save Changes to [variable] ??"},
      {"MSG_PIM_DB_ERR", "file not found,plase Synchronize PIM"},
      {"SVND_SEARCH RESULT", "Search Result"},
      {"CS_FILENAME", "File Name"},
      {"LDD_MUSIC_REC", "Recorded Songs"},
  };
  // Texts must match byte for byte, including CRLF breaks, escapes and spacing.
  for (const Row& row : rows) EXPECT_EQ(table.Text(row.key), row.text) << row.key;
}

}  // namespace
