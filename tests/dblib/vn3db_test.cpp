// Vn3Db loaded by dlopen, as its host loads it, against simulated players:
// each case runs in a child process of its own (Vn3DbLibrary.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "player/files/ZqUtil.h"
#include "player/device/DeviceProfile.h"
#include "tests/dblib/Vn3DbLibrary.h"
#include "tests/player/tags/AsfFixture.h"
#include "tests/player/tags/OggFixture.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

using vn3dbtest::Ending;
using vn3dbtest::InChild;
using vn3dbtest::Vn3DbLibrary;

// Every record is filled with this byte before a call, so any byte the library writes shows up as
// changed. A 16-bit field left alone reads kUntouched * 0x101, that is, both of its bytes
// unchanged.
constexpr unsigned char kUntouched = 0xEE;
// The song database's path below a player's root, written with the backslashes the library's paths
// use.
const char* const kSongDb = "MYMUSIC\\DB\\ZQ.GDD";

// The six texts of a metadata record, each up to its NUL or its whole width.
using MetaTexts = std::array<std::string, 6>;

// Each fixed-width field is cut at its first NUL, or taken to its full width when it has none. A
// field filled to the brim thus compares at full length instead of running into the next field.
MetaTexts TextsOf(const TTrackMetaData& meta) {
  const auto text = [](const char* field, std::size_t width) {
    return std::string(field, strnlen(field, width));
  };
  return {text(meta.Title, sizeof meta.Title), text(meta.Artist, sizeof meta.Artist),
          text(meta.Album, sizeof meta.Album), text(meta.Genre, sizeof meta.Genre),
          text(meta.Year, sizeof meta.Year),   text(meta.Track, sizeof meta.Track)};
}

// Each text is copied into its zero-filled field and cut at the field's width. A shorter text ends
// in a NUL from the zero fill, while a text as long as the field is left without one.
TTrackMetaData MetaOf(const MetaTexts& texts) {
  TTrackMetaData meta{};
  const auto put = [](char* field, std::size_t width, const std::string& text) {
    std::memcpy(field, text.data(), std::min(width, text.size()));
  };
  put(meta.Title, sizeof meta.Title, texts[0]);
  put(meta.Artist, sizeof meta.Artist, texts[1]);
  put(meta.Album, sizeof meta.Album, texts[2]);
  put(meta.Genre, sizeof meta.Genre, texts[3]);
  put(meta.Year, sizeof meta.Year, texts[4]);
  put(meta.Track, sizeof meta.Track, texts[5]);
  return meta;
}

// Works on any plain record or array of records, as sizeof covers the whole object.
template <class Record>
void FillUntouched(Record& record) {
  std::memset(&record, kUntouched, sizeof record);
}

// A tag value as mutagen read it, or "(none)".
std::string ValueOf(const std::map<std::string, std::string>& values, const std::string& key) {
  // A missing key reads "(none)", so an absent tag fails the comparison with a readable value
  // instead of passing for an empty text.
  const auto found = values.find(key);
  return found == values.end() ? "(none)" : found->second;
}

// An MP3's tags with only a title.
sim::TrackTags Titled(const std::string& title) {
  // The other tag values stay at their defaults.
  sim::TagValues values;
  values.title = title;
  return {values, std::nullopt};
}

// A file the databases take with the record's default texts, without tools.
std::string AddWav(sim::Machine& machine, char letter, const std::string& name) {
  // Returns the path the exports take. For example, letter 'D' and "a.wav" give
  // D:\MYMUSIC\ZQ\a.wav, while the host file lands under the machine's folder for D:.
  const std::string relative = "MYMUSIC\\ZQ\\" + name;
  std::filesystem::create_directories(machine.hostPath(letter, "MYMUSIC/ZQ"));
  sim::WriteHostFile(machine.hostPath(letter, relative), "RIFF\x04\0\0\0WAVE");
  return std::string(1, letter) + ":\\" + relative;
}

// The databases of the drive loaded (rebuilt from its files) and saved by a first host.
void LoadDatabases(char letter) {
  // Runs in a child process of its own, so the library attaches, builds and saves the databases,
  // and detaches before the test goes on. InitDb returns 1 on success.
  InChild([letter](Vn3DbLibrary& vn3) { EXPECT_EQ(vn3.InitDb(letter), 1); });
}

class Vn3Db : public ::testing::Test {
 protected:
  sim::Machine machine_;
};

// Players at E: and G:, a plain drive at H:, and a player's folders under the label OTHER at J:.
// Only E: and G: may be enumerated, in drive order.
TEST_F(Vn3Db, EnumeratesThePlayersIntoTheCallersRecords) {
  machine_.addPlayer('E', {.productId = 0x2222, .vendorId = 0x1111, .firmwareVersion = 0x0203,
                           .deviceId = "SERIAL0000E1"});
  machine_.addPlayer('G', {.firmwareVersion = 0x0105, .deviceId = "SERIAL0000G2", .dbDirLayer = 3});
  machine_.addDrive('H');
  machine_.addPlayer('J', {}, "OTHER");
  InChild([](Vn3DbLibrary& vn3) {
    std::array<TDeviceInfo, 4> records;
    FillUntouched(records);
    TDeviceInfo* cursor = records.data();
    // The export returns the number of records written and moves the caller's cursor just past the
    // last one, two records on here.
    ASSERT_EQ(vn3.EnumVn3Device(&cursor), 2);
    EXPECT_EQ(cursor, records.data() + 2);

    const TDeviceInfo& e = records[0];
    // The library leaves Reserved0 and Reserved2 unwritten. It fills Description with a single
    // space and gives the music folder a "?" in place of the drive letter.
    EXPECT_EQ(e.Reserved0[0], kUntouched);
    EXPECT_STREQ(e.Description, " ");
    EXPECT_STREQ(e.MusicFolder, "?:\\MyMusic\\Zq");
    EXPECT_STREQ(e.DisplayName, "Jukebox(E:)");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.SerialNumber), 12), "SERIAL0000E1");
    EXPECT_EQ(e.FirmwareVersion, 0x0203u);
    // Both firmware fields carry the same profile value, 0x0203 here.
    EXPECT_EQ(e.FirmwareVersion2, 0x0203u);
    EXPECT_EQ(e.Reserved1, 0u);
    EXPECT_EQ(e.VendorId, 0x1111);
    EXPECT_EQ(e.ProductId, 0x2222);
    EXPECT_EQ(e.DriveLetter, 'E');
    EXPECT_EQ(e.DriveIndex, 4);
    // The field holds the profile's database layer less one: G:'s layer of 3 reads as 2 below.
    EXPECT_EQ(e.DbDirLayerLess1, 1);
    EXPECT_EQ(e.Reserved2, kUntouched);

    const TDeviceInfo& g = records[1];
    EXPECT_STREQ(g.DisplayName, "Jukebox(G:)");
    EXPECT_EQ(g.DriveIndex, 6);
    EXPECT_EQ(g.FirmwareVersion2, 0x0105u);
    EXPECT_EQ(g.DbDirLayerLess1, 2);

    // The third and fourth records are checked byte by byte, so a write past the returned count
    // cannot go unseen.
    std::array<unsigned char, sizeof(TDeviceInfo) * 2> rest;
    std::memcpy(rest.data(), &records[2], rest.size());
    for (const unsigned char byte : rest) ASSERT_EQ(byte, kUntouched) << "written past the last record";

    // Both a null cursor and a null pointer to the cursor give 0.
    TDeviceInfo* none = nullptr;
    EXPECT_EQ(vn3.EnumVn3Device(&none), 0);
    EXPECT_EQ(vn3.EnumVn3Device(nullptr), 0);
  });
}

// This export returns 0 on success and -1 on failure. The lower-case 'e' still names E:.
TEST_F(Vn3Db, SerialNumberAndVendorOfAPlayer) {
  machine_.addPlayer('E', {.vendorId = 0x0C45, .deviceId = "ABCDEFGHIJKL"});
  machine_.addDrive('H');
  InChild([](Vn3DbLibrary& vn3) {
    TDeviceInfo info;
    FillUntouched(info);
    TDeviceInfo* target = &info;
    ASSERT_EQ(vn3.GetSerialNumber('e', &target), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.SerialNumber), 12), "ABCDEFGHIJKL");
    EXPECT_EQ(info.VendorId, 0x0C45);
    // Only the serial number and vendor are written; the product id and description keep the fill.
    EXPECT_EQ(info.ProductId, kUntouched * 0x101);
    EXPECT_EQ(info.Description[0], static_cast<char>(kUntouched));

    TDeviceInfo other;
    FillUntouched(other);
    target = &other;
    // H: is a plain drive, Q: does not exist, and '1' and NUL are not letters. None of them writes
    // into the record.
    for (const char drive : {'H', 'Q', '1', '\0'}) EXPECT_EQ(vn3.GetSerialNumber(drive, &target), -1) << drive;
    EXPECT_EQ(other.VendorId, kUntouched * 0x101);
    TDeviceInfo* none = nullptr;
    // Both a null target and a null pointer to the target fail.
    EXPECT_EQ(vn3.GetSerialNumber('E', &none), -1);
    EXPECT_EQ(vn3.GetSerialNumber('E', nullptr), -1);
  });
}

TEST_F(Vn3Db, APlayerStaysWhileConnected) {
  machine_.addPlayer('E');
  machine_.addDrive('H');
  // Existence is checked on each call rather than remembered from attach: once E: is unplugged it
  // reads -1.
  InChild([this](Vn3DbLibrary& vn3) {
    EXPECT_EQ(vn3.Vn3DevExist('E'), 1);
    EXPECT_EQ(vn3.Vn3DevExist('H'), -1);
    EXPECT_EQ(vn3.Vn3DevExist('Z'), -1);
    machine_.unplug('E');
    EXPECT_EQ(vn3.Vn3DevExist('E'), -1);
  });
}

// A drive that is no player (a plain disk, or a player's folders under
// another label): every export gives its failure value and writes nothing.
TEST_F(Vn3Db, DrivesWithoutAPlayerGiveTheFailureValues) {
  machine_.addDrive('D');
  machine_.addPlayer('J', {}, "OTHER");
  // A WAV sits at the same place on both drives, so only the drive decides the outcome.
  const std::vector<std::string> files = {AddWav(machine_, 'D', "a.wav"), AddWav(machine_, 'J', "a.wav")};
  InChild([&files](Vn3DbLibrary& vn3) {
    for (const std::string& file : files) {
      const char drive = file[0];
      TTrackMetaData meta;
      FillUntouched(meta);
      std::uint16_t pos = 77;
      // The failure value differs by export. InitDb, AddRec, GetMetaData, SetMetaData and DelRec
      // give 0, while RemoveMissedFileFromDB and SearchRec give -1.
      EXPECT_EQ(vn3.InitDb(drive), 0) << drive;
      EXPECT_EQ(vn3.RemoveMissedFileFromDB(drive), -1);
      EXPECT_EQ(vn3.AddRecByFileName(drive, file.c_str()), 0);
      EXPECT_EQ(vn3.SearchRecByFileName(drive, file.c_str(), &pos), -1);
      EXPECT_EQ(vn3.GetMetaDataByFileName(drive, file.c_str(), &meta), 0);
      EXPECT_EQ(vn3.SetMetaDataByFileName(drive, file.c_str(), &meta), 0);
      EXPECT_EQ(vn3.DelRecByFileName(drive, file.c_str()), 0);
      // The position and metadata keep their preset values, so a failing export wrote nothing
      // through its pointers.
      EXPECT_EQ(pos, 77);
      EXPECT_EQ(meta.Title[0], static_cast<char>(kUntouched));
    }
  });
  // No song database was created under the OTHER-labelled folders.
  EXPECT_FALSE(std::filesystem::exists(machine_.hostPath('J', kSongDb)));
}

TEST_F(Vn3Db, ForeignLettersAndNullPointersGiveTheFailureValues) {
  machine_.addPlayer('F');
  const std::string file = AddWav(machine_, 'F', "a.wav");
  InChild([&file](Vn3DbLibrary& vn3) {
    // '[' and '@' are the characters just after Z and just before A, so letter checks that are off
    // by one are caught.
    for (const char drive : {'1', '\0', '[', '@'}) {
      EXPECT_EQ(vn3.InitDb(drive), 0);
      EXPECT_EQ(vn3.AddRecByFileName(drive, file.c_str()), 0);
      EXPECT_EQ(vn3.Vn3DevExist(drive), -1);
    }
    std::uint16_t pos = 0;
    // A null file name or a null output pointer gives the export's usual failure value.
    EXPECT_EQ(vn3.AddRecByFileName('F', nullptr), 0);
    EXPECT_EQ(vn3.DelRecByFileName('F', nullptr), 0);
    EXPECT_EQ(vn3.SearchRecByFileName('F', nullptr, &pos), -1);
    EXPECT_EQ(vn3.SearchRecByFileName('F', file.c_str(), nullptr), -1);
    EXPECT_EQ(vn3.GetMetaDataByFileName('F', file.c_str(), nullptr), 0);
    EXPECT_EQ(vn3.SetMetaDataByFileName('F', file.c_str(), nullptr), 0);
    // The same file added through 'f' succeeds, so the failures above come from the bad letters
    // and null pointers and not from the file.
    EXPECT_EQ(vn3.AddRecByFileName('f', file.c_str()), 1) << "a lower-case letter names the drive";
  });
}

// A player without databases, and one whose song database is damaged: the
// first export rebuilds them from the files and saves them.
TEST_F(Vn3Db, ANotReadyDatabaseIsRebuiltAndSavedByTheFirstExport) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // Each round uses a fresh machine. The first has no database files at all; the second has its
  // song database overwritten with 600 bytes of 'x'.
  for (const bool damaged : {false, true}) {
    sim::Machine machine;
    machine.addPlayer('F');
    const std::string one = machine.addTrack('F', "MYMUSIC\\ZQ", "one.mp3", Titled("One"));
    const std::string two = machine.addTrack('F', "MYMUSIC\\ZQ\\Rock", "two.mp3", Titled("Two"));
    if (damaged) sim::WriteHostFile(machine.hostPath('F', kSongDb), std::string(600, 'x'));
    InChild([&](Vn3DbLibrary& vn3) {
      std::uint16_t pos = 99;
      // The search is the first call, so it alone must rebuild the databases. two.mp3, in the Rock
      // subfolder, lands at position 1 after one.mp3, and the round's flag is printed on failure.
      EXPECT_EQ(vn3.SearchRecByFileName('F', two.c_str(), &pos), 1) << damaged;
      EXPECT_EQ(pos, 1);
      EXPECT_EQ(vn3.InitDb('F'), 1);
    });
    // These checks run after the child has ended, so the five files must have been saved, not just
    // built in memory.
    for (const char* file : {"ZQ.GDD", "SONGS.LDD", "ARTIST.LDD", "MYCOL.LDD", "MyCol.lst"}) {
      EXPECT_TRUE(std::filesystem::exists(machine.hostPath('F', std::string("MYMUSIC\\DB\\") + file))) << file;
    }
    // A later host finds them ready and the same.
    InChild([&](Vn3DbLibrary& vn3) {
      TTrackMetaData meta{};
      EXPECT_EQ(vn3.GetMetaDataByFileName('F', one.c_str(), &meta), 1);
      EXPECT_EQ(TextsOf(meta)[0], "One");
      // The export returns the number of records left; both files still exist, so it returns 2.
      EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 2);
    });
  }
}

// Another program holds a player's song database: the player is not
// offered, and nothing is rebuilt or written under it.
TEST_F(Vn3Db, ADatabaseHeldByAnotherProcessIsLeftAlone) {
  machine_.addPlayer('E', {.deviceId = "SERIAL0000E1"});
  machine_.addPlayer('G', {.deviceId = "SERIAL0000G2"});
  // G: first gets a saved song database, so there is a file for this process to hold.
  LoadDatabases('G');
  const std::string file = AddWav(machine_, 'G', "a.wav");
  const std::string before = sim::ReadHostFile(machine_.hostPath('G', kSongDb));
  // The file is opened with no sharing, so the library's own open of G:'s song database conflicts
  // with it.
  const platform::File held = platform::File::open("G:\\MYMUSIC\\DB\\ZQ.GDD", platform::kAccessRead,
                                                   platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(held.isOpen());
  InChild([&file](Vn3DbLibrary& vn3) {
    std::array<TDeviceInfo, 2> records{};
    TDeviceInfo* cursor = records.data();
    // Only E: is enumerated; G: is a player but is left out while its database is held.
    EXPECT_EQ(vn3.EnumVn3Device(&cursor), 1);
    EXPECT_EQ(cursor, records.data() + 1);
    EXPECT_EQ(records[0].DriveLetter, 'E');
    EXPECT_EQ(vn3.InitDb('G'), 0);
    EXPECT_EQ(vn3.AddRecByFileName('G', file.c_str()), 0);
    EXPECT_EQ(vn3.RemoveMissedFileFromDB('G'), -1);
  });
  // The song database is compared byte for byte after the child ends, so nothing was written to
  // it.
  EXPECT_EQ(sim::ReadHostFile(machine_.hostPath('G', kSongDb)), before);
}

// Tracks copied onto a player whose databases are loaded: each is added from
// its tags, found, read back, and kept by a later host.
TEST_F(Vn3Db, AddsTaggedMp3WmaAndOggTracksAndReadsThemBack) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  REQUIRE_OGG_TOOLS();
  // With the year field flag set, the record keeps each track's year.
  machine_.addPlayer('F', {.flags = kProfileYearField});
  LoadDatabases('F');
  // TagValues takes the track number before the year, so "4" is the track and "1998" the year.
  std::vector<std::string> files = {
      machine_.addTrack('F', "MYMUSIC\\ZQ", "song.mp3",
                        {sim::TagValues{"Mp3 title", "Mp3 artist", "Mp3 album", "Rock", "4", "1998"},
                         std::nullopt})};
  using namespace asftest;
  // The content part carries only title and author. Album, genre, year and track come from WM/
  // descriptors.
  sim::WriteHostFile(
      machine_.hostPath('F', "MYMUSIC\\ZQ\\clip.wma"),
      MakeAsf({.content = std::array<std::u16string, 5>{u"Wma title", u"Wma artist", u"", u"", u""},
               .descriptors = std::vector<std::string>{StringDescriptor(u"WM/AlbumTitle", u"Wma album"),
                                                       StringDescriptor(u"WM/Genre", u"Pop"),
                                                       StringDescriptor(u"WM/Year", u"2004"),
                                                       StringDescriptor(u"WM/Track", u"9")}}));
  files.push_back("F:\\MYMUSIC\\ZQ\\clip.wma");
  oggtest::MakeOgg(machine_.hostPath('F', "MYMUSIC\\ZQ\\tune.ogg"),
                   {"TITLE=Ogg title", "ARTIST=Ogg artist", "ALBUM=Ogg album", "GENRE=Folk", "DATE=2010",
                    "TRACKNUMBER=12"});
  files.push_back("F:\\MYMUSIC\\ZQ\\tune.ogg");
  // The fields are in MetaTexts order: title, artist, album, genre, year, track. Track numbers
  // read as two digits, so 4 becomes "04" and 9 becomes "09".
  const std::vector<MetaTexts> expected = {{"Mp3 title", "Mp3 artist", "Mp3 album", "Rock", "1998", "04"},
                                           {"Wma title", "Wma artist", "Wma album", "Pop", "2004", "09"},
                                           {"Ogg title", "Ogg artist", "Ogg album", "Folk", "2010", "12"}};
  const auto checkAll = [&](Vn3DbLibrary& vn3) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::uint16_t pos = 99;
      EXPECT_EQ(vn3.SearchRecByFileName('F', files[i].c_str(), &pos), 1) << files[i];
      // Records take positions in the order added, file i at position i.
      EXPECT_EQ(pos, i);
      TTrackMetaData meta;
      FillUntouched(meta);
      ASSERT_EQ(vn3.GetMetaDataByFileName('F', files[i].c_str(), &meta), 1);
      EXPECT_EQ(TextsOf(meta), expected[i]) << files[i];
    }
  };
  InChild([&](Vn3DbLibrary& vn3) {
    for (const std::string& file : files) EXPECT_EQ(vn3.AddRecByFileName('F', file.c_str()), 1) << file;
    checkAll(vn3);
    // Adding the same file again still returns 1 but adds no second record, as the count of 3 in
    // the next host shows.
    EXPECT_EQ(vn3.AddRecByFileName('F', files[0].c_str()), 1) << "a file keeps its one record";
    // A path with no file fails the add, and the search then gives 0 (not found), not -1
    // (failure).
    EXPECT_EQ(vn3.AddRecByFileName('F', "F:\\MYMUSIC\\ZQ\\missing.mp3"), 0);
    std::uint16_t pos = 0;
    EXPECT_EQ(vn3.SearchRecByFileName('F', "F:\\MYMUSIC\\ZQ\\missing.mp3", &pos), 0);
  });
  // A second host finds all three records, so the adds were saved.
  InChild([&](Vn3DbLibrary& vn3) {
    checkAll(vn3);
    EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 3);
  });
}

// New texts go into each file's tags (its other tags kept) and its song
// record, normalised as records are; the lists take the record anew.
TEST_F(Vn3Db, SetsTheTextsOfMp3WmaAndOggTracks) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  REQUIRE_OGG_TOOLS();
  // The profile declares all three formats as playable.
  machine_.addPlayer('F', {.formatFlags = kFormatMp3 | kFormatWma | kFormatOgg, .flags = kProfileYearField});
  const std::string mp3Host = machine_.hostPath('F', "MYMUSIC\\ZQ\\song.mp3");
  std::filesystem::create_directories(machine_.hostPath('F', "MYMUSIC\\ZQ"));
  tagtest::MakeMp3(mp3Host);
  // The comment and composer frames are texts the editor never sets, and they are checked as kept
  // at the end.
  tagtest::TagWithMutagen(mp3Host, 3, true,
                          {"TIT2(encoding=3, text='Old title')", "TPE1(encoding=3, text='Old artist')",
                           "COMM(encoding=3, lang='eng', desc='', text='keep me')",
                           "TCOM(encoding=3, text='Composer')"});
  using namespace asftest;
  const std::string wmaHost = machine_.hostPath('F', "MYMUSIC\\ZQ\\clip.wma");
  sim::WriteHostFile(wmaHost, MakeAsf({.content = std::array<std::u16string, 5>{u"Old", u"Old", u"", u"", u""},
                                           .descriptors = std::vector<std::string>{
                                               StringDescriptor(u"WM/Composer", u"Composer")}}));
  const std::string oggHost = machine_.hostPath('F', "MYMUSIC\\ZQ\\tune.ogg");
  // Other comments and system fields beyond the editor's buffer survive.
  const std::vector<std::string> oggKept = {"COMMENT=keep me", "LYRICS=" + std::string(3000, 'l'),
                                            "DESCRIPTION=" + std::string(3000, 'd'),
                                            "ORGANIZATION=" + std::string(2000, 'o')};
  std::vector<std::string> oggComments = {"TITLE=Old"};
  oggComments.insert(oggComments.end(), oggKept.begin(), oggKept.end());
  oggtest::MakeOgg(oggHost, oggComments);
  // A 22000-byte picture is added. Its base64 comment must be the last comment and longer than
  // 29000 characters.
  oggtest::AddPictureWithMutagen(oggHost, 22000);
  const std::string picture = oggtest::MutagenComments(oggHost).back();
  ASSERT_EQ(picture.rfind("METADATA_BLOCK_PICTURE=", 0), 0u);
  ASSERT_GT(picture.size(), 29000u);
  const std::vector<std::string> files = {"F:\\MYMUSIC\\ZQ\\song.mp3", "F:\\MYMUSIC\\ZQ\\clip.wma",
                                          "F:\\MYMUSIC\\ZQ\\tune.ogg"};
  // A 64-character title. The readback expects it whole, while the ID3v1 copy of it is cut to 30
  // characters.
  const std::string title = std::string(60, 't') + "tail";
  // Records are normalised on the way in: the empty album becomes "Unknown album" and track "7"
  // becomes "07".
  const MetaTexts expected = {title, "New artist", "Unknown album", "Jazz", "2024", "07"};
  const auto readBack = [&](Vn3DbLibrary& vn3) {
    for (const std::string& file : files) {
      TTrackMetaData meta;
      FillUntouched(meta);
      ASSERT_EQ(vn3.GetMetaDataByFileName('F', file.c_str(), &meta), 1) << file;
      EXPECT_EQ(TextsOf(meta), expected) << file;
      EXPECT_EQ(meta.Artist[0], 'N') << "a title that fills its field has no NUL";
    }
  };
  InChild([&](Vn3DbLibrary& vn3) {
    const TTrackMetaData meta = MetaOf({title, "New artist", "", "Jazz", "2024", "7"});
    for (const std::string& file : files) EXPECT_EQ(vn3.SetMetaDataByFileName('F', file.c_str(), &meta), 1);
    readBack(vn3);
    // The WAV is made inside the child after the sets, so it has no record and its set returns 0.
    const std::string unknown = AddWav(machine_, 'F', "a.wav");
    EXPECT_EQ(vn3.SetMetaDataByFileName('F', unknown.c_str(), &meta), 0);
  });
  InChild([&](Vn3DbLibrary& vn3) {
    // A new host's InitDb succeeds and the readback is unchanged, so the records and lists were
    // saved consistently.
    EXPECT_EQ(vn3.InitDb('F'), 1) << "the lists still agree with the records";
    readBack(vn3);
  });

  // The files' tags are read with mutagen once both children are done.
  const auto mp3 = tagtest::ReadWithMutagen(mp3Host);
  EXPECT_EQ(ValueOf(mp3, "TIT2"), title);
  EXPECT_EQ(ValueOf(mp3, "TPE1"), "New artist");
  EXPECT_EQ(ValueOf(mp3, "COMM::eng"), "keep me");
  EXPECT_EQ(ValueOf(mp3, "TCOM"), "Composer");
  // The ID3v1 tag is rewritten as well: the artist in full, the title cut to its 30 characters.
  EXPECT_EQ(ValueOf(mp3, "v1.TPE1"), "New artist");
  EXPECT_EQ(ValueOf(mp3, "v1.TIT2"), title.substr(0, 30));
  const auto wma = asftest::ReadWithMutagen(wmaHost);
  EXPECT_EQ(ValueOf(wma, "Title"), title);
  EXPECT_EQ(ValueOf(wma, "Author"), "New artist");
  EXPECT_EQ(ValueOf(wma, "WM/GENRE"), "Jazz");
  EXPECT_EQ(ValueOf(wma, "WM/Composer"), "Composer");
  // Each expected comment only has to appear somewhere, so the order is not checked. The large
  // picture and the kept comments must come back unchanged.
  const std::vector<std::string> ogg = oggtest::MutagenComments(oggHost);
  std::vector<std::string> expectedOgg = {"TITLE=" + title, "ARTIST=New artist", "GENRE=Jazz", picture};
  expectedOgg.insert(expectedOgg.end(), oggKept.begin(), oggKept.end());
  for (const std::string& comment : expectedOgg) {
    EXPECT_NE(std::find(ogg.begin(), ogg.end(), comment), ogg.end()) << comment.substr(0, 40);
  }
}

TEST_F(Vn3Db, DeletesTheRecordOfAFileOnly) {
  machine_.addPlayer('F');
  const std::string a = AddWav(machine_, 'F', "a.wav");
  const std::string b = AddWav(machine_, 'F', "b.wav");
  InChild([&](Vn3DbLibrary& vn3) {
    // a and b are added in that order, so b starts at position 1.
    ASSERT_EQ(vn3.AddRecByFileName('F', a.c_str()), 1);
    ASSERT_EQ(vn3.AddRecByFileName('F', b.c_str()), 1);
    EXPECT_EQ(vn3.DelRecByFileName('F', a.c_str()), 1);
    std::uint16_t pos = 99;
    EXPECT_EQ(vn3.SearchRecByFileName('F', a.c_str(), &pos), 0);
    EXPECT_EQ(vn3.SearchRecByFileName('F', b.c_str(), &pos), 1);
    // Deleting a moves b up to position 0.
    EXPECT_EQ(pos, 0);

    const std::string saved = sim::ReadHostFile(machine_.hostPath('F', kSongDb));
    // A second delete of a, or a delete of a file never added, returns 0 and leaves the saved
    // bytes as they were.
    EXPECT_EQ(vn3.DelRecByFileName('F', a.c_str()), 0);
    EXPECT_EQ(vn3.DelRecByFileName('F', "F:\\MYMUSIC\\ZQ\\never.wav"), 0);
    EXPECT_EQ(sim::ReadHostFile(machine_.hostPath('F', kSongDb)), saved) << "nothing is saved";
    // Only b's record remains.
    EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 1);
  });
}

TEST_F(Vn3Db, DeletingFromAnEmptyDatabaseFailsAndSavesNothing) {
  machine_.addPlayer('F');
  // A fresh .bak of the song database is taken as the sign of a save, so it is removed before the
  // delete.
  const std::string backup = machine_.hostPath('F', std::string(kSongDb) + ".bak");
  InChild([&](Vn3DbLibrary& vn3) {
    ASSERT_EQ(vn3.InitDb('F'), 1);
    // The WAV is made after InitDb, so the database is empty when the delete runs.
    const std::string a = AddWav(machine_, 'F', "a.wav");
    std::filesystem::remove(backup);
    EXPECT_EQ(vn3.DelRecByFileName('F', a.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(backup)) << "nothing is saved";
  });
}

TEST_F(Vn3Db, RemovesTheRecordsOfFilesThatAreGone) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  machine_.addPlayer('F');
  std::vector<std::string> files;
  // The three names include one with spaces. InitDb builds the records from the tracks in Rock.
  for (const char* name : {"one.mp3", "A Long Track Name.mp3", "three.mp3"}) {
    files.push_back(machine_.addTrack('F', "MYMUSIC\\ZQ\\Rock", name, Titled(name)));
  }
  InChild([&](Vn3DbLibrary& vn3) {
    ASSERT_EQ(vn3.InitDb('F'), 1);
    std::filesystem::remove(machine_.hostPath('F', "MYMUSIC\\ZQ\\Rock\\one.mp3"));
    std::filesystem::remove(machine_.hostPath('F', "MYMUSIC\\ZQ\\Rock\\A Long Track Name.mp3"));
    // Two of the three files are removed, so one record remains and the export returns 1.
    EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 1);
    std::uint16_t pos = 99;
    EXPECT_EQ(vn3.SearchRecByFileName('F', files[2].c_str(), &pos), 1);
    // three.mp3 moves up to position 0.
    EXPECT_EQ(pos, 0);
  });
  // A later host also counts 1, so the removal was saved.
  InChild([](Vn3DbLibrary& vn3) { EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 1) << "saved"; });
}

// Hosts call from several threads; the exports run one at a time.
TEST_F(Vn3Db, ExportsFromSeveralThreadsRunOneAtATime) {
  machine_.addPlayer('F');
  std::vector<std::string> files;
  // Twenty-four WAV files, numbered t0 to t23.
  for (int i = 0; i < 24; ++i) files.push_back(AddWav(machine_, 'F', "t" + std::to_string(i) + ".wav"));
  InChild([&files](Vn3DbLibrary& vn3) {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
      threads.emplace_back([&vn3, &files, t] {
        // Thread t takes files t, t+4, up to t+20, six files each. The four threads together cover
        // all 24 with no overlap.
        for (std::size_t i = t; i < files.size(); i += 4) {
          EXPECT_EQ(vn3.AddRecByFileName('F', files[i].c_str()), 1);
          std::uint16_t pos = 0;
          EXPECT_EQ(vn3.SearchRecByFileName('F', files[i].c_str(), &pos), 1);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    // After every thread has joined, all 24 records exist once each.
    EXPECT_EQ(vn3.RemoveMissedFileFromDB('F'), 24);
  });
}

// Unloading detaches (the databases are let go), loading again attaches
// afresh; a host may also leave with the library loaded.
TEST_F(Vn3Db, UnloadingDetachesAndLoadingAgainAttaches) {
  machine_.addPlayer('F');
  InChild([](Vn3DbLibrary& vn3) {
    ASSERT_EQ(vn3.InitDb('F'), 1);
    // After InitDb the library keeps the song database open.
    EXPECT_TRUE(IsFileInUse("F:\\MYMUSIC\\DB\\ZQ.GDD"));
    vn3.Unload();
    // Unloading detaches the library and lets go of the file. Loading again must bind every export
    // before use.
    EXPECT_FALSE(IsFileInUse("F:\\MYMUSIC\\DB\\ZQ.GDD"));
    vn3.Load();
    ASSERT_TRUE(vn3.Ready());
    EXPECT_EQ(vn3.InitDb('F'), 1);
    EXPECT_TRUE(IsFileInUse("F:\\MYMUSIC\\DB\\ZQ.GDD"));
  });
  // This child exits with the library still loaded and must still end with status 0.
  InChild([](Vn3DbLibrary& vn3) { EXPECT_EQ(vn3.InitDb('F'), 1); }, Ending::kExitLoaded);
}

}  // namespace
