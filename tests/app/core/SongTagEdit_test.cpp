// A tag edit written into real files of each kind on a simulated player and
// into the song record: read back by outside tools and by a fresh database.
#include "app/core/SongTagEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/device/DeviceProfile.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/player/tags/AsfFixture.h"
#include "tests/player/tags/OggFixture.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"
#include "tests/support/SimPlayer.h"

namespace {

constexpr const char* kMusic = "MYMUSIC\\ZQ";

std::vector<std::string> Fields(const TId3Info& info) {
  return {info.title, info.artist, info.album, info.genre, info.year, info.track};
}

std::map<std::string, std::string> CommentsByKey(const std::string& hostPath) {
  std::map<std::string, std::string> comments;
  for (const std::string& line : oggtest::VorbisCommentList(hostPath)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) comments[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return comments;
}

std::string PlayerPath(const std::string& name) { return std::string("F:\\") + kMusic + "\\" + name; }

// The record of a file in the music folder, -1 when it has none.
int RecordOf(apptest::PlayerReadBack& player, const std::string& name) {
  return player.Songs().GetSongDb()->FindRecordByFileName(PlayerPath(name));
}

// A player keeping the year whose music folder holds the test's files, its
// databases built from them.
class SongTagEdit : public testing::Test {
 protected:
  SongTagEdit() {
    machine_.setCodePage(1252);
    sim::ProfileOptions profile;
    profile.flags = kProfileYearField;
    profile.formatFlags = kFormatMp2 | kFormatMp3 | kFormatWma | kFormatOgg;
    machine_.addPlayer('F', profile);
    std::filesystem::create_directories(machine_.hostPath('F', kMusic));
  }
  std::string Host(const std::string& name) const {
    return machine_.hostPath('F', std::string(kMusic) + "\\" + name);
  }
  // The databases built from the files, with the other files (a ".wav") added.
  void MakeInUse(const std::vector<std::string>& added = {}) {
    sim::MakePlayerInUse('F');
    apptest::PlayerReadBack player;
    ASSERT_TRUE(player.Ready());
    for (const std::string& name : added) {
      ASSERT_GE(player.Songs().AddFile(PlayerPath(name), true), 0);
    }
    player.Songs().SaveAll();
  }
  // Edits the song through the write routine: shown as the record holds it,
  // changed by the test. written_ tells what the routine returned.
  void Edit(const std::string& name, TTagCommand command, const std::function<void(TId3Info&)>& change) {
    apptest::PlayerReadBack player;
    ASSERT_TRUE(player.Ready());
    const int record = RecordOf(player, name);
    ASSERT_GE(record, 0) << name;
    const TId3Info shown = SongTagInfo(player.Device(), record);
    TId3Info edited = shown;
    change(edited);
    written_ = WriteSongTags(player.Device(), record, shown, edited, command, SharedTagReaders());
  }
  // The record as a fresh database reads it.
  TId3Info StoredRecord(const std::string& name) {
    apptest::PlayerReadBack player;
    return SongTagInfo(player.Device(), RecordOf(player, name));
  }

  sim::Machine machine_;
  bool written_ = false;
};

void NewTitleArtistYear(TId3Info& info) {
  info.title = "New title";
  info.artist = "New artist";
  info.year = "2005";
}

// Each kind of file gets the changed fields and keeps the others, and the
// record all six; a file without tags of its kind changes its record only,
// and one that refuses the write (not an Ogg stream) keeps its record too.
TEST_F(SongTagEdit, EachKindOfFileGetsTheChangedFieldsAndTheRecordAllSix) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  REQUIRE_OGG_TOOLS();
  const sim::TagValues old{"Old title", "Old artist", "Old album", "Rock", "3/12", "1999"};
  machine_.addTrack('F', kMusic, "Song.mp3", {old, old});
  machine_.addTrack('F', kMusic, "Layer2.MP2", {old, std::nullopt});
  asftest::AsfLayout wma;
  wma.content = {u"Old title", u"Old artist", u"", u"A comment", u""};
  wma.descriptors = {asftest::StringDescriptor(u"WM/AlbumTitle", u"Old album"),
                     asftest::StringDescriptor(u"WM/Genre", u"Rock"), asftest::StringDescriptor(u"WM/Year", u"1999"),
                     asftest::StringDescriptor(u"WM/Track", u"3")};
  sim::WriteHostFile(Host("Wide.wma"), asftest::MakeAsf(wma));
  oggtest::MakeOgg(Host("Vorbis.ogg"), {"TITLE=Old title", "ARTIST=Old artist", "ALBUM=Old album", "GENRE=Rock",
                                        "DATE=1999", "TRACKNUMBER=3/12", "DESCRIPTION=Kept"});
  sim::WriteHostFile(Host("Voice.wav"), "RIFF\x24\0\0\0WAVEfmt not really a sound");
  sim::WriteHostFile(Host("Fake.ogg"), "OggS but not an Ogg stream at all");
  MakeInUse({"Voice.wav"});
  const std::string wav = sim::ReadHostFile(Host("Voice.wav"));
  const std::string fake = sim::ReadHostFile(Host("Fake.ogg"));

  for (const char* name : {"Song.mp3", "Layer2.MP2", "Wide.wma", "Vorbis.ogg", "Voice.wav", "Fake.ogg"}) {
    SCOPED_TRACE(name);
    const TId3Info before = StoredRecord(name);
    Edit(name, TTagCommand::kSortingBox, NewTitleArtistYear);
    const bool refused = std::string(name) == "Fake.ogg";
    EXPECT_EQ(written_, !refused);
    TId3Info expected = before;
    if (!refused) NewTitleArtistYear(expected);
    EXPECT_EQ(Fields(StoredRecord(name)), Fields(expected));
  }

  for (const char* name : {"Song.mp3", "Layer2.MP2"}) {
    SCOPED_TRACE(name);
    auto tags = tagtest::ReadWithMutagen(Host(name));
    EXPECT_EQ(tags["TIT2"], "New title");
    EXPECT_EQ(tags["TPE1"], "New artist");
    EXPECT_EQ(tags["TYER"], "2005");
    EXPECT_EQ(tags["TALB"], "Old album");
    EXPECT_EQ(tags["TCON"], "Rock");
    EXPECT_EQ(tags["TRCK"], "3/12");
    EXPECT_EQ(tags["v1.TIT2"], "New title");
    EXPECT_EQ(tags["v1.TDRC"], "2005");
  }
  auto asf = asftest::ReadWithMutagen(Host("Wide.wma"));
  EXPECT_EQ(asf["Title"], "New title");
  EXPECT_EQ(asf["Author"], "New artist");
  EXPECT_EQ(asf["WM/Year"], "2005");
  EXPECT_EQ(asf["WM/AlbumTitle"], "Old album");
  EXPECT_EQ(asf["WM/Track"], "3");
  EXPECT_EQ(asf["Description"], "A comment");
  auto ogg = CommentsByKey(Host("Vorbis.ogg"));
  EXPECT_EQ(ogg["TITLE"], "New title");
  EXPECT_EQ(ogg["ARTIST"], "New artist");
  EXPECT_EQ(ogg["DATE"], "2005");
  EXPECT_EQ(ogg["ALBUM"], "Old album");
  EXPECT_EQ(ogg["TRACKNUMBER"], "3/12");
  EXPECT_EQ(ogg["DESCRIPTION"], "Kept");
  EXPECT_EQ(oggtest::OggInfoProblems(Host("Vorbis.ogg")), "");
  EXPECT_EQ(sim::ReadHostFile(Host("Voice.wav")), wav);
  EXPECT_EQ(sim::ReadHostFile(Host("Fake.ogg")), fake);
}

// The collection's command: empty texts get their defaults and long ones
// their cut, in the file and the record; its track goes into the record only.
// The sorting box's command keeps an empty value empty in the record.
TEST_F(SongTagEdit, CollectionCommandGivesDefaultsAndCutsAndKeepsTheFileTrack) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const sim::TagValues old{"Old title", "Old artist", "Old album", "Rock", "3", "1999"};
  machine_.addTrack('F', kMusic, "Col.mp3", {old, std::nullopt});
  machine_.addTrack('F', kMusic, "Sort.mp3", {old, std::nullopt});
  MakeInUse();
  const std::string longTitle(70, 'T');

  const auto change = [&](TId3Info& info) {
    info.title = longTitle;
    info.artist.clear();
    info.genre = std::string(35, 'G');
    info.track = "09";
  };
  Edit("Col.mp3", TTagCommand::kCollection, change);
  Edit("Sort.mp3", TTagCommand::kSortingBox, [](TId3Info& info) { info.artist.clear(); });

  auto col = tagtest::ReadWithMutagen(Host("Col.mp3"));
  EXPECT_EQ(col["TIT2"], std::string(64, 'T'));
  EXPECT_EQ(col["TPE1"], "Unknown artist");
  EXPECT_EQ(col["TCON"], std::string(30, 'G'));
  EXPECT_EQ(col["TRCK"], "3");
  EXPECT_EQ(col["TALB"], "Old album");
  EXPECT_EQ(Fields(StoredRecord("Col.mp3")),
            Fields({std::string(64, 'T'), "Unknown artist", "Old album", std::string(30, 'G'), "1999", "09"}));

  EXPECT_EQ(tagtest::ReadWithMutagen(Host("Sort.mp3")).count("TPE1"), 0u);
  // Stored empty, read back as the field's default.
  EXPECT_EQ(StoredRecord("Sort.mp3").artist, "Unknown artist");
}

// Under code page 1252 Japanese text reaches the record as "?" (ID3v2) or
// as its UTF-8 bytes (Ogg), a long title cut to the record's 64 bytes; an
// edit of the genre alone leaves every other field of the file as it was.
TEST_F(SongTagEdit, JapaneseFilesKeepEveryFieldButTheEditedOne) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  REQUIRE_OGG_TOOLS();
  tagtest::MakeMp3(Host("Japan.mp3"));
  tagtest::TagWithMutagen(Host("Japan.mp3"), 3, false,
                          {"TIT2(encoding=1, text='\\u65e5\\u672c'*40)",
                           "TPE1(encoding=1, text='\\u6b4c\\u624b')", "TALB(encoding=1, text='\\u30a2\\u30eb')",
                           "COMM(encoding=1, lang='jpn', desc='', text='\\u3053\\u3093')",
                           "TRCK(encoding=1, text='3/12')", "TCON(encoding=1, text='Rock')",
                           "TYER(encoding=1, text='2004')"});
  std::string longTitle;
  for (int i = 0; i < 40; ++i) longTitle += "日本";
  oggtest::MakeOgg(Host("Japan.ogg"), {"TITLE=" + longTitle, "ARTIST=歌手", "ALBUM=アルバム", "GENRE=Rock",
                                       "DESCRIPTION=こんにちは", "DATE=2004"});
  MakeInUse();
  const auto mp3Before = tagtest::ReadWithMutagen(Host("Japan.mp3"));
  const auto oggBefore = CommentsByKey(Host("Japan.ogg"));
  ASSERT_EQ(StoredRecord("Japan.mp3").title, std::string(64, '?'));

  for (const char* name : {"Japan.mp3", "Japan.ogg"}) {
    Edit(name, TTagCommand::kSortingBox, [](TId3Info& info) { info.genre = "Jazz"; });
  }

  auto mp3 = tagtest::ReadWithMutagen(Host("Japan.mp3"));
  for (const char* key : {"TIT2", "TPE1", "TALB", "COMM::jpn", "TRCK", "TYER"}) {
    EXPECT_EQ(mp3[key], mp3Before.at(key)) << key;
  }
  EXPECT_EQ(mp3["TCON"], "Jazz");
  auto ogg = CommentsByKey(Host("Japan.ogg"));
  for (const char* key : {"TITLE", "ARTIST", "ALBUM", "DESCRIPTION", "DATE"}) {
    EXPECT_EQ(ogg[key], oggBefore.at(key)) << key;
  }
  EXPECT_EQ(ogg["GENRE"], "Jazz");
  EXPECT_EQ(StoredRecord("Japan.ogg").genre, "Jazz");
}

}  // namespace
