/*
 * Checks TWMAfile and UpdateFileTags. TWMAfile reads tag text and the stream format from an ASF
 * header, and it saves edited tags by rebuilding that header in front of the untouched audio.
 * UpdateFileTags applies a TTagEdits to a file through such an object. Test files come from
 * MakeAsf, which lays out a header from an AsfLayout, or from copied ffmpeg fixtures. Mutagen,
 * driven through the asftest and tagtest helpers, writes tags beforehand and reads the result
 * independently afterwards; tests that call it begin with LUMIVOX_REQUIRE_TRACK_TOOLS. TagFolder
 * gives each file a host path for those helpers and a Windows path for the code under test.
 */
#include "player/tags/WMAfile.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "player/tags/TagUpdate.h"
#include "tests/player/tags/AsfFixture.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"

namespace {

using asftest::AsfLayout;
using asftest::MakeAsf;
using asftest::StringDescriptor;
using tagtest::TagFolder;

constexpr const char* kNewTitleUtf8 = "New title \xC3\xA9\xE3\x81\x82";

// A mutagen-tagged file: content description and extended attributes, one of
// them a number, beside attributes of other names.
TEST(WMAfile, ReadsWhatMutagenWrote) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  // The stream is mono at 22050 Hz, with 4000 bytes a second and a maximum of 32000 bits a second.
  // Either rate gives BitRate 32, and the expected duration is the file's bits divided by 32000.
  sim::WriteHostFile(folder.host("a.wma"), MakeAsf({.channels = 1, .sampleRate = 22050, .byteRate = 4000,
                                                        .maxBitRate = 32000}));
  // Mutagen takes each value as a Python expression, which is why the values carry inner quotes.
  // The title's leading and trailing spaces are there to be trimmed on reading.
  asftest::TagWithMutagen(folder.host("a.wma"),
                          {{"Title", "'  The title '"}, {"Author", "'The artist'"}, {"Description", "'A comment'"},
                           {"WM/AlbumTitle", "'The album'"}, {"WM/Year", "'1999'"}, {"WM/Genre", "'Jazz'"},
                           {"WM/Track", "'7'"}, {"WM/Composer", "'Someone'"}});
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("a.wma")));
  EXPECT_TRUE(wma.Valid());
  EXPECT_EQ(wma.Title, u"The title");
  EXPECT_EQ(wma.Artist, u"The artist");
  EXPECT_EQ(wma.Comment, u"A comment");
  EXPECT_EQ(wma.Album, u"The album");
  EXPECT_EQ(wma.Year, u"1999");
  EXPECT_EQ(wma.Genre, u"Jazz");
  // The text '7' of WM/Track becomes the integer 7.
  EXPECT_EQ(wma.Track, 7);
  EXPECT_EQ(wma.ChannelModeID(), 1);
  EXPECT_EQ(wma.SampleRate(), 22050u);
  EXPECT_EQ(wma.BitRate(), 32u);
  EXPECT_DOUBLE_EQ(wma.Duration(), static_cast<double>(wma.FileSize()) * 8 / 32000);
  // FileName reports the path given to ReadFromFile.
  EXPECT_EQ(wma.FileName(), TagFolder::win("a.wma"));
}

// Our save read back by mutagen: every field where it belongs, copyright,
// rating and foreign attributes kept, the audio after the header untouched.
TEST(WMAfile, SaveIsReadBackByMutagen) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  const std::string original =
      MakeAsf({.content = std::array<std::u16string, 5>{u"Old", u"Old artist", u"(c) Me", u"Old comment", u"5"},
               .descriptors = std::vector<std::string>{StringDescriptor(u"WM/AlbumTitle", u"Old album"),
                                                       StringDescriptor(u"WM/Composer", u"Someone"),
                                                       StringDescriptor(u"wm/genre ", u"Rock")}});
  sim::WriteHostFile(folder.host("Long name.wma"), original);
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("Long name.wma")));
  EXPECT_EQ(wma.Genre, u"Rock");
  wma.Title = u"New title \u00e9\u3042";
  wma.Artist = u"New artist";
  wma.Year = u"2001";
  wma.SetTrack("12");
  // Saving through the file's short alias writes the same file. FileName afterwards still holds
  // the long name the file was read under.
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("LONGNA~1.WMA")));
  EXPECT_EQ(wma.FileName(), TagFolder::win("Long name.wma"));

  auto tags = asftest::ReadWithMutagen(folder.host("Long name.wma"));
  // The edited title lands in both places it is kept: the Content Description title and the
  // WM/TITLE attribute.
  EXPECT_EQ(tags["Title"], kNewTitleUtf8);
  EXPECT_EQ(tags["Author"], "New artist");
  EXPECT_EQ(tags["Copyright"], "(c) Me");
  EXPECT_EQ(tags["Rating"], "5");
  EXPECT_EQ(tags["Description"], "Old comment");
  EXPECT_EQ(tags["WM/AlbumTitle"], "Old album");
  EXPECT_EQ(tags["WM/Composer"], "Someone");
  EXPECT_EQ(tags["wm/genre "], "Rock");
  EXPECT_EQ(tags["WM/TITLE"], kNewTitleUtf8);
  EXPECT_EQ(tags["WM/AUTHOR"], "New artist");
  EXPECT_EQ(tags["WM/YEAR"], "2001");
  EXPECT_EQ(tags["WM/TRACK"], "12");
  // Attributes already present keep their own spelling, so album and genre are not added again
  // under upper-case names. Title, author, year and track were absent, so they are added in upper
  // case.
  EXPECT_EQ(tags.count("WM/ALBUMTITLE"), 0u);
  EXPECT_EQ(tags.count("WM/GENRE"), 0u);
  // WM/DESCRIPTION is added from the unedited comment.
  EXPECT_EQ(tags["WM/DESCRIPTION"], "Old comment");
  // The default layout has two channels, and mutagen still reads the stream after the rebuild.
  EXPECT_EQ(tags["info.channels"], "2");

  const std::string saved = sim::ReadHostFile(folder.host("Long name.wma"));
  const std::uint64_t oldHeader = asftest::HeaderSize(original);
  const std::uint64_t newHeader = asftest::HeaderSize(saved);
  // The header changed size, so the audio is compared from each file's own header end. The offset
  // 30 + 40 below first skips the Header Object's 30 bytes of fields. Within the File Properties
  // Object it then skips the 16-byte GUID, the 8-byte size and the 16-byte file ID, landing on the
  // file size.
  EXPECT_EQ(saved.substr(newHeader), original.substr(oldHeader));
  // The File Properties Object (the first object) states the new size.
  EXPECT_EQ(saved.substr(30 + 40, 8), asftest::Le(saved.size(), 8));
  TWMAfile again;
  ASSERT_TRUE(again.ReadFromFile(TagFolder::win("Long name.wma")));
  // A fresh read sees the new track and still finds the genre under its odd name.
  EXPECT_EQ(again.Track, 12);
  EXPECT_EQ(again.Genre, u"Rock");
}

// Whether a stream's properties allow a save.
TEST(WMAfile, SavesOnlyStreamsWithinTheBounds) {
  // A stream layout and whether a save of it must succeed. Fields a row leaves out take MakeAsf's
  // defaults.
  struct Case {
    AsfLayout layout;
    bool saves;
  };
  // Each refused row moves one field past a bound: 0 or 6 channels, 7999 or 96001 Hz, byte rate 0
  // or 40000, maximum bit rate 0 or 320000. The accepted rows sit on the other side: 8000 and
  // 96000 Hz, byte rate 39999 and maximum 319999 still save.
  const Case cases[] = {
      {{.channels = 1, .sampleRate = 8000}, true},
      {{.channels = 2, .sampleRate = 96000, .byteRate = 39999, .maxBitRate = 319999}, true},
      {{.channels = 6}, false},
      {{.channels = 0}, false},
      {{.sampleRate = 7999}, false},
      {{.sampleRate = 96001}, false},
      {{.byteRate = 0}, false},
      {{.byteRate = 40000}, false},
      {{.maxBitRate = 0}, false},
      {{.maxBitRate = 320000}, false},
  };
  TagFolder folder;
  for (const Case& c : cases) {
    const std::string bytes = MakeAsf(c.layout);
    sim::WriteHostFile(folder.host("s.wma"), bytes);
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("s.wma")));
    wma.Title = u"T";
    EXPECT_EQ(wma.SaveToFile(TagFolder::win("s.wma")), c.saves) << c.layout.channels << " " << c.layout.sampleRate;
    // A refused save leaves FileName empty; an accepted one sets it.
    EXPECT_EQ(wma.FileName().empty(), !c.saves);
    if (!c.saves) {
      // A refused file is left byte for byte as it was written.
      EXPECT_EQ(sim::ReadHostFile(folder.host("s.wma")), bytes);
    }
  }
}

// Only the first audio stream's properties count, not a later video stream's.
TEST(WMAfile, FormatComesFromTheAudioStream) {
  // A video stream's properties object is added beside the audio stream's, and its numbers must
  // not leak into the format.
  TagFolder folder;
  sim::WriteHostFile(folder.host("v.wma"),
                         MakeAsf({.channels = 1, .sampleRate = 16000, .byteRate = 2000,
                                  .extraObjects = {asftest::StreamProperties(asftest::kVideoMedia, 6, 3, 9)}}));
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("v.wma")));
  EXPECT_EQ(wma.ChannelModeID(), 1);
  EXPECT_EQ(wma.SampleRate(), 16000u);
  // 16 comes from the audio's 2000 bytes a second: 2000 × 8 / 1000.
  EXPECT_EQ(wma.BitRate(), 16u);
}

// A text read cut stays whole in the file until its field is edited.
TEST(WMAfile, LongTitleReadsCutAndStaysWholeUntilEdited) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  // 500 UTF-16 units, twice the 250 that a read keeps.
  const std::u16string title(500, u'x');
  sim::WriteHostFile(folder.host("l.wma"),
                         MakeAsf({.content = std::array<std::u16string, 5>{title, u"", u"", u"", u""}}));
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("l.wma")));
  EXPECT_EQ(wma.Title, std::u16string(250, u'x'));
  // Nothing was edited, so the save writes back the stored 500 characters, not the 250 that were
  // read.
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("l.wma")));
  EXPECT_EQ(asftest::ReadWithMutagen(folder.host("l.wma"))["Title"], std::string(500, 'x'));
  // A written value is capped so that it and its NUL fit a 16-bit byte length.
  wma.Title = std::u16string(40000, u'y');
  // 32766 units plus the NUL make 32767 × 2 = 65534 bytes, which fits within 65535. One more unit
  // would need 65536.
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("l.wma")));
  auto tags = asftest::ReadWithMutagen(folder.host("l.wma"));
  EXPECT_EQ(tags["Title"], std::string(32766, 'y'));
  // The cap holds for the Content Description title and the WM/TITLE attribute alike.
  EXPECT_EQ(tags["WM/TITLE"], std::string(32766, 'y'));
}

// The values of an attribute as ReadWithMutagen joins them.
std::vector<std::string> ValuesOf(const std::map<std::string, std::string>& tags, const std::string& key) {
  // Splits the value at each '|': "a|b" gives {"a", "b"}, a value without a bar gives itself
  // alone, and a trailing bar gives an empty last value. tags.at throws std::out_of_range for a
  // missing key, so callers check for the key first.
  std::vector<std::string> values;
  std::string_view rest = tags.at(key);
  for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1)) {
    values.emplace_back(rest.substr(0, bar));
  }
  values.emplace_back(rest);
  return values;
}

// Files as ffmpeg writes them (the title and author also as attributes
// "title" and "Author"), with and without tags, take an edit of the title
// and of 300-character texts; every other attribute and the audio stay as
// mutagen read them.
TEST(WMAfile, FfmpegFilesTakeEdits) {
  // A 300-character edit is written whole but reads back cut to 250 characters.
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string long300(300, 'w');
  const std::u16string cut250(250, u'w');
  // changedKeys lists the mutagen keys an edit may change. Every other key read before the edit
  // must read the same after it.
  const struct {
    TTagEdits edits;
    std::set<std::string> changedKeys;
  } edits[] = {
      {{.Title = "New title"}, {"Title", "title"}},
      {{.Title = long300, .Artist = long300, .Album = long300}, {"Title", "title", "Author", "WM/AlbumTitle"}},
  };
  // Each fixture and edit gets a fresh folder and copy, so edits never stack.
  for (const char* fixture : {"title-artist.wma", "untagged.wma", "track-number.wma"}) {
    for (const auto& edit : edits) {
      TagFolder folder;
      const std::string host = folder.host("f.wma");
      asftest::CopyFfmpegFixture(fixture, host);
      const auto before = asftest::ReadWithMutagen(host);
      TWMAfile wma;
      ASSERT_TRUE(UpdateFileTags(wma, TagFolder::win("f.wma"), edit.edits)) << fixture;
      const auto after = asftest::ReadWithMutagen(host);
      for (const auto& [key, value] : before) {
        if (!edit.changedKeys.contains(key)) {
          EXPECT_EQ(after.at(key), value) << fixture << " " << key;
        }
      }
      for (const std::string& key : edit.changedKeys) {
        // A key the edit may change need not exist in every fixture, so only the keys present are
        // checked.
        if (!after.contains(key)) continue;
        // Both "Title" and "title" expect the title edit.
        const std::string expected = key == "WM/AlbumTitle" ? *edit.edits.Album
                                     : key == "Author"      ? *edit.edits.Artist
                                                            : *edit.edits.Title;
        // An attribute can hold several values joined by '|', and each of them must be the edited
        // text.
        for (const std::string& value : ValuesOf(after, key)) EXPECT_EQ(value, expected) << fixture << " " << key;
      }
      TWMAfile again;
      ASSERT_TRUE(again.ReadFromFile(TagFolder::win("f.wma")));
      // The first edit's title is short and reads back whole. The 300-character title reads back
      // as its first 250 characters.
      EXPECT_EQ(again.Title, platform::codepage::toUtf16(*edit.edits.Title).substr(0, 250)) << fixture;
      // Only the second edit sets an artist, and it sets the album along with it.
      if (edit.edits.Artist) {
        EXPECT_EQ(again.Artist, cut250) << fixture;
        EXPECT_EQ(again.Album, cut250) << fixture;
      }
    }
  }
}

// Current tools store the track as "WM/TrackNumber", a number or a text;
// a text "WM/TRACK" comes first. A save keeps it and adds "WM/TRACK".
TEST(WMAfile, TrackNumberStandsInForAMissingTrack) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // Each case gives a fixture, the attributes mutagen adds and the Track expected. Numbers of
  // word, dword or qword size all count. A WM/Track text of '2' wins over the number 7, and a
  // non-numeric text gives 0.
  const struct {
    const char* fixture;
    std::vector<std::pair<std::string, std::string>> tags;
    int track;
  } cases[] = {
      {"track-number.wma", {}, 5},
      {"untagged.wma", {{"WM/TrackNumber", "ASFDWordAttribute(7)"}}, 7},
      {"untagged.wma", {{"WM/TrackNumber", "ASFQWordAttribute(8)"}}, 8},
      {"untagged.wma", {{"WM/TrackNumber", "ASFWordAttribute(9, stream=1)"}}, 9},
      {"untagged.wma", {{"WM/TrackNumber", "ASFDWordAttribute(7)"}, {"WM/Track", "'2'"}}, 2},
      {"untagged.wma", {{"WM/TrackNumber", "'x'"}}, 0},
  };
  for (const auto& c : cases) {
    TagFolder folder;
    const std::string host = folder.host("t.wma");
    asftest::CopyFfmpegFixture(c.fixture, host);
    // Only the untagged.wma cases are tagged here; track-number.wma brings its own WM/TrackNumber.
    if (!c.tags.empty()) asftest::TagWithMutagen(host, c.tags);
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("t.wma")));
    EXPECT_EQ(wma.Track, c.track) << c.fixture << " " << c.tags.size();
    const auto before = asftest::ReadWithMutagen(host);
    // A genre-only edit must neither drop nor rewrite WM/TrackNumber. The WM/TRACK that the save
    // adds must also read back as the same track.
    ASSERT_TRUE(UpdateFileTags(wma, TagFolder::win("t.wma"), TTagEdits{.Genre = "Jazz"}));
    const auto after = asftest::ReadWithMutagen(host);
    EXPECT_EQ(after.at("WM/TrackNumber"), before.at("WM/TrackNumber"));
    ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("t.wma")));
    EXPECT_EQ(wma.Track, c.track);
  }
}

// Attributes that mutagen stores in the Metadata and Metadata Library
// Objects: one with a language, one for a stream, one too long for the
// other objects. They read cut to the read limit, keep their bytes while
// their field is not edited and take an edit where they are.
TEST(WMAfile, AttributesOfTheMetadataObjects) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  const std::string host = folder.host("m.wma");
  asftest::CopyFfmpegFixture("untagged.wma", host);
  asftest::TagWithMutagen(host, {{"WM/AlbumTitle", "ASFUnicodeAttribute('Album in a language', language=1)"},
                                 {"WM/Genre", "ASFUnicodeAttribute('Streamed', stream=1)"},
                                 {"Title", "ASFUnicodeAttribute('t'*40000)"},
                                 {"Description", "'d'*300"}});
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("m.wma")));
  EXPECT_EQ(wma.Album, u"Album in a language");
  EXPECT_EQ(wma.Genre, u"Streamed");
  // Both the 40000-character title and the 300-character description read as their first 250
  // characters.
  EXPECT_EQ(wma.Title, std::u16string(250, u't'));
  EXPECT_EQ(wma.Comment, std::u16string(250, u'd'));

  const auto before = asftest::ReadWithMutagen(host);
  // Editing only the artist must leave the metadata-object attributes and the long texts as
  // mutagen read them before.
  ASSERT_TRUE(UpdateFileTags(wma, TagFolder::win("m.wma"), TTagEdits{.Artist = "Someone"}));
  auto after = asftest::ReadWithMutagen(host);
  for (const char* key : {"Title", "Description", "WM/AlbumTitle", "WM/Genre", "audio"}) {
    EXPECT_EQ(after[key], before.at(key)) << key;
  }
  EXPECT_EQ(after["Author"], "Someone");

  // Now the title and album change where they are stored, while the still-unedited description
  // keeps all 300 characters.
  ASSERT_TRUE(UpdateFileTags(wma, TagFolder::win("m.wma"), TTagEdits{.Title = "Short", .Album = "Other"}));
  after = asftest::ReadWithMutagen(host);
  EXPECT_EQ(after["Title"], "Short|Short");  // the Content Description's and the library's
  EXPECT_EQ(after["WM/AlbumTitle"], "Other");
  EXPECT_EQ(after["Description"], std::string(300, 'd'));
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("m.wma")));
  // A fresh read takes the new title and album from their objects.
  EXPECT_EQ(wma.Title, u"Short");
  EXPECT_EQ(wma.Album, u"Other");
}

// A file without any description objects gains both; without the extended
// one it gains that alone, with all seven attributes, empty ones as a lone NUL.
TEST(WMAfile, MissingDescriptionObjectsAreAdded) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  // The empty layout has neither description object; c.wma has a Content Description only.
  sim::WriteHostFile(folder.host("n.wma"), MakeAsf({}));
  sim::WriteHostFile(folder.host("c.wma"), MakeAsf({.content = std::array<std::u16string, 5>{
                                                            u"T", u"A", u"(c)", u"D", u"R"}}));
  for (const char* name : {"n.wma", "c.wma"}) {
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(TagFolder::win(name)));
    wma.Genre = u"Pop";
    ASSERT_TRUE(wma.SaveToFile(TagFolder::win(name)));
  }
  auto bare = asftest::ReadWithMutagen(folder.host("n.wma"));
  EXPECT_EQ(bare["WM/GENRE"], "Pop");
  EXPECT_EQ(bare["WM/TRACK"], "0");  // track 0 is written as "0"
  // An empty title attribute still exists and reads as an empty string. The album attribute is
  // likewise present though empty, and the added Content Description holds an empty title.
  EXPECT_EQ(bare["WM/TITLE"], "");
  EXPECT_EQ(bare.count("WM/ALBUMTITLE"), 1u);
  EXPECT_EQ(bare["Title"], "");
  auto withContent = asftest::ReadWithMutagen(folder.host("c.wma"));
  EXPECT_EQ(withContent["Copyright"], "(c)");
  EXPECT_EQ(withContent["Rating"], "R");
  EXPECT_EQ(withContent["Title"], "T");
  EXPECT_EQ(withContent["WM/TITLE"], "T");
  EXPECT_EQ(withContent["WM/GENRE"], "Pop");
}

// A WM/TRACK stored as a DWORD (type 3) holding 9 is not taken as the track, which reads 0. The
// save keeps that attribute and adds a text "0", so mutagen joins the two as "dword:9|0".
TEST(WMAfile, NumericTrackIsKeptBesideAStringOne) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  sim::WriteHostFile(folder.host("t.wma"),
                         MakeAsf({.descriptors = std::vector<std::string>{
                                      asftest::Descriptor(u"WM/TRACK", 3, asftest::Le(9, 4))}}));
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("t.wma")));
  EXPECT_EQ(wma.Track, 0);
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("t.wma")));
  EXPECT_EQ(asftest::ReadWithMutagen(folder.host("t.wma"))["WM/TRACK"], "dword:9|0");
}

// e.wma already has WM/TITLE, while f.wma has an empty Extended Content Description. Clearing the
// title writes an empty WM/TITLE where one existed and adds none where it did not. In both files
// the Content Description title reads empty and the artist stays.
TEST(WMAfile, ClearedTitleIsWrittenEmptyWhereItExisted) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  sim::WriteHostFile(folder.host("e.wma"),
                         MakeAsf({.content = std::array<std::u16string, 5>{u"T", u"A", u"", u"", u""},
                                  .descriptors = std::vector<std::string>{StringDescriptor(u"WM/TITLE", u"T")}}));
  sim::WriteHostFile(folder.host("f.wma"),
                         MakeAsf({.content = std::array<std::u16string, 5>{u"T", u"A", u"", u"", u""},
                                  .descriptors = std::vector<std::string>{}}));
  for (const char* name : {"e.wma", "f.wma"}) {
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(TagFolder::win(name)));
    wma.Title.clear();
    ASSERT_TRUE(wma.SaveToFile(TagFolder::win(name)));
    TWMAfile again;
    ASSERT_TRUE(again.ReadFromFile(TagFolder::win(name)));
    EXPECT_EQ(again.Title, u"");
    EXPECT_EQ(again.Artist, u"A");
  }
  EXPECT_EQ(asftest::ReadWithMutagen(folder.host("e.wma"))["WM/TITLE"], "");
  EXPECT_EQ(asftest::ReadWithMutagen(folder.host("f.wma")).count("WM/TITLE"), 0u);
}

// Editing the genre on a Western system keeps a Japanese title as it was.
TEST(WMAfile, UntouchedFieldsKeepTheirText) {
  TagFolder folder;
  // Code page 1252 has no Japanese characters. Keeping them therefore shows that the untouched
  // title and album are not passed through that code page.
  folder.machine().setCodePage(1252);
  sim::WriteHostFile(folder.host("j.wma"),
                         MakeAsf({.content = std::array<std::u16string, 5>{u"\u65e5\u672c", u"", u"", u"", u""},
                                  .descriptors = std::vector<std::string>{
                                      StringDescriptor(u"WM/ALBUMTITLE", u"\u30a2\u30eb\u30d0\u30e0")}}));
  TWMAfile wma;
  // UpdateFileTags fills the fresh wma from the file itself, and the track text "3" becomes Track
  // 3.
  ASSERT_TRUE(UpdateFileTags(wma, TagFolder::win("j.wma"), TTagEdits{.Genre = "Jazz", .Track = "3"}));
  TWMAfile again;
  ASSERT_TRUE(again.ReadFromFile(TagFolder::win("j.wma")));
  EXPECT_EQ(again.Title, u"\u65e5\u672c");
  EXPECT_EQ(again.Album, u"\u30a2\u30eb\u30d0\u30e0");
  EXPECT_EQ(again.Genre, u"Jazz");
  EXPECT_EQ(again.Track, 3);
}

// Objects of 64 KiB and more are carried over whole.
TEST(WMAfile, LargeObjectsAreCopiedWhole) {
  TagFolder folder;
  // 70000 bytes of payload put the object past 64 KiB. The find checks that its bytes appear
  // unbroken in the saved file.
  const std::string padding = asftest::Object(asftest::kPaddingObject, std::string(70000, '\x3C'));
  sim::WriteHostFile(folder.host("p.wma"), MakeAsf({.extraObjects = {padding}}));
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("p.wma")));
  wma.Title = u"T";
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("p.wma")));
  EXPECT_NE(sim::ReadHostFile(folder.host("p.wma")).find(padding), std::string::npos);
}

TEST(WMAfile, ReadOnlyHiddenFileIsSaved) {
  TagFolder folder;
  sim::WriteHostFile(folder.host("r.wma"), MakeAsf({}));
  // Read-only and hidden attributes are set through the platform layer. The save must still
  // replace the file, as the fresh read of the new title shows.
  ASSERT_TRUE(platform::setFileAttributes(TagFolder::win("r.wma"), platform::kAttrReadOnly | platform::kAttrHidden));
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("r.wma")));
  wma.Title = u"T";
  ASSERT_TRUE(wma.SaveToFile(TagFolder::win("r.wma")));
  ASSERT_TRUE(wma.ReadFromFile(TagFolder::win("r.wma")));
  EXPECT_EQ(wma.Title, u"T");
}

TEST(WMAfile, OtherFilesReadEmptyAndAreNotSaved) {
  TagFolder folder;
  sim::WriteHostFile(folder.host("x.wma"), "RIFF not a wma file at all");
  TWMAfile wma;
  // A file that is not ASF still reads successfully, with empty fields and zero duration.
  EXPECT_TRUE(wma.ReadFromFile(TagFolder::win("x.wma")));
  EXPECT_EQ(wma.Title, u"");
  EXPECT_EQ(wma.Duration(), 0.0);
  wma.Title = u"T";
  // Such a file is never saved: the save fails, FileName is empty and its bytes stay as they were.
  EXPECT_FALSE(wma.SaveToFile(TagFolder::win("x.wma")));
  EXPECT_EQ(wma.FileName(), "");
  EXPECT_EQ(sim::ReadHostFile(folder.host("x.wma")), "RIFF not a wma file at all");
  // A missing file fails both the read and the save.
  EXPECT_FALSE(wma.ReadFromFile(TagFolder::win("none.wma")));
  EXPECT_FALSE(wma.SaveToFile(TagFolder::win("none.wma")));
}

// Damaged headers read as failures, promptly, and are never written.
TEST(WMAfile, DamagedHeadersAreRefused) {
  const std::string good = MakeAsf({.content = std::array<std::u16string, 5>{u"T", u"", u"", u"", u""},
                                    .descriptors = std::vector<std::string>{StringDescriptor(u"WM/GENRE", u"G")}});
  // The Header Object's own fields take 30 bytes: a 16-byte GUID, an 8-byte size, a 4-byte object
  // count and 2 reserved bytes. Its size therefore lies at offset 16 and its count at 24.
  const std::size_t firstObject = 30;
  // The first child's size field follows its 16-byte GUID.
  const std::size_t firstSize = firstObject + 16;
  const std::size_t headerSize = asftest::HeaderSize(good);
  // GuidBytes finds where each object starts. 24 bytes on, past the GUID and size, lies the
  // object's first field: the descriptor count here, and the title length in the Content
  // Description.
  const std::size_t extended = good.find(asftest::GuidBytes(kAsfExtendedContentDescription));
  const std::size_t content = good.find(asftest::GuidBytes(kAsfContentDescription));
  struct Case {
    const char* name;
    std::size_t at;
    std::string bytes;
  };
  // Each case overwrites one field. Sizes 0 and 10 fall below an object's own 24 bytes. The
  // descriptor value length sits at extended + 24 + 2 + 2 + 18 + 2: past the count, the name
  // length, the name "WM/GENRE" as 9 UTF-16 units with its NUL (18 bytes), and the value type.
  // Lengths and counts of 0xFFFF run past their object.
  const Case cases[] = {
      {"object size 0", firstSize, asftest::Le(0, 8)},
      {"object size 10", firstSize, asftest::Le(10, 8)},
      {"object past the header", firstSize, asftest::Le(headerSize, 8)},
      {"object size upper half", firstSize, asftest::Le(0x100000068ull, 8)},
      {"header past the file", 16, asftest::Le(good.size() + 1, 8)},
      {"header below its fields", 16, asftest::Le(20, 8)},
      {"more objects than there are", 24, asftest::Le(9, 4)},
      {"object count huge", 24, asftest::Le(0xFFFFFFFF, 4)},
      {"descriptor count past the object", extended + 24, asftest::Le(0xFFFF, 2)},
      {"descriptor value past the object", extended + 24 + 2 + 2 + 18 + 2, asftest::Le(0xFFFF, 2)},
      {"content length past the object", content + 24, asftest::Le(0xFFFF, 2)},
  };
  TagFolder folder;
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    sim::WriteHostFile(folder.host("d.wma"), bytes);
    TWMAfile wma;
    // Reading the file and reading its bytes from memory must both fail, and a save attempt must
    // leave the file as it was.
    EXPECT_FALSE(wma.ReadFromFile(TagFolder::win("d.wma"))) << c.name;
    EXPECT_FALSE(wma.ReadFromMemory(bytes)) << c.name;
    EXPECT_FALSE(wma.SaveToFile(TagFolder::win("d.wma"))) << c.name;
    EXPECT_EQ(sim::ReadHostFile(folder.host("d.wma")), bytes) << c.name;
  }
}

// Fewer objects counted than the header holds: readable, but not rebuilt.
TEST(WMAfile, HeaderWithUncountedObjectsIsNotSaved) {
  TagFolder folder;
  std::string bytes = MakeAsf({.content = std::array<std::u16string, 5>{u"T", u"", u"", u"", u""}});
  // The count at offset 24 is set to 2, fewer than the objects MakeAsf wrote, and the title then
  // reads empty.
  bytes.replace(24, 4, asftest::Le(2, 4));
  sim::WriteHostFile(folder.host("u.wma"), bytes);
  TWMAfile wma;
  EXPECT_TRUE(wma.ReadFromFile(TagFolder::win("u.wma")));
  EXPECT_EQ(wma.Title, u"");
  // The save is refused and the file keeps its bytes.
  EXPECT_FALSE(wma.SaveToFile(TagFolder::win("u.wma")));
  EXPECT_EQ(sim::ReadHostFile(folder.host("u.wma")), bytes);
}

TEST(WMAfile, TrackText) {
  // Surrounding spaces are trimmed and a minus sign is kept. Trailing letters, an empty text and a
  // value beyond int all give 0.
  const std::pair<const char*, int> cases[] = {{"7", 7}, {" 12 ", 12}, {"-3", -3}, {"7a", 0}, {"", 0},
                                               {"99999999999", 0}};
  TWMAfile wma;
  for (const auto& [text, track] : cases) {
    wma.SetTrack(text);
    EXPECT_EQ(wma.Track, track) << text;
  }
  std::string text;
  // GetTrackText gives an empty text for track 0, whereas a save writes "0" for it.
  wma.Track = 0;
  wma.GetTrackText(text);
  EXPECT_EQ(text, "");
  wma.Track = 5;
  wma.GetTrackText(text);
  EXPECT_EQ(text, "5");
}

}  // namespace
