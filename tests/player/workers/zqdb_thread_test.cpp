// The database rebuild worker over a simulated player, with a capturing
// window: which files it takes by the format flags, the recordings and their
// collections, the song limit, and exactly one end message on every ending.
#include "player/workers/ZqdbThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "player/device/ZqDevManager.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;

// Folder and 8.3 name of each record, in record order.
std::vector<std::string> Files(TZqDbM& dbm) {
  // Record order is the order the worker added them, since the records are read by index.
  const TZqGDb& songs = *dbm.GetSongDb();
  std::vector<std::string> files;
  for (int i = 0; i < songs.GetRecordCount(); ++i) {
    files.push_back(std::string(songs.FieldText(kGdbFolder, i)) +
                    std::string(songs.FieldText(kGdbFileName, i)));
  }
  return files;
}

// The record numbers of a group, in ascending order.
std::vector<int> Ids(TZqDbM& dbm, TListKind kind, int groupIndex) {
  std::vector<int> ids;
  // A missing group gives an empty list. The ids are sorted, so the tests do not depend on the
  // order inside a group.
  const TIdGroup* group = dbm.GetList(kind)->GetGroup(groupIndex);
  for (int i = 0; group != nullptr && i < group->GetIdCount(); ++i) ids.push_back(group->GetId(i));
  std::sort(ids.begin(), ids.end());
  return ids;
}

class ZqdbThreadTest : public ::testing::Test {
 protected:
  void addPlayer(const sim::ProfileOptions& profile = {}) { machine_.addPlayer('F', profile); }

  // A file of a few bytes that carries no tag, below the player's root.
  void put(const std::string& relativePath) const {
    const std::string path = platform::toHostPath("F:\\" + relativePath).value();
    fs::create_directories(fs::path(path).parent_path());
    // The files have content but no tag, so titles and albums come from defaults or from the path.
    sim::WriteHostFile(path, "not a tag");
  }

  // Runs a worker on the slot to its end and frees it; every message the
  // window got.
  static std::vector<platform::Message> Rebuild(std::unique_ptr<TZqDev>* slot) {
    sim::MessageCapture window;
    // No Resume is called here: the worker runs from Create, and the window collects until its end
    // message.
    auto worker = TZqdbThread::Create(slot, window.handle());
    std::vector<platform::Message> messages = window.until(
        [](const platform::Message& m) { return m.msg == WM_DBTHREAD_DONE; });
    // The worker is freed before the drain, so a second message sent during teardown makes
    // EndedOnce fail.
    worker.reset();
    for (const platform::Message& m : window.drain()) messages.push_back(m);
    return messages;
  }

  static bool EndedOnce(const std::vector<platform::Message>& messages) {
    return messages.size() == 1 && messages[0].msg == WM_DBTHREAD_DONE &&
           messages[0].wParam == 0 && messages[0].lParam == 0;
  }

  sim::Machine machine_;
};

TEST_F(ZqdbThreadTest, TakesTheMusicOfTheProfilesFormatsIntoEveryList) {
  const struct {
    std::uint8_t formatFlags;
    std::vector<std::string> files;
  } rows[] = {
      // 0 is the default, 6: MP3 then WMA.
      {0, {"\\ZQ\\a.MP3", "\\ZQ\\sub\\e.MP3", "\\ZQ\\c.WMA"}},
      {1, {"\\ZQ\\b.MP2"}},
      {15, {"\\ZQ\\a.MP3", "\\ZQ\\sub\\e.MP3", "\\ZQ\\b.MP2", "\\ZQ\\c.WMA", "\\ZQ\\d.OGG"}},
  };
  for (const auto& row : rows) {
    // Each row adds the player again with its own flags and puts the same files. The expected
    // lists put MP3 before MP2, WMA and OGG, so records follow format order, not name order. e.mp3
    // one folder down is taken; f.mp3 two folders down is not.
    addPlayer({.formatFlags = row.formatFlags});
    for (const char* name : {"a.mp3", "b.mp2", "c.wma", "d.ogg", "sub\\e.mp3", "sub\\deep\\f.mp3"}) {
      put(std::string("MYMUSIC\\ZQ\\") + name);
    }
    {
      // The inner scope destroys this manager before the next one loads what SaveAll wrote.
      TZqdev_manager manager;
      TZqDbM& dbm = *manager.GetDbM(0);
      EXPECT_TRUE(EndedOnce(Rebuild(manager.GetDeviceSlot(0))));
      // What the previous row saved is gone.
      EXPECT_EQ(Files(dbm), row.files) << int(row.formatFlags);
      const int count = static_cast<int>(row.files.size());
      // Every untagged song goes into each of these five lists; MyCol and Dvr stay empty because
      // nothing lies under FM, REC or DVR.
      for (TListKind kind : {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum,
                             TListKind::kGenre, TListKind::kYear}) {
        EXPECT_EQ(dbm.GetList(kind)->GetIdCount(), count) << int(kind);
      }
      EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetIdCount(), 0);
      EXPECT_EQ(dbm.GetList(TListKind::kDvr)->GetIdCount(), 0);
      dbm.SaveAll();
    }
    TZqdev_manager again;
    EXPECT_TRUE(again.GetDbM(0)->IsReady()) << "the saved databases agree";
  }
}

TEST_F(ZqdbThreadTest, RecordingsGoIntoTheirCollectionsAndTheDvrList) {
  addPlayer();
  // FM and REC files become collection members and DVR files go to the DVR list; memo.wma in DVR
  // is not taken.
  for (const char* name : {"ZQ\\song.mp3", "FM\\Radio Show.mp3", "FM\\Morning\\NEWS.MP3",
                           "REC\\line.mp3", "DVR\\memo.mp3", "DVR\\memo.wma"}) {
    put(std::string("MYMUSIC\\") + name);
  }
  TZqdev_manager manager;
  TZqDbM& dbm = *manager.GetDbM(0);
  EXPECT_TRUE(EndedOnce(Rebuild(manager.GetDeviceSlot(0))));
  ASSERT_EQ(Files(dbm), (std::vector<std::string>{"\\ZQ\\song.MP3", "\\FM\\RADIOS~1.MP3",
                                                  "\\FM\\Morning\\NEWS.MP3", "\\REC\\line.MP3",
                                                  "\\DVR\\memo.MP3"}));
  const TZqGDb& songs = *dbm.GetSongDb();
  const std::vector<std::pair<std::string, std::string>> titlesAndAlbums = {
      {"No title", "Unknown album"},
      {"Radio Show.mp3", "\\"},
      {"NEWS.MP3", "\\Morning\\"},
      {"line.mp3", "\\"},
      {"memo.mp3", "\\"},
  };
  for (int i = 0; i < songs.GetRecordCount(); ++i) {
    EXPECT_EQ(std::make_pair(std::string(songs.FieldText(kGdbTitle, i)),
                             std::string(songs.FieldText(kGdbAlbum, i))),
              titlesAndAlbums[i]);
  }
  EXPECT_EQ(Ids(dbm, TListKind::kSongs, 0), std::vector<int>{0});
  // Records 1 and 2 are the FM ones, 3 is REC and 4 is DVR; the songs group holds only the ZQ
  // song, record 0.
  EXPECT_EQ(Ids(dbm, TListKind::kMyCol, TZqDbM::GetFmCollectionIndex()), (std::vector<int>{1, 2}));
  EXPECT_EQ(Ids(dbm, TListKind::kMyCol, TZqDbM::GetRecCollectionIndex()), std::vector<int>{3});
  EXPECT_EQ(Ids(dbm, TListKind::kDvr, 0), std::vector<int>{4});
}

TEST_F(ZqdbThreadTest, ATaggedRecordingKeepsItsTagsAndALongNameIsCutOnACharacter) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  machine_.setCodePage(932);
  addPlayer();
  machine_.addTrack('F', "MYMUSIC\\FM", "tagged.mp3",
                    {sim::TagValues{"Evening", "Host", "Talk", "", "", ""}, std::nullopt});
  // 1 + 35 x 2 bytes: the 64th byte would split a character.
  std::string longName = "a";
  // 1 + 31 x 2 = 63 bytes is the last whole character under 64, so the expected title is the first
  // 63 bytes.
  for (int i = 0; i < 35; ++i) longName += "\x82\xA0";
  put("MYMUSIC\\FM\\" + longName + ".mp3");
  TZqdev_manager manager;
  TZqDbM& dbm = *manager.GetDbM(0);
  EXPECT_TRUE(EndedOnce(Rebuild(manager.GetDeviceSlot(0))));
  const TZqGDb& songs = *dbm.GetSongDb();
  ASSERT_EQ(songs.GetRecordCount(), 2);
  EXPECT_EQ(songs.FieldText(kGdbTitle, 0), longName.substr(0, 63));
  // The tagged recording keeps its tag title and album instead of the name-based ones; both
  // records belong to the FM collection.
  EXPECT_EQ(songs.FieldText(kGdbTitle, 1), "Evening");
  EXPECT_EQ(songs.FieldText(kGdbAlbum, 1), "Talk");
  EXPECT_EQ(Ids(dbm, TListKind::kMyCol, TZqDbM::GetFmCollectionIndex()), (std::vector<int>{0, 1}));
}

TEST_F(ZqdbThreadTest, TheSongLimitStopsEachLoopAndTheNextOneStarts) {
  addPlayer({.songLimit = 3});
  // With a limit of 3 the ZQ folder gives a and b, then d; the FM folder then finds no room, so
  // r.mp3 is not taken and MyCol stays empty.
  for (const char* name : {"ZQ\\a.mp3", "ZQ\\b.mp3", "ZQ\\d.wma", "ZQ\\e.wma", "FM\\r.mp3"}) {
    put(std::string("MYMUSIC\\") + name);
  }
  TZqdev_manager manager;
  TZqDbM& dbm = *manager.GetDbM(0);
  EXPECT_TRUE(EndedOnce(Rebuild(manager.GetDeviceSlot(0))));
  EXPECT_EQ(Files(dbm), (std::vector<std::string>{"\\ZQ\\a.MP3", "\\ZQ\\b.MP3", "\\ZQ\\d.WMA"}));
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetIdCount(), 3);
  EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetIdCount(), 0);
}

TEST_F(ZqdbThreadTest, EveryEndingPostsOnceUnlessTheHandleIsMinusOne) {
  addPlayer();
  put("MYMUSIC\\ZQ\\a.mp3");
  TZqdev_manager manager;
  // Slot 24 names no drive and stays empty.
  EXPECT_TRUE(EndedOnce(Rebuild(manager.GetSlot(24))));
  EXPECT_TRUE(EndedOnce(Rebuild(nullptr)));
  {
    sim::MessageCapture window;
    auto worker = TZqdbThread::Create(manager.GetDeviceSlot(0), window.handle());
    // A stop requested right after Create still gives one end message, and nothing follows it
    // after teardown.
    worker->Terminate();
    EXPECT_TRUE(EndedOnce(window.until(
        [](const platform::Message& m) { return m.msg == WM_DBTHREAD_DONE; })));
    worker.reset();
    EXPECT_TRUE(window.drain().empty());
  }
  {
    sim::MessageCapture window;
    // kNoWindow: the worker rebuilds, as the a.MP3 record shows, but posts nothing.
    TZqdbThread::Create(manager.GetDeviceSlot(0), platform::kNoWindow)->WaitFor();
    EXPECT_TRUE(window.drain().empty());
    EXPECT_EQ(Files(*manager.GetDbM(0)), std::vector<std::string>{"\\ZQ\\a.MP3"});
  }
  // Even after the device's database is dropped, a rebuild still ends with exactly one message.
  manager.GetDevice(0)->GetDbMField().reset();
  EXPECT_TRUE(EndedOnce(Rebuild(manager.GetDeviceSlot(0))));
}

}  // namespace
