#include "player/tags/TagUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(TagUpdate, MissingFileIsAFailureThatWritesNothing) {
  TagFolder folder;
  TID3v2 v2;
  TID3v1 v1;
  EXPECT_FALSE(UpdateMpegFileTags(v2, v1, TagFolder::win("none.mp3"), TTagEdits{.Title = "T"}));
  EXPECT_FALSE(UpdateFileTags(v1, TagFolder::win("none.mp3"), TTagEdits{.Title = "T"}));
  EXPECT_TRUE(sim::ReadHostFile(folder.host("none.mp3")).empty());
}

}  // namespace
