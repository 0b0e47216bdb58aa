#pragma once
// What the library holds between its load and its unload: the device
// manager, the shared tag objects, the play-list holder, and the work of the
// ten exports. A drive is a letter; a drive's database is loaded by the first
// call that finds it not ready, synchronously, by the rebuild worker.
#include <cstdint>
#include <memory>
#include <string>

#include "dblib/Pl_File.h"
#include "dblib/vn3db.h"
#include "player/device/ZqDevManager.h"
#include "player/tags/TagReaders.h"

class TVn3Library {
 public:
  // Reads the registry settings, then finds the players.
  TVn3Library();
  ~TVn3Library();
  TVn3Library(const TVn3Library&) = delete;
  TVn3Library& operator=(const TVn3Library&) = delete;

  bool InitDb(char drive);
  int GetSerialNumber(char drive, TDeviceInfo& info);
  int RemoveMissedFileFromDB(char drive);
  bool SetMetaDataByFileName(char drive, const std::string& fileName, const TTrackMetaData& meta);
  bool GetMetaDataByFileName(char drive, const std::string& fileName, TTrackMetaData& meta);
  bool DelRecByFileName(char drive, const std::string& fileName);
  bool AddRecByFileName(char drive, const std::string& fileName);
  int SearchRecByFileName(char drive, const std::string& fileName, std::uint16_t& pos);
  int Vn3DevExist(char drive);
  int EnumVn3Device(TDeviceInfo*& cursor);

 private:
  // The drive's database manager with its databases ready: loaded now when
  // they were not; none when the drive is no player, another process holds
  // its databases, or they are still not ready after the load.
  TZqDbM* PrepareDrive(char drive);
  // Rebuilds the drive's databases from its files and saves them when the
  // rebuild came through; a failure leaves them not ready.
  void LoadDatabaseInThread(int driveIndex);
  // The file's record number, or -1.
  static int FindFileRecord(TZqDbM& dbm, const std::string& fileName);
  // Writes the texts into the file's tag of its kind; a failure is ignored.
  void WriteTrackTags(const std::string& fileName, const TTrackMetaData& meta);

  std::unique_ptr<TZqdev_manager> devices_;
  TTagReaders& tags_;
  TPl_File playLists_;
};
