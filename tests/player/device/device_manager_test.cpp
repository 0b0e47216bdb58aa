/*
 * Checks TZqdev_manager, which finds players among drive slots C: to Z: by volume label and gives
 * each one a TZqDev with its song, contact and event stores, folders, demo pictures and game
 * sounds. The tests also cover the device methods for start-up pictures, target paths, duplicate
 * names and folder-relative paths. The manager reads the global ZqDevSettings, so the fixture
 * resets them before each test. A manager already lists its players right after construction, with
 * no call to ScanDrives. Later scans keep the same TZqDev for a drive; unplugging and replugging
 * keeps its databases, while a new serial on the same letter gives fresh, closed ones.
 */
#include "player/device/ZqDevManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Bmp.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "player/pc/RegistrySettings.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

// The attributes expected on the DB, music and play-list folders; the other player folders are
// only directory and read-only.
constexpr std::uint32_t kHiddenFolder =
    platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrHidden;

class DeviceManager : public ::testing::Test {
 protected:
  // ZqDevSettings is global and tests change its label and picture fields, so it is cleared to
  // keep one test from leaking into the next.
  void SetUp() override { ZqDevSettings = {}; }
  sim::Machine machine_;
};

TEST_F(DeviceManager, RecognitionByLabelAndProfile) {
  const struct {
    std::string label;
    std::string settingLabel;
    bool playerDrive;
  } rows[] = {
      {"VUDI DOR", "", true},
      {"VUDI DOR \x7F", "", true},
      {"VUDI DOR ", "", false},
      {"vudi dor", "", false},
      {"vudi dor", "vudi dor", true},
      {"VUDI DOR", "MY PLAYER", false},
      {"MY PLAYER", "MY PLAYER", true},
      {"DATA", "", false},
  };
  for (const auto& row : rows) {
    machine_.addPlayer('F', {}, row.label);
    ZqDevSettings.deviceVolumeLabel = row.settingLabel;
    // Each row builds a new manager, so recognition depends only on that row's label and setting.
    TZqdev_manager manager;
    EXPECT_EQ(manager.ScanDrives(), row.playerDrive ? 1 : 0) << row.label;
    EXPECT_EQ(manager.GetPlayerDriveCount(), row.playerDrive ? 1 : 0) << row.label;
    TZqDev* device = manager.GetDevice(0);
    EXPECT_EQ(device != nullptr, row.playerDrive) << row.label;
    // Slot 'F' - 'C' = 3; its root reads upper case "F:\" only when the drive was taken as a
    // player, and "f:\" otherwise.
    EXPECT_EQ((*manager.GetSlot('F' - 'C'))->GetRoot(), row.playerDrive ? "F:\\" : "f:\\");
  }
}

TEST_F(DeviceManager, RegistryLabelReachesTheSettings) {
  // Writes a registry file in the machine folder for LoadRegistrySettings; LoadZqDevSettings then
  // copies the label and the picture switch into ZqDevSettings.
  std::ofstream(machine_.dir() + "/registry.reg", std::ios::binary | std::ios::trunc)
      << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavro Technology Corp.\\Corvane]\r\n"
         "\"Device Volume Label\"=\"MY PLAYER\"\r\n\"Use External Bimap\"=dword:00000101\r\n\r\n";
  LoadRegistrySettings();
  LoadZqDevSettings(RegistrySettings);
  EXPECT_EQ(ZqDevSettings.deviceVolumeLabel, "MY PLAYER");
  // The stored dword 0x101 reads back as 1.
  EXPECT_EQ(ZqDevSettings.useExternalPictures, 1);
  // F: keeps the default label, which no longer matches, so only G: counts and becomes player 0.
  machine_.addPlayer('F');
  machine_.addPlayer('G', {}, "MY PLAYER");
  TZqdev_manager manager;
  ASSERT_EQ(manager.GetPlayerCount(), 1);
  EXPECT_EQ(manager.GetDevice(0)->GetRoot(), "G:\\");
}

TEST_F(DeviceManager, NoPlayerGivesNothing) {
  // A plain drive with no player: every per-index getter returns null and the info list is empty.
  machine_.addDrive('E');
  TZqdev_manager manager;
  EXPECT_EQ(manager.ScanDrives(), 0);
  EXPECT_EQ(manager.GetDevice(0), nullptr);
  EXPECT_EQ(manager.GetDeviceSlot(0), nullptr);
  EXPECT_EQ(manager.GetDbM(0), nullptr);
  EXPECT_EQ(manager.GetVCardDBM(0), nullptr);
  EXPECT_EQ(manager.GetVCalendarDBM(0), nullptr);
  EXPECT_TRUE(manager.GetDeviceInfo().empty());
}

TEST_F(DeviceManager, SlotsAreDrivesCToZAndTheLastTwoStayEmpty) {
  TZqdev_manager manager;
  // GetSlot returns a pointer to the slot's holder; the slots in use hold drives whose lower-case
  // roots start at c: for index 0.
  for (int i = 0; i < TZqdev_manager::kDriveSlotCount; ++i) {
    ASSERT_NE(manager.GetSlot(i), nullptr);
    ASSERT_TRUE(*manager.GetSlot(i)) << i;
    EXPECT_EQ((*manager.GetSlot(i))->GetRoot(), std::string(1, static_cast<char>('c' + i)) + ":\\");
  }
  // Slots 24 and 25 exist but hold no drive, while 26 and -1 are outside the range and give a null
  // pointer.
  EXPECT_FALSE(*manager.GetSlot(24));
  EXPECT_FALSE(*manager.GetSlot(25));
  EXPECT_EQ(manager.GetSlot(26), nullptr);
  EXPECT_EQ(manager.GetSlot(-1), nullptr);
}

TEST_F(DeviceManager, TwoPlayersInSlotOrder) {
  sim::ProfileOptions second;
  second.firmwareVersion = 0x0203;
  // H: is added before F:, yet F: becomes player 0, because players are numbered in slot order,
  // not in the order they were added.
  machine_.addPlayer('H', second);
  machine_.addPlayer('F');
  TZqdev_manager manager;
  EXPECT_EQ(manager.GetPlayerCount(), 2);
  ASSERT_NE(manager.GetDevice(1), nullptr);
  EXPECT_EQ(manager.GetDevice(0)->GetPlayerRoot(), "F:\\");
  EXPECT_EQ(manager.GetDevice(1)->GetPlayerRoot(), "H:\\");
  EXPECT_EQ(manager.GetDevice(2), nullptr);
  EXPECT_EQ(manager.GetDevice(26), nullptr);
  // Device indices count players, whereas slot indices count from C: ('H' - 'C' = 5).
  EXPECT_EQ(manager.GetDeviceSlot(1), manager.GetSlot('H' - 'C'));
  EXPECT_EQ(manager.GetDbM(1), manager.GetDevice(1)->GetDbM());
  EXPECT_EQ(manager.GetDbM(1)->GetDbFolder(), "H:\\MYMUSIC\\DB\\");
  EXPECT_EQ(manager.GetDbM(1)->GetMusicFolder(), "H:\\MYMUSIC\\");
  ASSERT_NE(manager.GetVCardDBM(1), nullptr);
  ASSERT_NE(manager.GetVCalendarDBM(1), nullptr);
  ASSERT_EQ(manager.GetDeviceInfo().size(), 2u);
  // driveIndex counts from A:, so F: is 5 and H: is 7, unlike slot numbers, which count from C:.
  EXPECT_EQ(manager.GetDeviceInfo()[0].driveIndex, 'F' - 'A');
  EXPECT_EQ(manager.GetDeviceInfo()[1].driveIndex, 'H' - 'A');
  // The profile's firmware version 0x0203 shows up in both version fields.
  EXPECT_EQ(manager.GetDeviceInfo()[1].firmwareVersion1, 0x0203u);
  EXPECT_EQ(manager.GetDeviceInfo()[1].firmwareVersion2, 0x0203u);
}

TEST_F(DeviceManager, StoresTakeTheProfileLimits) {
  sim::ProfileOptions options;
  options.contactLimit = 12;
  options.eventLimit = 34;
  options.songLimit = 56;
  // The profile limits reach the stores: 12 contacts, 34 events and 56 songs.
  machine_.addPlayer('F', options);
  TZqdev_manager manager;
  EXPECT_EQ(manager.GetVCardDBM(0)->MaxCount(), 12);
  EXPECT_EQ(manager.GetVCalendarDBM(0)->MaxCount(), 34);
  EXPECT_EQ(manager.GetDbM(0)->GetSongLimit(), 56);
}

TEST_F(DeviceManager, UnplugAndReplugKeepTheDatabases) {
  machine_.addPlayer('F');
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  const TZqDbM* dbm = device->GetDbM();
  EXPECT_TRUE(device->IsConnected());

  // Unplugging is seen at once through IsConnected and IsChanged; only a scan that finds no player
  // marks the device as disconnected.
  machine_.unplug('F');
  EXPECT_FALSE(device->IsConnected());
  EXPECT_TRUE(device->IsChanged());
  EXPECT_FALSE(device->CheckConnected());
  EXPECT_EQ(manager.ScanDrives(), 0);
  EXPECT_TRUE(device->IsDisconnected());

  // Replugging the same player gives back the same TZqDev and clears the changed flag.
  machine_.plugIn('F');
  EXPECT_EQ(manager.ScanDrives(), 1);
  EXPECT_EQ(manager.GetDevice(0), device);
  EXPECT_TRUE(device->IsConnected());
  EXPECT_FALSE(device->IsChanged());
  EXPECT_EQ(device->GetDbM(), dbm) << "the same player keeps its databases";
}

TEST_F(DeviceManager, AnotherPlayerOnTheSameLetterIsNotTheSamePlayer) {
  machine_.addPlayer('F');
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  ASSERT_FALSE(device->GetDbM()->IsReady());  // opens the first player's databases
  ASSERT_TRUE(device->GetDbM()->IsOpened());

  // A new serial on F: makes it a different player, so the old device reports itself disconnected
  // until the next scan.
  machine_.setSerial('F', 0x12345678);
  EXPECT_FALSE(device->IsConnected());
  EXPECT_FALSE(device->CheckConnected());
  EXPECT_EQ(manager.GetDevice(0), nullptr);

  // The scan reuses the TZqDev for the slot but swaps in new databases that have not been opened.
  EXPECT_EQ(manager.ScanDrives(), 1);
  ASSERT_EQ(manager.GetDevice(0), device);
  EXPECT_TRUE(device->IsConnected());
  ASSERT_NE(device->GetDbM(), nullptr);
  EXPECT_FALSE(device->GetDbM()->IsOpened()) << "the new player's databases start closed";
}

TEST_F(DeviceManager, FreshPlayerFoldersAndAttributes) {
  machine_.addPlayer('F');
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->IsNotReady()) << "the repeated folders count as made";
  // Entry 0 is padding so that expected[i] matches GetFolderPath(i); valid indices run from 1 to
  // kFolderCount, and 0 or 22 give "". MYMUSIC and ZQ each appear twice, and the repeats must not
  // leave the device not ready.
  const char* expected[] = {"",
                            "F:\\MYMUSIC\\",
                            "F:\\MYMUSIC\\DB\\",
                            "F:\\MYMUSIC\\",
                            "F:\\MYMUSIC\\ZQ\\",
                            "F:\\MYMUSIC\\DVR\\",
                            "F:\\MYMUSIC\\ZQ\\",
                            "F:\\MYMUSIC\\REC\\",
                            "F:\\MYMUSIC\\FM\\",
                            "F:\\MYMUSIC\\PIM\\",
                            "F:\\MYMUSIC\\PIM\\VCARD\\",
                            "F:\\MYMUSIC\\PIM\\VCALENDAR\\",
                            "F:\\MYMUSIC\\TEXT\\",
                            "F:\\MYMUSIC\\DB\\IDENTI~1.PRF",
                            "F:\\MYMUSIC\\DB\\MyPic.bmp",
                            "F:\\MYMUSIC\\DB\\Demo01.bmp",
                            "F:\\MYMUSIC\\DB\\Demo02.bmp",
                            "F:\\MYMUSIC\\DB\\Demo03.bmp",
                            "F:\\MYMUSIC\\DB\\Demo04.bmp",
                            "F:\\MYMUSIC\\DB\\Demo05.bmp",
                            "F:\\MYMUSIC\\DB\\Demo06.bmp",
                            "F:\\MYMUSIC\\DB\\Demo07.bmp"};
  for (int i = 1; i <= kFolderCount; ++i) EXPECT_EQ(device->GetFolderPath(i), expected[i]) << i;
  EXPECT_EQ(device->GetFolderPath(0), "");
  EXPECT_EQ(device->GetFolderPath(22), "");
  // Only entries up to kFolderLastFolder are folders; the entries after them are files in DB.
  for (int i = 1; i <= kFolderLastFolder; ++i) {
    const std::uint32_t attributes = platform::fileAttributes(expected[i]);
    const bool hidden = i == kFolderDb || i == kFolderMusic || i == kFolderPlayLists;
    EXPECT_EQ(attributes, hidden ? kHiddenFolder : platform::kAttrDirectory | platform::kAttrReadOnly)
        << expected[i];
  }
  // FolderExisted separates folders found on the drive (DB) from those the manager had to make
  // (TEXT).
  EXPECT_TRUE(device->FolderExisted(kFolderDb));
  EXPECT_FALSE(device->FolderExisted(kFolderText));
}

// The BMP file's bits per pixel (offset 28 of the file).
int BitsPerPixel(const std::string& hostPath) {
  // Offset 28 is the low byte of the BMP header's bits-per-pixel field, which is 1 for a
  // monochrome picture.
  std::ifstream in(hostPath, std::ios::binary);
  in.seekg(28);
  return in.get();
}

TEST_F(DeviceManager, DemoPicturesAreMonochromeOfTheProfileSize) {
  sim::ProfileOptions options;
  options.pictureWidth = 96;
  options.pictureHeight = 48;
  // The demo pictures must take the profile's picture size, 96 by 48 here, and be stored
  // monochrome, read-only and hidden.
  machine_.addPlayer('F', options);
  TZqdev_manager manager;
  ASSERT_NE(manager.GetDevice(0), nullptr);
  for (const char* name : {"MyPic", "Demo01", "Demo02", "Demo03", "Demo04", "Demo05", "Demo06", "Demo07"}) {
    const std::string path = std::string("F:\\MYMUSIC\\DB\\") + name + ".bmp";
    const std::optional<platform::Bitmap> picture = platform::loadBmp(path);
    ASSERT_TRUE(picture) << name;
    EXPECT_TRUE(picture->monochrome()) << name;
    EXPECT_EQ(picture->width(), 96) << name;
    EXPECT_EQ(picture->height(), 48) << name;
    EXPECT_EQ(BitsPerPixel(machine_.hostPath('F', std::string("MYMUSIC\\DB\\") + name + ".bmp")), 1);
    EXPECT_EQ(platform::fileAttributes(path), platform::kAttrReadOnly | platform::kAttrHidden) << name;
  }
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB\\"), kHiddenFolder);
}

TEST_F(DeviceManager, ProfileFlagsChoosePicturesAndSounds) {
  const struct {
    std::uint8_t flags;
    bool pictures;
    bool sounds;
  } rows[] = {
      {0, true, false},
      {kProfileGameSounds, true, true},
      {kProfileNoDemoPics, false, false},
      {kProfileNoDemoPics | kProfileGameSounds, false, true},
  };
  for (const auto& row : rows) {
    // The drive is cleared for each row so that files from the previous row cannot satisfy the
    // checks.
    std::filesystem::remove_all(machine_.hostRoot('F'));
    sim::ProfileOptions options;
    options.flags = row.flags;
    machine_.addPlayer('F', options);
    TZqdev_manager manager;
    ASSERT_NE(manager.GetDevice(0), nullptr);
    EXPECT_EQ(platform::fileExists("F:\\MYMUSIC\\DB\\Demo04.bmp"), row.pictures) << int(row.flags);
    EXPECT_EQ(platform::fileExists("F:\\MYMUSIC\\DB\\MyPic.bmp"), row.pictures) << int(row.flags);
    for (std::size_t i = 0; i < kGameSoundCount; ++i) {
      const std::string path = "F:\\MYMUSIC\\DB\\" + GameSounds()[i].fileName;
      ASSERT_EQ(platform::fileExists(path), row.sounds) << path;
      if (!row.sounds) continue;
      EXPECT_EQ(platform::fileAttributes(path), platform::kAttrHidden) << path;
      const auto resource = platform::findResource(platform::ResourceType::RcData, GameSounds()[i].resourceName);
      ASSERT_TRUE(resource);
      std::ifstream in(machine_.hostPath('F', "MYMUSIC\\DB\\" + GameSounds()[i].fileName), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      // Each written sound must match its RcData resource byte for byte and carry only the hidden
      // attribute.
      EXPECT_EQ(bytes, std::string(resource->begin(), resource->end())) << path;
    }
  }
}

TEST(GameSoundNames, ResourceAndFileNamesInOrder) {
  const auto& sounds = GameSounds();
  // The checked entries fit four games of eight sounds each in order: Snake1 at 9, Sokoban7 at 23
  // and Tetris7 at 31.
  EXPECT_EQ(sounds[0].resourceName, "OTHELLO_0");
  EXPECT_EQ(sounds[0].fileName, "Othello0.mp3");
  EXPECT_EQ(sounds[9].resourceName, "SNAKE_1");
  EXPECT_EQ(sounds[9].fileName, "Snake1.mp3");
  EXPECT_EQ(sounds[23].fileName, "Sokoban7.mp3");
  EXPECT_EQ(sounds[31].resourceName, "TETRIS_7");
  EXPECT_EQ(sounds[31].fileName, "Tetris7.mp3");
}

TEST_F(DeviceManager, ExistingSoundOnlyBecomesHidden) {
  sim::ProfileOptions options;
  options.flags = kProfileGameSounds;
  machine_.addPlayer('F', options);
  // A sound file already on the player keeps its contents; the manager only sets it to hidden.
  std::ofstream(machine_.hostPath('F', "MYMUSIC\\DB\\Snake3.mp3")) << "mine";
  TZqdev_manager manager;
  std::ifstream in(machine_.hostPath('F', "MYMUSIC\\DB\\Snake3.mp3"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "mine");
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB\\Snake3.mp3"), platform::kAttrHidden);
}

// Pictures from files in a folder of drive P:.
class ExternalPictures : public DeviceManager {
 protected:
  void SetUp() override {
    DeviceManager::SetUp();
    // Drive P: holds the picture files; with useExternalPictures set, the manager's kit loads demo
    // pictures from pictureFolder instead of its own.
    machine_.addDrive('P', "PROGRAM", false);
    ZqDevSettings.useExternalPictures = 1;
    ZqDevSettings.pictureFolder = "P:\\";
  }
  void SavePicture(const std::string& name, const platform::Bitmap& bitmap) {
    // An ASSERT inside this void helper ends only the helper, not the calling test.
    ASSERT_EQ(platform::saveMonochromeBmp(bitmap, "P:\\" + name), platform::kErrorSuccess);
  }
};

TEST_F(ExternalPictures, MissingOrDamagedFilesAreAbsent) {
  const platform::Bitmap black(20, 20, platform::Bitmap::Depth::Monochrome, platform::kBlack);
  for (const char* name : {"Demo01.bmp", "Demo04.bmp", "Demo05.bmp", "Demo06.bmp", "Demo07.bmp", "MyPic.bmp"}) {
    SavePicture(name, black);
  }
  sim::WriteHostFile(machine_.hostPath('P', "Demo02.bmp"), "BM damaged");
  machine_.addPlayer('F');
  TZqdev_manager manager;
  // Going by the messages, Picture(3) is Demo02 and Picture(4) is Demo03, and indices 0 and 9 lie
  // outside the pictures. A picture that is missing or cannot be loaded is not written to the
  // player either.
  EXPECT_EQ(manager.Kit().Picture(3), nullptr) << "Demo02 is damaged";
  EXPECT_EQ(manager.Kit().Picture(4), nullptr) << "Demo03 is missing";
  EXPECT_NE(manager.Kit().Picture(1), nullptr);
  EXPECT_EQ(manager.Kit().Picture(0), nullptr);
  EXPECT_EQ(manager.Kit().Picture(9), nullptr);
  EXPECT_TRUE(platform::fileExists("F:\\MYMUSIC\\DB\\Demo01.bmp"));
  EXPECT_FALSE(platform::fileExists("F:\\MYMUSIC\\DB\\Demo02.bmp"));
  EXPECT_FALSE(platform::fileExists("F:\\MYMUSIC\\DB\\Demo03.bmp"));
  EXPECT_TRUE(platform::fileExists("F:\\MYMUSIC\\DB\\MyPic.bmp"));
}

TEST_F(ExternalPictures, CentredPartOfASmallPictureLeavesTheRestWhite) {
  SavePicture("Demo01.bmp", platform::Bitmap(10, 10, platform::Bitmap::Depth::Monochrome, platform::kBlack));
  sim::ProfileOptions options;
  options.pictureWidth = 40;
  options.pictureHeight = 20;
  machine_.addPlayer('F', options);
  TZqdev_manager manager;
  const std::optional<platform::Bitmap> written = platform::loadBmp("F:\\MYMUSIC\\DB\\Demo01.bmp");
  ASSERT_TRUE(written);
  ASSERT_EQ(written->width(), 40);
  // The 40 by 20 part centred on (5, 5) reaches from (-15, -5) to (25, 15).
  EXPECT_EQ(written->pixel(0, 0), platform::kWhite);
  EXPECT_EQ(written->pixel(14, 4), platform::kWhite);
  EXPECT_EQ(written->pixel(15, 5), platform::kBlack);
  EXPECT_EQ(written->pixel(24, 14), platform::kBlack);
  EXPECT_EQ(written->pixel(25, 15), platform::kWhite);
  EXPECT_EQ(written->pixel(39, 19), platform::kWhite);
}

TEST_F(ExternalPictures, StartupPictureResults) {
  sim::ProfileOptions options;
  options.pictureWidth = 32;
  options.pictureHeight = 16;
  // kProfileNoDemoPics leaves MyPic.bmp absent, so the picture read back later can only come from
  // SetStartupPicture.
  options.flags = kProfileNoDemoPics;
  machine_.addPlayer('F', options);
  const platform::Bitmap fits(32, 16, platform::Bitmap::Depth::Monochrome, platform::kBlack);
  SavePicture("fits.BMP", fits);
  SavePicture("fits.txt", fits);
  SavePicture("small.bmp", platform::Bitmap(16, 16, platform::Bitmap::Depth::Monochrome, platform::kBlack));
  sim::WriteHostFile(machine_.hostPath('P', "colour.bmp"), "BM not a picture");
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  const struct {
    const char* file;
    std::uint8_t result;
  } rows[] = {{"P:\\none.bmp", 2}, {"P:\\fits.txt", 0}, {"P:\\small.bmp", 0},
              {"P:\\colour.bmp", 0}, {"P:\\fits.BMP", 3}};
  for (const auto& row : rows) EXPECT_EQ(device->SetStartupPicture(row.file), row.result) << row.file;
  const std::optional<platform::Bitmap> written = platform::loadBmp("F:\\MYMUSIC\\DB\\MyPic.bmp");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->pixel(3, 3), platform::kBlack);
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB\\MyPic.bmp"), platform::kAttrReadOnly | platform::kAttrHidden);
  // The start-up picture written a moment ago is read-only and hidden, and it is still replaced.
  EXPECT_EQ(device->SetStartupPicture("P:\\fits.BMP"), 3) << "a read-only start-up picture is replaced";
  machine_.unplug('F');
  // Once the player is unplugged the call returns 1.
  EXPECT_EQ(device->SetStartupPicture("P:\\fits.BMP"), 1);
}

TEST_F(DeviceManager, ColourPictureIsRefusedAsStartupPicture) {
  machine_.addPlayer('F');
  machine_.addDrive('P');
  ASSERT_EQ(platform::saveMonochromeBmp(platform::Bitmap(160, 240), "P:\\mono.bmp"), platform::kErrorSuccess);
  // A 24-bit file of the right size, written by hand.
  std::string bmp(54, '\0');
  // Stores v little-endian, as the BMP header expects.
  const auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // File size 54 + 160 × 240 × 3 = 115254, pixel data at offset 54, a 40-byte info header, 160 by
  // 240 pixels, one plane and 24 bits per pixel at offset 28.
  put32(2, 54 + 160 * 240 * 3);
  put32(10, 54);
  put32(14, 40);
  put32(18, 160);
  put32(22, 240);
  bmp[26] = 1;
  bmp[28] = 24;
  bmp += std::string(160 * 240 * 3, '\x7F');
  sim::WriteHostFile(machine_.hostPath('P', "colour.bmp"), bmp);
  TZqdev_manager manager;
  // At the same size, the 24-bit file is refused with 0 while the monochrome one is accepted with
  // 3.
  EXPECT_EQ(manager.GetDevice(0)->SetStartupPicture("P:\\colour.bmp"), 0);
  EXPECT_EQ(manager.GetDevice(0)->SetStartupPicture("P:\\mono.bmp"), 3);
}

TEST_F(DeviceManager, TargetPathsByExtension) {
  sim::ProfileOptions options;
  options.modelId = "  r4170";
  machine_.addPlayer('F', options);
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  // Song.MP3 and Song__ZQ-1.MP3 already exist in ZQ and Talk.voc in DVR, so copies of those names
  // need the next free number.
  for (const char* name : {"Song.MP3", "Song__ZQ-1.MP3", "Talk.voc"}) {
    std::ofstream(machine_.hostPath('F', std::string(name) == "Talk.voc" ? "MYMUSIC\\DVR\\Talk.voc"
                                                                       : std::string("MYMUSIC\\ZQ\\") + name));
  }
  std::ofstream(machine_.hostPath('F', "MYMUSIC\\DB\\WQK.bin"));
  const struct {
    const char* file;
    const char* target;
  } rows[] = {
      {"C:\\Music\\Song.MP3", "F:\\MYMUSIC\\ZQ\\Song__ZQ-2.MP3"},
      {"C:\\Music\\song.mp3", "F:\\MYMUSIC\\ZQ\\song__ZQ-2.mp3"},
      {"C:\\Music\\New.Wma", "F:\\MYMUSIC\\ZQ\\New.Wma"},
      {"C:\\a.b\\x.ogg", "F:\\MYMUSIC\\ZQ\\x.ogg"},
      {"C:\\x.mp2", "F:\\MYMUSIC\\ZQ\\x.mp2"},
      {"C:\\x.WAV", "F:\\MYMUSIC\\ZQ\\x.WAV"},
      {"C:\\Talk.voc", "F:\\MYMUSIC\\DVR\\Talk__ZQ-1.voc"},
      {"C:\\list.ply", "F:\\MYMUSIC\\ZQ\\list.ply"},
      {"C:\\pic.BMP", "F:\\MYMUSIC\\DB\\pic.BMP"},
      {"C:\\ZQ.GDD", "F:\\MYMUSIC\\DB\\ZQ.GDD"},
      {"C:\\SONGS.LDD", "F:\\MYMUSIC\\DB\\SONGS.LDD"},
      {"C:\\DVR.lcd", "F:\\MYMUSIC\\DB\\DVR.lcd"},
      {"C:\\MyCol.lst", "F:\\MYMUSIC\\DB\\MyCol.lst"},
      {"C:\\any.bin", "F:\\MYMUSIC\\DB\\WQK.bin"},
      {"C:\\notes.txt", ""},
      {"C:\\noext", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(device->GetTargetPath(row.file), row.target) << row.file;
}

TEST(DupNames, MakeAndStrip) {
  // MakeDupName puts __ZQ-n before the extension, or at the end when there is none; a dot in a
  // folder name is not taken as an extension.
  EXPECT_EQ(TZqDev::MakeDupName("F:\\MYMUSIC\\ZQ\\Song.MP3", 12), "F:\\MYMUSIC\\ZQ\\Song__ZQ-12.MP3");
  EXPECT_EQ(TZqDev::MakeDupName("F:\\a.b\\Song", 1), "F:\\a.b\\Song__ZQ-1");
  const struct {
    const char* name;
    const char* stripped;
  } rows[] = {
      {"AB__ZQ-3.mp3", "AB.mp3"},
      {"__ZQ-3.mp3", "__ZQ-3.mp3"},
      {"abc.mp3", "abc.mp3"},
      {"ab.mp3", "ab.mp3"},
      {"Song__zq-12.MP3", "Song.MP3"},
      {"C:\\x\\A__ZQ-1.wma", "C:\\x\\A.wma"},
      {"C:\\x.y\\Song", "C:\\x.y\\Song"},
      {"Song__ZQ-1__ZQ-2.mp3", "Song.mp3"},
  };
  for (const auto& row : rows) EXPECT_EQ(TZqDev::StripDupName(row.name), row.stripped) << row.name;
}

TEST_F(DeviceManager, FolderRelativePaths) {
  machine_.addPlayer('F');
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  // Matching ignores case; the folder's own path gives "\", and a path in another folder gives "".
  EXPECT_EQ(device->MakeFolderRelative("f:\\mymusic\\fm\\a\\x.mp3", kFolderFm), "a\\x.mp3");
  EXPECT_EQ(device->MakeFolderRelative("F:\\MYMUSIC\\FM\\", kFolderFm), "\\");
  EXPECT_EQ(device->MakeFolderRelative("F:\\MYMUSIC\\REC\\x.mp3", kFolderFm), "");
  // The profile entry gives "" even for its own path.
  EXPECT_EQ(device->MakeFolderRelative("F:\\MYMUSIC\\DB\\IDENTI~1.PRF", kFolderProfile), "");
}

}  // namespace
