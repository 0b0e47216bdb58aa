#include "dblib/Vn3Library.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "dblib/LibraryDevices.h"
#include "dblib/TrackMetaData.h"
#include "platform/FileSystem.h"
#include "player/pc/RegistrySettings.h"
#include "player/files/ZqUtil.h"
#include "player/workers/ZqdbThread.h"
#include "player/db/SongTags.h"
#include "player/tags/FileTags.h"

namespace {

constexpr std::string_view kDescription = " ";
// The "?" is left as it is: the host reads the drive from DriveLetter.
constexpr std::string_view kMusicFolder = "?:\\MyMusic\\Zq";

// The lists a record whose texts changed is filed into anew, in this order;
// the collections keep their own order.
// The drive index (0 = A:) of a drive letter in either case.
std::optional<int> DriveIndexOf(char drive) {
  const char letter = UpCaseAscii(drive);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter - 'A';
}

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  static_assert(N > 0);
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The record of a recognised player: its table entry and its device.
TDeviceInfo DeviceRecord(const TDeviceInfoEntry& entry, const TZqDev& device) {
  const TDeviceProfileInfo& profile = device.GetProfile();
  const char letter = static_cast<char>('A' + entry.driveIndex);
  TDeviceInfo info{};
  CopyText(info.Description, kDescription);
  CopyText(info.MusicFolder, kMusicFolder);
  CopyText(info.DisplayName, std::string("Jukebox(") + letter + ":)");
  std::memcpy(info.SerialNumber, profile.deviceId.data(), sizeof info.SerialNumber);
  info.FirmwareVersion = entry.firmwareVersion1;
  info.FirmwareVersion2 = entry.firmwareVersion2;
  info.Reserved1 = 0;
  info.VendorId = profile.vendorId;
  info.ProductId = profile.productId;
  info.DriveLetter = letter;
  info.DriveIndex = static_cast<std::uint8_t>(entry.driveIndex);
  info.DbDirLayerLess1 = static_cast<std::uint8_t>(device.GetValues().dbDirLayer - 1);
  return info;
}

}  // namespace

TVn3Library::TVn3Library() : tags_(SharedTagReaders()) {
  LoadRegistrySettings();
  LoadZqDevSettings(RegistrySettings);
  devices_ = std::make_unique<TZqdev_manager>(kLibraryDevicePolicy);
}

TVn3Library::~TVn3Library() = default;

// Drives and loading

void TVn3Library::LoadDatabaseInThread(int driveIndex) {
  std::unique_ptr<TZqDev>* slot = DeviceSlotByDrive(*devices_, driveIndex);
  if (slot == nullptr) return;
  try {
    const auto loader = TZqdbThread::Create(slot, platform::kNoWindow);
    loader->WaitFor();
    TZqDbM* dbm = *slot ? (*slot)->GetDbM() : nullptr;
    // A rebuild that broke off would save a database that lacks tracks.
    if (!loader->FatalException() && dbm != nullptr && dbm->IsReady()) dbm->SaveAll();
  } catch (const std::exception&) {
    // The databases stay not ready; the caller's export fails.
  }
}

TZqDbM* TVn3Library::PrepareDrive(char drive) {
  const std::optional<int> driveIndex = DriveIndexOf(drive);
  if (!driveIndex) return nullptr;
  TZqDev* device = GetDeviceByDrive(*devices_, *driveIndex);
  TZqDbM* dbm = device != nullptr ? device->GetDbM() : nullptr;
  if (dbm == nullptr) return nullptr;
  if (dbm->IsReady()) return dbm;
  // Rebuilding under another program's open files would overwrite its work.
  if (dbm->IsDbFileLocked()) return nullptr;
  LoadDatabaseInThread(*driveIndex);
  dbm = device->GetDbM();
  return dbm != nullptr && dbm->IsReady() ? dbm : nullptr;
}

int TVn3Library::FindFileRecord(TZqDbM& dbm, const std::string& fileName) {
  const std::vector<int> found = dbm.GetSongDb()->FindFileRecords(fileName, 1);
  return found.empty() ? -1 : found.front();
}

// Exports

bool TVn3Library::InitDb(char drive) { return PrepareDrive(drive) != nullptr; }

int TVn3Library::GetSerialNumber(char drive, TDeviceInfo& info) {
  const std::optional<int> driveIndex = DriveIndexOf(drive);
  const TZqDev* device = driveIndex ? GetDeviceByDrive(*devices_, *driveIndex) : nullptr;
  if (device == nullptr) return -1;
  const TDeviceProfileInfo& profile = device->GetProfile();
  std::memcpy(info.SerialNumber, profile.deviceId.data(), sizeof info.SerialNumber);
  info.VendorId = profile.vendorId;
  return 0;
}

int TVn3Library::Vn3DevExist(char drive) {
  const std::optional<int> driveIndex = DriveIndexOf(drive);
  TZqDev* device = driveIndex ? GetDeviceByDrive(*devices_, *driveIndex) : nullptr;
  return device != nullptr && device->CheckConnected() ? 1 : -1;
}

int TVn3Library::SearchRecByFileName(char drive, const std::string& fileName, std::uint16_t& pos) {
  TZqDbM* dbm = PrepareDrive(drive);
  if (dbm == nullptr) return -1;
  const int record = FindFileRecord(*dbm, fileName);
  if (record < 0) return 0;
  pos = static_cast<std::uint16_t>(record);
  return 1;
}

bool TVn3Library::GetMetaDataByFileName(char drive, const std::string& fileName,
                                        TTrackMetaData& meta) {
  TZqDbM* dbm = PrepareDrive(drive);
  const int record = dbm != nullptr ? FindFileRecord(*dbm, fileName) : -1;
  TGdbRecStrings strings;
  if (record < 0 || !dbm->GetSongDb()->GetRecordStrings(record, strings)) return false;
  WriteTrackMetaData(strings, meta);
  return true;
}

bool TVn3Library::AddRecByFileName(char drive, const std::string& fileName) {
  if (!platform::fileExists(fileName)) return false;
  TZqDbM* dbm = PrepareDrive(drive);
  if (dbm == nullptr) return false;
  // A file keeps its one record: adding it again changes nothing.
  if (FindFileRecord(*dbm, fileName) >= 0) return true;
  if (dbm->AddFile(fileName, true) < 0) return false;
  dbm->SaveAll();
  return true;
}

bool TVn3Library::DelRecByFileName(char drive, const std::string& fileName) {
  TZqDbM* dbm = PrepareDrive(drive);
  if (dbm == nullptr) return false;
  const int before = dbm->GetSongDb()->GetRecordCount();
  // An empty database has nothing to delete (the manager's -1 is no count).
  if (before == 0 || dbm->DeleteRecordByFileName(fileName) != before - 1) return false;
  dbm->SaveAll();
  return true;
}

int TVn3Library::RemoveMissedFileFromDB(char drive) {
  TZqDbM* dbm = PrepareDrive(drive);
  if (dbm == nullptr) return -1;
  const TZqGDb& songs = *dbm->GetSongDb();
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(songs.GetRecordCount()));
  for (int record = 0; record < songs.GetRecordCount(); ++record) {
    paths.push_back(dbm->GetMusicFolder() + songs.GetRelativePath(record));
  }
  for (const std::string& path : paths) {
    if (!platform::fileExists(path)) dbm->DeleteRecordByFileName(path);
  }
  dbm->SaveAll();
  return songs.GetRecordCount();
}

void TVn3Library::WriteTrackTags(const std::string& fileName, const TTrackMetaData& meta) {
  try {
    WriteFileTags(tags_, fileName, ExtensionOf(fileName), TrackMetaDataEdits(meta));
  } catch (const std::exception&) {
    // The record and lists take the texts all the same.
  }
}

bool TVn3Library::SetMetaDataByFileName(char drive, const std::string& fileName,
                                        const TTrackMetaData& meta) {
  TZqDbM* dbm = PrepareDrive(drive);
  const int record = dbm != nullptr ? FindFileRecord(*dbm, fileName) : -1;
  if (record < 0) return false;
  WriteTrackTags(fileName, meta);
  TZqGDb& songs = *dbm->GetSongDb();
  const TGdbRecStrings texts = ReadTrackMetaData(meta);
  for (const int kind : kTrackMetaDataKinds) {
    songs.SetField(kind, record, SongFieldText(kind, texts.Field(kind)));
  }
  songs.Save();
  dbm->RefileRecord(record);
  return true;
}

int TVn3Library::EnumVn3Device(TDeviceInfo*& cursor) {
  try {
    devices_->ScanDrives();
  } catch (const std::exception&) {
    // What the scan got to is enumerated.
  }
  // The caller's reserved bytes at both ends of a record stay as they were.
  constexpr std::size_t kFirst = offsetof(TDeviceInfo, Description);
  constexpr std::size_t kEnd = offsetof(TDeviceInfo, Reserved2);
  int written = 0;
  for (int i = 0; const TDeviceInfoEntry* entry = DeviceTableEntry(*devices_, i); ++i) {
    const TZqDev* device = devices_->GetDevice(i);
    const TZqDbM* dbm = device != nullptr ? device->GetDbM() : nullptr;
    // A player whose database another program holds is not offered.
    if (dbm == nullptr || dbm->IsDbFileLocked()) continue;
    const TDeviceInfo info = DeviceRecord(*entry, *device);
    std::memcpy(reinterpret_cast<std::byte*>(cursor) + kFirst,
                reinterpret_cast<const std::byte*>(&info) + kFirst, kEnd - kFirst);
    ++cursor;
    ++written;
  }
  return written;
}
