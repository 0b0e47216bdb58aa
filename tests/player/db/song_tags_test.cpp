#include "player/db/SongTags.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/player/tags/AsfFixture.h"
#include "tests/player/tags/OggFixture.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

// The nine strings, kinds 1 to 9.
using Record = std::array<std::string, 9>;

// A player F: whose song database reads the tracks.
class SongTags : public ::testing::Test {
 protected:
  // The player must exist before hostPath can map F: to a host folder, and the track folder is
  // made on the host side before any test writes into it.
  void SetUp() override {
    machine_.addPlayer('F');
    std::filesystem::create_directories(machine_.hostPath('F', "MYMUSIC\\ZQ"));
  }
  // Seeds the reserved field with text so that each expected record, whose nine strings are all
  // given, shows that ReadSongTags replaced or cleared it, including the failing reads that must
  // equal kEmpty.
  Record Read(const std::string& fileName) {
    // Made on the first call and reused by every later Read in the same test, so each row of a
    // table goes through one database.
    if (!db_) db_ = std::make_unique<TZqGDb>("F:\\MYMUSIC\\", "F:\\MYMUSIC\\DB\\ZQ.GDD", 5000, kGdbAllKinds, 2);
    TGdbRecStrings strings;
    strings.Field(kGdbReserved) = "left over";
    ReadSongTags(*db_, fileName, strings);
    return strings.byKind;
  }

  sim::Machine machine_;
  std::unique_ptr<TZqGDb> db_;
};

// All nine strings empty: the result for a path outside MYMUSIC, a missing file or an empty path.
const Record kEmpty{};

// A lower-case name that fits 8.3 is its own short name; only its
// extension is upper-cased. The short name's extension decides the tag kind:
// "Mixed.Mp3x" is MIXED~1.MP3.
TEST_F(SongTags, Mp3TagsTable) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // A 300-character title must come back cut to 64; in the same row the genre is cut to 30
  // characters and the year to 8 ("1999-12-").
  const std::string longTitle(300, 't');
  const struct {
    const char* name;
    sim::TrackTags tags;
    Record expected;
  } rows[] = {
      {"full.mp3",
       {sim::TagValues{"Title", "Artist", "Album", "Rock", "3/12", "1999"}, std::nullopt},
       {"\\ZQ\\", "full.MP3", "Title", "Album", "Artist", "Rock", "03", "1999", ""}},
      {"v1only.mp3",
       {sim::TagValues{}, sim::TagValues{"Song", "Singer", "", "", "", "2001"}},
       {"\\ZQ\\", "v1only.MP3", "Song", "Unknown album", "Singer", "Other", "X", "2001", ""}},
      {"track7.mp3",
       {sim::TagValues{"T", "", "", "", "7", ""}, std::nullopt},
       {"\\ZQ\\", "track7.MP3", "T", "Unknown album", "Unknown artist", "Other", "07", "????", ""}},
      {"track123.mp3",
       {sim::TagValues{"T", "", "", "", "123", ""}, std::nullopt},
       {"\\ZQ\\", "track123.MP3", "T", "Unknown album", "Unknown artist", "Other", "12", "????", ""}},
      {"long.mp3",
       {sim::TagValues{longTitle, "", "", "An unusually long genre name, longer than thirty", "",
                       "1999-12-31 late"},
        std::nullopt},
       {"\\ZQ\\", "long.MP3", std::string(64, 't'), "Unknown album", "Unknown artist",
        "An unusually long genre name, ", "X", "1999-12-", ""}},
      {"Mixed.Mp3x",
       {sim::TagValues{"Title", "", "", "", "", ""}, std::nullopt},
       {"\\ZQ\\", "MIXED~1.MP3", "Title", "Unknown album", "Unknown artist", "Other", "X", "????", ""}},
      {"none.mp3",
       {std::nullopt, std::nullopt},
       {"\\ZQ\\", "none.MP3", "No title", "Unknown album", "Unknown artist", "Other", "X", "????", ""}},
  };
  // Every row adds its track to the same folder; the name is streamed so that a failing row
  // identifies itself.
  for (const auto& row : rows) {
    const std::string path = machine_.addTrack('F', "MYMUSIC\\ZQ", row.name, row.tags);
    EXPECT_EQ(Read(path), row.expected) << row.name;
  }
}

// ID3v1 stores the genre as a number from its genre table, so "Jazz" must come back as the name;
// track 5 comes back padded as "05".
TEST_F(SongTags, ID3v1GenreByItsTable) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string path =
      machine_.addTrack('F', "MYMUSIC\\ZQ", "g.mp3", {std::nullopt, sim::TagValues{"S", "", "", "Jazz", "5", ""}});
  const Record record = Read(path);
  EXPECT_EQ(record[kGdbGenre - 1], "Jazz");
  EXPECT_EQ(record[kGdbTrack - 1], "05");
}

TEST_F(SongTags, FoldersAndNames) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const sim::TrackTags tags{sim::Titled("T"), std::nullopt};
  // The folder field is relative to MYMUSIC with a backslash at each end; "A Long Song Name.mp3"
  // loses its spaces and becomes the short name ALONGS~1.MP3.
  const std::string deep = machine_.addTrack('F', "MYMUSIC\\ZQ\\a.b", "A Long Song Name.mp3", tags);
  Record record = Read(deep);
  EXPECT_EQ(record[0], "\\ZQ\\a.b\\") << "a folder with a dot keeps its spelling";
  EXPECT_EQ(record[1], "ALONGS~1.MP3");
  EXPECT_EQ(record[2], "T");

  // A track directly in MYMUSIC gets the folder "\".
  const std::string lower = machine_.addTrack('F', "MYMUSIC", "song.mp3", tags);
  record = Read(lower);
  EXPECT_EQ(record[0], "\\");
  EXPECT_EQ(record[1], "song.MP3");

  // OTHER lies outside the music root, so nothing is filled.
  const std::string outside = machine_.addTrack('F', "OTHER", "x.mp3", tags);
  EXPECT_EQ(Read(outside), kEmpty);
  EXPECT_EQ(Read("F:\\MYMUSIC\\ZQ\\missing.mp3"), kEmpty);
  EXPECT_EQ(Read(""), kEmpty);
}

// A bare RIFF/WAVE header with no tags yields every default.
TEST_F(SongTags, WavGetsTheDefaults) {
  sim::WriteHostFile(machine_.hostPath('F', "MYMUSIC\\ZQ\\a.wav"), "RIFF\x04\0\0\0WAVE");
  EXPECT_EQ(Read("F:\\MYMUSIC\\ZQ\\a.wav"),
            (Record{"\\ZQ\\", "a.WAV", "No title", "Unknown album", "Unknown artist", "Other", "X", "????", ""}));
}

TEST_F(SongTags, CutsFallOnCharacterBoundaries) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // Switches the machine to a double-byte code page, so a 64-byte title cut must not keep a lone
  // lead byte.
  machine_.setCodePage(932);
  // 63 letters and two double-byte characters: byte 64 starts a character.
  const std::string title = std::string(63, 'a') + "日本";
  const std::string path = machine_.addTrack('F', "MYMUSIC\\ZQ", "j.mp3", {sim::Titled(title), std::nullopt});
  // Byte 64 is the lead byte of the first double-byte character, so the cut backs off to 63 bytes
  // rather than splitting that character.
  EXPECT_EQ(Read(path)[kGdbTitle - 1], std::string(63, 'a'));
}

TEST(SongTrackField, LeadingDigits) {
  const struct {
    const char* text;
    const char* field;
  } rows[] = {{"7", "07"}, {"123", "12"}, {"", ""}, {"3/12", "03"}, {"12/12", "12"}, {"A1", ""}, {"0", "00"}};
  for (const auto& row : rows) EXPECT_EQ(SongTrackField(row.text), row.field) << row.text;
}

TEST_F(SongTags, WmaTags) {
  using namespace asftest;
  // The five content strings supply title and artist; album, genre, year and track come from the
  // extended descriptors, and "9" comes back as "09".
  const std::string wma = MakeAsf(
      {.content = std::array<std::u16string, 5>{u"Wma title", u"Wma artist", u"", u"", u""},
       .descriptors = std::vector<std::string>{StringDescriptor(u"WM/AlbumTitle", u"Wma album"),
                                               StringDescriptor(u"WM/Genre", u"Pop"),
                                               StringDescriptor(u"WM/Year", u"2004"),
                                               StringDescriptor(u"WM/Track", u"9")}});
  sim::WriteHostFile(machine_.hostPath('F', "MYMUSIC\\ZQ\\w.wma"), wma);
  EXPECT_EQ(Read("F:\\MYMUSIC\\ZQ\\w.wma"),
            (Record{"\\ZQ\\", "w.WMA", "Wma title", "Wma album", "Wma artist", "Pop", "09", "2004", ""}));
  // The first 40 bytes of the same file cannot be parsed, and the title falls back to "No title".
  sim::WriteHostFile(machine_.hostPath('F', "MYMUSIC\\ZQ\\bad.wma"), wma.substr(0, 40));
  EXPECT_EQ(Read("F:\\MYMUSIC\\ZQ\\bad.wma")[kGdbTitle - 1], "No title");
}

TEST_F(SongTags, OggComments) {
  REQUIRE_OGG_TOOLS();
  // The Vorbis comments map to the record fields: TRACKNUMBER "4/10" gives "04" and DATE gives the
  // year.
  oggtest::MakeOgg(machine_.hostPath('F', "MYMUSIC\\ZQ\\o.ogg"),
                   {"TITLE=Ogg title", "ARTIST=Ogg artist", "ALBUM=Ogg album", "GENRE=Ambient",
                    "TRACKNUMBER=4/10", "DATE=2010"},
                   1);
  EXPECT_EQ(Read("F:\\MYMUSIC\\ZQ\\o.ogg"),
            (Record{"\\ZQ\\", "o.OGG", "Ogg title", "Ogg album", "Ogg artist", "Ambient", "04", "2010", ""}));
}

}  // namespace
