/*
 * Tests TID3v1 on the 128-byte block at a file's end: reading crafted tails, the setters'
 * trimming, cutting and mapping, and saving and removing. Byte-built files check the layout rules.
 * Files made by lame and mutagen check that mutagen reads what is saved, and the other way round.
 * Mutagen's hash of the bytes before the tag shows that saving never touches the audio.
 */
#include "player/tags/ID3v1.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"

namespace {

using tagtest::TagFolder;

// Track 0 leaves byte 126 alone. Cases that need a v1.1 track write it through the last two bytes
// of the 30-byte comment instead.
std::string Block(const std::string& title, const std::string& comment30, unsigned char genre) {
  return tagtest::Id3v1Block(title, comment30, 0, genre);
}

// version holds VersionID's raw value: 1 in the v1.0 cases and 2 in the v1.1 cases. It is also 1
// when no tag exists.
struct ReadCase {
  const char* name;
  std::string tail;  // the file's last bytes (after 200 bytes of audio)
  bool exists;
  std::uint8_t version;
  std::string title;
  std::string comment;
  std::uint8_t track;
  std::string genre;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }


class ID3v1Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ID3v1Read, ReadsTheFieldsOfTheLastBlock) {
  const ReadCase& c = GetParam();
  TagFolder folder;
  // The 200 bytes of audio make the file longer than one block. ReadFromFile then succeeds even
  // when no tag is present, and reports that through Exists.
  sim::WriteHostFile(folder.host("a.mp3"), std::string(200, '\xAA') + c.tail);
  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("a.mp3")));
  EXPECT_EQ(tag.Exists(), c.exists);
  EXPECT_EQ(tag.VersionID(), c.version);
  EXPECT_EQ(tag.Title(), c.title);
  EXPECT_EQ(tag.Comment(), c.comment);
  EXPECT_EQ(tag.Track(), c.track);
  std::string genre;
  tag.GetGenre(genre);
  EXPECT_EQ(genre, c.genre);
}

// Traces: "Title  " loses its trailing blanks. A NUL at comment byte 28 with a nonzero byte 29
// gives v1.1 with track 5 and a 28-byte comment. A blank at byte 28 counts too, so '7' (code 55)
// becomes the track. A field ends at its first NUL. Genre 255 or 148 has no name, and a lower-case
// "tag" marker is not a tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v1Read,
    ::testing::Values(
        ReadCase{"NoTag", std::string(128, 'x'), false, 1, "", "", 0, ""},
        ReadCase{"V10", Block("Title  ", std::string(30, 'c'), 17), true, 1, "Title",
                 std::string(30, 'c'), 0, "Rock"},
        ReadCase{"V11ZeroAndTrack",
                 Block("T", std::string(28, 'c') + std::string("\0\x05", 2), 0), true, 2, "T",
                 std::string(28, 'c'), 5, "Blues"},
        ReadCase{"V11BlankRule", Block("T", std::string(28, 'c') + " 7", 12), true, 2, "T",
                 std::string(28, 'c'), 55, "Other"},
        ReadCase{"FieldCutAtNul", Block(std::string("Ab\0junk", 7), "x", 255), true, 1, "Ab",
                 "x", 0, ""},
        ReadCase{"GenreBeyondTable", Block("T", "", 148), true, 1, "T", "", 0, ""},
        ReadCase{"LowerCaseMarker", "tag" + Block("T", "", 1).substr(3), false, 1, "", "", 0,
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// At 127 bytes the file cannot hold a block. Read returns false, and save refuses and leaves every
// byte as it was.
TEST(ID3v1, ShortFileReadsAndSavesNothing) {
  TagFolder folder;
  sim::WriteHostFile(folder.host("s.mp3"), std::string(127, 'a'));
  TID3v1 tag;
  EXPECT_FALSE(tag.ReadFromFile(TagFolder::win("s.mp3")));
  tag.SetTitle("x");
  EXPECT_FALSE(tag.SaveToFile(TagFolder::win("s.mp3")));
  EXPECT_EQ(sim::ReadHostFile(folder.host("s.mp3")), std::string(127, 'a'));
}

// The failure styles differ: a missing file throws EInOutError on read, but save and remove just
// return false.
TEST(ID3v1, MissingFileRaisesOnReadAndFailsOnSave) {
  TagFolder folder;
  TID3v1 tag;
  EXPECT_THROW(tag.ReadFromFile(TagFolder::win("none.mp3")), platform::EInOutError);
  EXPECT_FALSE(tag.SaveToFile(TagFolder::win("none.mp3")));
  EXPECT_FALSE(tag.RemoveFromFile(TagFolder::win("none.mp3")));
}

// Text is trimmed, then cut to 30 bytes, and the year to 4. The track keeps only the low 8 bits of
// the number: 300 − 256 = 44, 256 gives 0 and −1 gives 255. Non-numeric text gives 0, and a 0
// track has empty text. Genre names match ignoring case, and an unknown name gives 12.
TEST(ID3v1, SettersTrimCutAndMapValues) {
  TID3v1 tag;
  tag.SetTitle(std::string(40, 't') + "  ");
  EXPECT_EQ(tag.Title(), std::string(30, 't'));
  tag.SetArtist("Artist \t\r\n");
  EXPECT_EQ(tag.Artist(), "Artist");
  tag.SetYear("199901");
  EXPECT_EQ(tag.Year(), "1999");
  const struct {
    const char* text;
    std::uint8_t track;
  } tracks[] = {{"7", 7}, {"12a", 0}, {"300", 44}, {"256", 0}, {"-1", 255}, {"", 0}, {"+3", 3}};
  for (const auto& t : tracks) {
    tag.SetTrack(t.text);
    EXPECT_EQ(tag.Track(), t.track) << t.text;
  }
  std::string text;
  tag.SetTrack("0");
  tag.GetTrackText(text);
  EXPECT_EQ(text, "");
  tag.SetTrack("9");
  tag.GetTrackText(text);
  EXPECT_EQ(text, "9");
  tag.SetGenre("rock");
  EXPECT_EQ(tag.GenreID(), 17);
  tag.SetGenre("synthPOP");
  EXPECT_EQ(tag.GenreID(), 147);
  tag.SetGenre("Not A Genre");
  EXPECT_EQ(tag.GenreID(), 12);
}

// Under code page 932 each "\x82\xA0" is one character. Cutting at 30 bytes would split the
// fifteenth, so the cut falls at 29: 1 + 14 × 2.
TEST(ID3v1, SettersCutDoubleByteTextOnACharacterBoundary) {
  TagFolder folder;
  folder.machine().setCodePage(932);
  TID3v1 tag;
  // "a" and fifteen double-byte characters: 31 bytes, cut before the last one.
  std::string text = "a";
  for (int i = 0; i < 15; ++i) text += "\x82\xA0";
  tag.SetTitle(text);
  EXPECT_EQ(tag.Title(), text.substr(0, 29));
}

// The read-only attribute is set first to show that saving clears it. Two saves grow the file by
// only 128 bytes, so the second overwrites the first tag in place. The audio hash must match the
// untagged file.
TEST(ID3v1, SaveWritesOneTagThatMutagenReadsAndKeepsTheAudio) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  const std::string host = folder.host("song.mp3");
  tagtest::MakeMp3(host);
  const auto before = tagtest::ReadWithMutagen(host);
  const auto size = sim::ReadHostFile(host).size();
  ASSERT_TRUE(platform::setFileAttributes(TagFolder::win("song.mp3"), platform::kAttrReadOnly));

  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("song.mp3")));
  EXPECT_FALSE(tag.Exists());
  tag.SetTitle("First");
  tag.SetArtist("Band");
  tag.SetTrack("4");
  tag.SetGenre("Jazz");
  ASSERT_TRUE(tag.SaveToFile(TagFolder::win("song.mp3")));
  EXPECT_EQ(platform::fileAttributes(TagFolder::win("song.mp3")) & platform::kAttrReadOnly, 0u);
  tag.SetTitle("Second");
  ASSERT_TRUE(tag.SaveToFile(TagFolder::win("song.mp3")));

  EXPECT_EQ(sim::ReadHostFile(host).size(), size + 128);
  const auto after = tagtest::ReadWithMutagen(host);
  EXPECT_EQ(after.at("v1.TIT2"), "Second");
  EXPECT_EQ(after.at("v1.TPE1"), "Band");
  EXPECT_EQ(after.at("v1.TRCK"), "4");
  EXPECT_EQ(after.at("v1.TCON"), "8");  // Jazz
  EXPECT_EQ(after.at("audio"), before.at("audio"));
}

// Mutagen writes 'Caf\xe9' as the single byte 0xE9 in the v1 title. The track 3 makes the tag
// v1.1, and "Blues" is stored as genre 0.
TEST(ID3v1, ReadsWhatMutagenWrites) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  const std::string host = folder.host("m.mp3");
  tagtest::MakeMp3(host);
  tagtest::TagWithMutagen(host, 3, true,
                          {"TIT2(encoding=0, text='Caf\\xe9')", "TPE1(encoding=0, text='Singer')",
                           "TALB(encoding=0, text='Record')", "TYER(encoding=0, text='2001')",
                           "TRCK(encoding=0, text='3')", "TCON(encoding=0, text='Blues')"});
  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("m.mp3")));
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.VersionID(), TID3v1::kVersion11);
  EXPECT_EQ(tag.Title(), "Caf\xE9");
  EXPECT_EQ(tag.Artist(), "Singer");
  EXPECT_EQ(tag.Album(), "Record");
  EXPECT_EQ(tag.Year(), "2001");
  EXPECT_EQ(tag.Track(), 3);
  EXPECT_EQ(tag.GenreID(), 0);
}

// The comment is exactly 30 characters and the tag has no track, so saving keeps v1.0 and all 30
// comment bytes. The size staying at audio + 128 shows that the old block is rewritten.
TEST(ID3v1, SaveInPlaceKeepsTheCommentAndWithoutTrackAll30Bytes) {
  TagFolder folder;
  const std::string audio(300, '\x55');
  const std::string comment = "A comment of thirty characters";
  sim::WriteHostFile(folder.host("c.mp3"), audio + Block("T", comment, 5));
  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("c.mp3")));
  tag.SetTitle("New");
  ASSERT_TRUE(tag.SaveToFile(TagFolder::win("c.mp3")));
  const std::string bytes = sim::ReadHostFile(folder.host("c.mp3"));
  EXPECT_EQ(bytes.size(), audio.size() + 128);
  EXPECT_EQ(bytes.substr(0, audio.size()), audio);
  TID3v1 again;
  ASSERT_TRUE(again.ReadFromFile(TagFolder::win("c.mp3")));
  EXPECT_EQ(again.VersionID(), TID3v1::kVersion10);
  EXPECT_EQ(again.Title(), "New");
  EXPECT_EQ(again.Comment(), comment);
}

// The second remove finds no tag, still returns true and leaves the file unchanged.
TEST(ID3v1, RemoveCutsTheTagAndLeavesAFileWithoutOne) {
  TagFolder folder;
  const std::string audio(300, '\x55');
  sim::WriteHostFile(folder.host("r.mp3"), audio + Block("T", "", 1));
  TID3v1 tag;
  EXPECT_TRUE(tag.RemoveFromFile(TagFolder::win("r.mp3")));
  EXPECT_EQ(sim::ReadHostFile(folder.host("r.mp3")), audio);
  EXPECT_TRUE(tag.RemoveFromFile(TagFolder::win("r.mp3")));
  EXPECT_EQ(sim::ReadHostFile(folder.host("r.mp3")), audio);
}

}  // namespace
