#pragma once
// One drive slot of the device manager: whether the drive is a player, the
// player's folder table and profile, its database manager and contact and
// event stores, the demo pictures and game sounds it expects, where a PC
// file goes on it, and its start-up picture.
//
// The root is "x:\" in lower case while the drive is not known to be a
// player; its letter becomes upper case once the volume label matched. An
// upper-case root letter is the mark of a recognised player everywhere.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "player/db/ZqDbM.h"
#include "player/device/DeviceKit.h"
#include "player/device/DeviceProfile.h"
#include "player/pim/vCalendarDBM.h"
#include "player/pim/vCardDBM.h"

// Folder table indices (GetFolderPath).
enum TFolderIndex : int {
  kFolderPlayerData = 1,   // "MYMUSIC\": root of the contact and event stores
  kFolderDb = 2,           // "MYMUSIC\DB\": databases, profile, pictures, sounds, firmware
  kFolderMusicRoot = 3,    // "MYMUSIC\": the database manager's music root
  kFolderMusic = 4,        // "MYMUSIC\ZQ\"
  kFolderVoice = 5,        // "MYMUSIC\DVR\"
  kFolderPlayLists = 6,    // "MYMUSIC\ZQ\" (.ply)
  kFolderLineIn = 7,       // "MYMUSIC\REC\"
  kFolderFm = 8,           // "MYMUSIC\FM\"
  kFolderPim = 9,          // "MYMUSIC\PIM\"
  kFolderContacts = 10,    // "MYMUSIC\PIM\VCARD\"
  kFolderEvents = 11,      // "MYMUSIC\PIM\VCALENDAR\"
  kFolderText = 12,        // "MYMUSIC\TEXT\"
  kFolderProfile = 13,     // DB folder + "IDENTI~1.PRF"
  kFolderStartupPicture = 14,  // DB folder + "MyPic.bmp"
  kFolderDemo01 = 15,      // to 21: DB folder + "Demo01.bmp" ... "Demo07.bmp"
  kFolderCount = 21,
};
// Folders 1 to 12 are folders; the rest are files in the DB folder.
inline constexpr int kFolderLastFolder = kFolderText;

class TZqDev {
 public:
  // The kit (the manager's) outlives the device.
  TZqDev(const TDeviceKit& kit, const std::string& root);
  ~TZqDev();
  TZqDev(const TZqDev&) = delete;
  TZqDev& operator=(const TZqDev&) = delete;

  // Looks at the drive again (root "x:\"): marks it connected or not, lays
  // out a player's folders, and makes its databases and stores once.
  void RefreshDevice(const std::string& root);
  // Reads the volume again; True for the player last connected here.
  bool CheckConnected();
  // Quick test: a recognised root whose folder exists and whose volume is
  // still the player last connected here.
  bool IsConnected();
  // The volume test: the root's letter, upper case when the label marks a player.
  char CheckVolume();
  // "X:\" for an upper-case letter, else empty.
  static std::string GetRootIfPlayer(char letter);

  // The root when it is a player's, else empty.
  std::string GetPlayerRoot() const;
  // The folder table entry (index 1 to 21), empty out of range.
  std::string GetFolderPath(int index) const;
  // The path without folder index's prefix (ignoring case), "\" when
  // nothing remains; empty when it does not start there or for index 13 on.
  std::string MakeFolderRelative(const std::string& path, int index) const;
  // Where a PC file goes on the player, by its extension; empty when the
  // player does not take it.
  std::string GetTargetPath(const std::string& fileName) const;
  // Folder + base name + "__ZQ-" + n + extension.
  static std::string MakeDupName(const std::string& path, int n);
  // The name without a "__ZQ-" suffix that GetTargetPath added.
  static std::string StripDupName(const std::string& fileName);
  // 3 written; 2 the file does not exist; 1 the player's drive is missing;
  // 0 not a ".bmp", not monochrome, or not of the profile's picture size.
  std::uint8_t SetStartupPicture(const std::string& fileName);
  // Reads IDENTI~1.PRF into the profile copy, rewriting it once when its
  // bit 0 asks for it.
  void ReadProfile();

  // The field holding the database manager (the rebuild worker keeps it).
  std::unique_ptr<TZqDbM>& GetDbMField() { return dbm_; }
  TZqDbM* GetDbM() const { return dbm_.get(); }
  TvCardDBM* GetVCardDBM() const { return vcards_.get(); }
  TvCalendarDBM* GetVCalendarDBM() const { return vcalendars_.get(); }

  const std::string& GetRoot() const { return root_; }
  bool IsDisconnected() const { return disconnected_; }
  bool IsNotReady() const { return notReady_; }
  bool IsChanged() const { return changed_; }
  bool IsProfileValid() const { return profileValid_; }
  std::uint8_t GetProfileStatus() const { return profileStatus_; }
  const TDeviceProfileInfo& GetProfile() const { return profile_; }
  // The profile's values with their defaults.
  const TProfileValues& GetValues() const { return values_; }
  bool HasFlag(TProfileFlag flag) const { return (values_.flags & flag) != 0; }
  // Whether folders 1 to 12 existed at the last layout.
  bool FolderExisted(int index) const;

 private:
  struct TVolume {
    bool player = false;
    std::uint32_t serial = 0;
  };
  TVolume ReadVolume();
  void SetConnected(bool connected);
  // A player that another one replaced on this letter takes its databases along.
  void ForgetPreviousPlayer(std::uint32_t serial);
  void BuildFolderPaths();
  bool EnsureFolders();
  bool MakeFolder(int index);
  void CreateOwnedObjects();
  void WriteProfile(TProfileImage image);
  void WriteDemoPictures() const;
  void WriteGameSounds() const;
  bool DriveExists() const;

  const TDeviceKit& kit_;
  std::array<std::string, kFolderCount + 1> folders_;  // index 0 unused
  std::string root_;
  std::array<bool, kFolderLastFolder + 1> folderExisted_{};
  bool disconnected_ = true;
  bool notReady_ = false;
  bool changed_ = false;
  // The volume serial of the player last connected here.
  std::optional<std::uint32_t> playerSerial_;
  bool profileValid_ = false;
  TDeviceProfileInfo profile_;
  std::uint8_t profileStatus_ = kProfileMissing;
  TProfileValues values_;
  std::unique_ptr<TZqDbM> dbm_;
  std::unique_ptr<TvCardDBM> vcards_;
  std::unique_ptr<TvCalendarDBM> vcalendars_;
};
