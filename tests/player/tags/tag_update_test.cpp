#include "player/tags/TagUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/tags/ID3v1.h"
#include "player/tags/ID3v2.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"

namespace {

using tagtest::TagFolder;

// The shared tag objects last read file A; an update of file B through the
// helper must keep B's own comment, composer and track.
TEST(TagUpdate, UpdatingAnotherFileKeepsItsOwnFields) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  for (const char* name : {"a.mp3", "b.mp3"}) tagtest::MakeMp3(folder.host(name));
  tagtest::TagWithMutagen(folder.host("a.mp3"), 3, false,
                          {"TIT2(encoding=0, text='A title')", "TCOM(encoding=0, text='A composer')",
                           "TRCK(encoding=0, text='1')",
                           "COMM(encoding=0, lang='eng', desc='', text='A comment')"});
  sim::AppendToHostFile(folder.host("a.mp3"), tagtest::Id3v1Block("A title", "A v1", 1, 0));
  tagtest::TagWithMutagen(folder.host("b.mp3"), 4, false,
                          {"TIT2(encoding=3, text='B title')", "TPE1(encoding=3, text='B artist')",
                           "TCOM(encoding=3, text='B composer')", "TRCK(encoding=3, text='2')",
                           "COMM(encoding=3, lang='eng', desc='', text='B comment')"});
  sim::AppendToHostFile(folder.host("b.mp3"), tagtest::Id3v1Block("B title", "B v1", 2, 0));
  const std::string audio = tagtest::ReadWithMutagen(folder.host("b.mp3")).at("audio");
  TID3v2 v2;
  TID3v1 v1;
  ASSERT_TRUE(v2.ReadFromFile(TagFolder::win("a.mp3")));
  ASSERT_TRUE(v1.ReadFromFile(TagFolder::win("a.mp3")));

  ASSERT_TRUE(UpdateMpegFileTags(v2, v1, TagFolder::win("b.mp3"),
                                 TTagEdits{.Title = "New title", .Genre = "Jazz"}));
  auto b = tagtest::ReadWithMutagen(folder.host("b.mp3"));
  EXPECT_EQ(b["TIT2"], "New title");
  EXPECT_EQ(b["TCON"], "Jazz");
  EXPECT_EQ(b["TPE1"], "B artist");
  EXPECT_EQ(b["TCOM"], "B composer");
  EXPECT_EQ(b["TRCK"], "2");
  EXPECT_EQ(b["COMM::eng"], "B comment");
  EXPECT_EQ(b["v1.TIT2"], "New title");
  EXPECT_EQ(b["v1.TRCK"], "2");
  EXPECT_EQ(b["v1.TCON"], "8");  // Jazz
  EXPECT_EQ(b["v1.COMM"], "B v1");
  EXPECT_EQ(b["audio"], audio);
}

// When the ID3v2 save fails (here its temporary file cannot be made, a
// folder holds the name), the ID3v1 tag still goes into the file by its own name.
TEST(TagUpdate, FailedId3v2SaveStillWritesTheId3v1Tag) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  tagtest::MakeMp3(folder.host("c.mp3"));
  sim::AppendToHostFile(folder.host("c.mp3"), tagtest::Id3v1Block("C title", "C v1", 3, 0));
  std::filesystem::create_directory(folder.host("c.mp3~"));
  TID3v2 v2;
  TID3v1 v1;

  EXPECT_FALSE(UpdateMpegFileTags(v2, v1, TagFolder::win("c.mp3"), TTagEdits{.Title = "New title"}));
  EXPECT_NE(sim::ReadHostFile(folder.host("c.mp3")).substr(0, 3), "ID3");
  auto c = tagtest::ReadWithMutagen(folder.host("c.mp3"));
  EXPECT_EQ(c["v1.TIT2"], "New title");
  EXPECT_EQ(c["v1.TRCK"], "3");
  EXPECT_EQ(c["v1.COMM"], "C v1");
}

// Under code page 1252 the Japanese text of the fields nobody edited cannot
// pass through the tag object: their frames stay as read (a v2.4 tag's
// converted to UTF-16, as every frame it keeps), a year known only from a
// v2.4 recording time goes on as a year, and edited fields get their values.
class JapaneseMpegTags : public ::testing::TestWithParam<int> {};

TEST_P(JapaneseMpegTags, FieldsNobodyEditedKeepTheirFrames) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  folder.machine().setCodePage(1252);
  const std::string host = folder.host("j.mp3");
  tagtest::MakeMp3(host);
  const int version = GetParam();
  const std::string encoding = version == 3 ? "1" : "3";  // UTF-16, or UTF-8 in v2.4
  const auto frame = [&](const std::string& id, const std::string& text) {
    return id + "(encoding=" + encoding + ", text='" + text + "')";
  };
  tagtest::TagWithMutagen(
      host, version, false,
      {frame("TIT2", "\\u65e5\\u672c\\u306e\\u6b4c"), frame("TPE1", "\\u6b4c\\u624b"),
       frame("TALB", "\\u30a2\\u30eb\\u30d0\\u30e0"), frame("TCOM", "\\u4f5c\\u66f2"),
       "COMM(encoding=" + encoding + ", lang='jpn', desc='', text='\\u3053\\u3093\\u306b\\u3061\\u306f')",
       frame("TRCK", "3/12"), frame("TCON", "Rock"),
       version == 3 ? frame("TYER", "2004") : frame("TDRC", "2004-05-06")});
  const auto before = tagtest::ReadWithMutagen(host);
  ASSERT_EQ(before.at("TIT2"), "日本の歌");
  const std::vector<std::string> untouched = {"TIT2", "TPE1", "TALB", "TCOM", "COMM::jpn", "TRCK"};
  TID3v2 v2;
  TID3v1 v1;

  ASSERT_TRUE(UpdateMpegFileTags(v2, v1, TagFolder::win("j.mp3"), TTagEdits{.Genre = "Jazz"}));
  auto after = tagtest::ReadWithMutagen(host);
  auto encodings = tagtest::MutagenEncodings(host);
  for (const std::string& key : untouched) {
    EXPECT_EQ(after[key], before.at(key)) << key;
    EXPECT_EQ(encodings[key], "1") << key;
  }
  EXPECT_EQ(after["TCON"], "Jazz");
  EXPECT_EQ(after["TYER"], "2004");
  EXPECT_EQ(after.count("TDRC"), 0u);
  EXPECT_EQ(after["audio"], before.at("audio"));

  ASSERT_TRUE(UpdateMpegFileTags(v2, v1, TagFolder::win("j.mp3"), TTagEdits{.Title = "Caf\xE9"}));
  after = tagtest::ReadWithMutagen(host);
  EXPECT_EQ(after["TIT2"], "Caf\xC3\xA9");
  EXPECT_EQ(after["TPE1"], before.at("TPE1"));
  EXPECT_EQ(after["COMM::jpn"], before.at("COMM::jpn"));
  EXPECT_EQ(after["TCON"], "Jazz");
}

INSTANTIATE_TEST_SUITE_P(Versions, JapaneseMpegTags, ::testing::Values(3, 4));

TEST(TagUpdate, MissingFileIsAFailureThatWritesNothing) {
  TagFolder folder;
  TID3v2 v2;
  TID3v1 v1;
  EXPECT_FALSE(UpdateMpegFileTags(v2, v1, TagFolder::win("none.mp3"), TTagEdits{.Title = "T"}));
  EXPECT_FALSE(UpdateFileTags(v1, TagFolder::win("none.mp3"), TTagEdits{.Title = "T"}));
  EXPECT_TRUE(sim::ReadHostFile(folder.host("none.mp3")).empty());
}

}  // namespace
