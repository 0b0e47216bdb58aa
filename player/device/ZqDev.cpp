/*
 * Runs one drive slot. ReadVolume decides by the volume label whether the root is a player and
 * marks the answer in the case of the root letter. RefreshDevice or CheckConnected then takes it
 * up, and BuildFolderPaths lays out the folder table, makes missing folders, rereads the profile
 * and writes the demo pictures and game sounds the profile calls for. changed_ is raised by a
 * connect or disconnect, by a new player serial or by the loss of a valid profile; RefreshDevice,
 * on a player, clears it after making the missing databases and stores. The path helpers map PC
 * files to player folders and add or strip the "__ZQ-" duplicate mark.
 */
#include "player/device/ZqDev.h"

#include "platform/Bmp.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "player/files/ZqUtil.h"

namespace {

// Folders 1 to 12 below the root, by folder index.
constexpr std::array<const char*, kFolderLastFolder + 1> kFolderNames = {
    "",           "MYMUSIC\\",     "MYMUSIC\\DB\\", "MYMUSIC\\",      "MYMUSIC\\ZQ\\",
    "MYMUSIC\\DVR\\", "MYMUSIC\\ZQ\\", "MYMUSIC\\REC\\", "MYMUSIC\\FM\\", "MYMUSIC\\PIM\\",
    "MYMUSIC\\PIM\\VCARD\\", "MYMUSIC\\PIM\\VCALENDAR\\", "MYMUSIC\\TEXT\\"};
constexpr const char* kProfileName = "IDENTI~1.PRF";
constexpr const char* kStartupPictureName = "MyPic.bmp";
constexpr const char* kDupMark = "__ZQ-";
constexpr int kMaxDupNumber = 4999;

constexpr std::uint32_t kHiddenReadOnly = platform::kAttrReadOnly | platform::kAttrHidden;
constexpr std::uint32_t kHiddenFolder = platform::kAttrDirectory | kHiddenReadOnly;

char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerRoot(std::string root) {
  if (!root.empty()) root[0] = LowerLetter(root[0]);
  return root;
}

bool ExtensionIsOneOf(const std::string& extension, std::initializer_list<const char*> list) {
  for (const char* candidate : list) {
    if (platform::text::equalCaseFolded(extension, candidate)) return true;
  }
  return false;
}

bool EntryExists(const std::string& path) {
  return platform::fileAttributes(path) != platform::kInvalidAttributes;
}

// The first 512 bytes of the profile; nothing when it is missing or shorter.
std::optional<TProfileImage> ReadProfileImage(const std::string& path) {
  if (path.empty() || !platform::fileExists(path)) return std::nullopt;
  platform::File file = platform::File::open(path, platform::kAccessRead,
                                             platform::kShareReadWrite,
                                             platform::Disposition::OpenExisting);
  if (!file.isOpen()) return std::nullopt;
  TProfileImage image{};
  std::size_t got = 0;
  // Reads may return fewer bytes than asked, so the loop runs until 512. A read of 0 before that
  // makes the file count as missing, and bytes past 512 are ignored.
  while (got < image.size()) {
    const std::optional<std::size_t> read = file.read(image.data() + got, image.size() - got);
    if (!read || *read == 0) return std::nullopt;
    got += *read;
  }
  return image;
}

// Creates the file with the bytes; False when that failed.
bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  // CreateAlways replaces any existing file, and a short write counts as a failure.
  platform::File file = platform::File::open(path, platform::kAccessWrite, platform::kShareNone,
                                             platform::Disposition::CreateAlways);
  if (!file.isOpen()) return false;
  const std::optional<std::size_t> written = file.write(bytes.data(), bytes.size());
  return written && *written == bytes.size();
}

}  // namespace

TZqDev::TZqDev(const TDeviceKit& kit, const std::string& root) : kit_(kit) {
  // For a drive that is not a player, the folder paths are still empty, so this read sets the
  // status to kProfileMissing; on a player, RefreshDevice has already read the profile.
  RefreshDevice(root);
  ReadProfile();
}

TZqDev::~TZqDev() = default;

// Connection

TZqDev::TVolume TZqDev::ReadVolume() {
  // The root is lowered first so that a failed label test leaves the letter lower case; only a
  // match raises it.
  root_ = LowerRoot(root_);
  std::string label;
  TVolume volume;
  volume.player = platform::volumeInformation(root_, label, volume.serial) &&
                  kit_.IsPlayerVolumeLabel(label);
  if (volume.player) root_[0] = UpCaseAscii(root_[0]);
  return volume;
}

char TZqDev::CheckVolume() {
  ReadVolume();
  return root_.empty() ? '\0' : root_[0];
}

std::string TZqDev::GetRootIfPlayer(char letter) {
  return letter >= 'A' && letter <= 'Z' ? std::string(1, letter) + ":\\" : std::string();
}

std::string TZqDev::GetPlayerRoot() const { return GetRootIfPlayer(root_.empty() ? '\0' : root_[0]); }

void TZqDev::SetConnected(bool connected) {
  // Only a change of state raises changed_; setting the same state again does nothing.
  if (connected == !disconnected_) return;
  disconnected_ = !connected;
  changed_ = true;
}

void TZqDev::ForgetPreviousPlayer(std::uint32_t serial) {
  // The first player seen here has no stored serial and keeps whatever exists. Objects reset here
  // are remade by CreateOwnedObjects because changed_ is set.
  if (playerSerial_ && *playerSerial_ != serial) {
    // Another player took this letter: the databases in memory are not its own.
    dbm_.reset();
    vcards_.reset();
    vcalendars_.reset();
    changed_ = true;
  }
  playerSerial_ = serial;
}

void TZqDev::RefreshDevice(const std::string& root) {
  root_ = LowerRoot(root);
  const TVolume volume = ReadVolume();
  // The serial is compared before SetConnected, so a swapped player raises changed_ even when the
  // slot stays connected.
  if (volume.player) ForgetPreviousPlayer(volume.serial);
  SetConnected(volume.player);
  // A drive that is not a player keeps its databases and stores. After a disconnect, changed_
  // stays set until RefreshDevice finds a player.
  if (!volume.player) return;
  // BuildFolderPaths rereads the profile before the objects are made, so their limits and DB layer
  // come from this player's profile.
  BuildFolderPaths();
  if (changed_) {
    // Only missing objects are made; existing ones keep the limits they were made with.
    CreateOwnedObjects();
    changed_ = false;
  }
}

bool TZqDev::CheckConnected() {
  const TVolume volume = ReadVolume();
  // A different player is refused here; only RefreshDevice takes up a new serial and drops the old
  // databases.
  const bool samePlayer = volume.player && (!playerSerial_ || *playerSerial_ == volume.serial);
  // ReadVolume may have raised the letter for another player; lowering it again keeps
  // GetPlayerRoot empty.
  if (!samePlayer) root_ = LowerRoot(root_);
  if (samePlayer) playerSerial_ = volume.serial;
  SetConnected(samePlayer);
  if (samePlayer) {
    notReady_ = false;
    // changed_ stays set here, so the next RefreshDevice still makes any missing objects.
    if (changed_) BuildFolderPaths();
  }
  return samePlayer;
}

bool TZqDev::IsConnected() {
  std::string label;
  std::uint32_t serial = 0;
  // There is no label check here: an upper-case root letter already stands for a recognised
  // player, and an empty GetPlayerRoot skips all drive access.
  const bool connected = !GetPlayerRoot().empty() && platform::directoryExists(root_) &&
                         platform::volumeInformation(root_, label, serial) &&
                         (!playerSerial_ || *playerSerial_ == serial);
  SetConnected(connected);
  if (connected && changed_) BuildFolderPaths();
  return connected;
}

bool TZqDev::DriveExists() const {
  return !root_.empty() && platform::driveType(root_) != platform::DriveType::NoRootDir;
}

// Folders and profile

void TZqDev::BuildFolderPaths() {
  // Index 15 + i - 1 puts Demo01 at 15 through Demo07 at 21, after MyPic at 14. Picture index 1 is
  // MyPic, so kPictureCount 8 leaves 7 demos.
  for (int i = 1; i <= kFolderLastFolder; ++i) folders_[i] = root_ + kFolderNames[i];
  folders_[kFolderProfile] = folders_[kFolderDb] + kProfileName;
  folders_[kFolderStartupPicture] = folders_[kFolderDb] + kStartupPictureName;
  for (int i = 1; i < kPictureCount; ++i) {
    folders_[kFolderDemo01 + i - 1] = folders_[kFolderDb] + "Demo0" + std::to_string(i) + ".bmp";
  }
  // EnsureFolders rereads the profile, so HasFlag below sees this player's flags.
  notReady_ = !EnsureFolders();
  if (notReady_) return;
  if (!HasFlag(kProfileNoDemoPics)) WriteDemoPictures();
  if (HasFlag(kProfileGameSounds)) WriteGameSounds();
}

// A folder that exists by the time it is made counts as made: the table
// names "MYMUSIC\" and "MYMUSIC\ZQ\" twice.
bool TZqDev::MakeFolder(int index) {
  const std::string& folder = folders_[index];
  if (platform::directoryExists(folder)) return true;
  // Folders are made in index order, and the table lists each parent before its children, for
  // example MYMUSIC before DB and PIM before VCARD.
  if (!platform::createDirectory(folder)) return false;
  platform::setFileAttributes(folder, platform::kAttrReadOnly);
  return true;
}

bool TZqDev::EnsureFolders() {
  ReadProfile();
  for (int i = 1; i <= kFolderLastFolder; ++i) {
    // Each folder's existence is recorded before any folder is made. Folder 3, the same path as
    // folder 1, therefore reads as new when MYMUSIC is just being made.
    folderExisted_[i] = platform::directoryExists(folders_[i]);
    if (folderExisted_[i]) {
      platform::setFileAttributes(folders_[i],
                                  i == kFolderDb ? kHiddenFolder : platform::kAttrReadOnly);
    }
  }
  bool made = true;
  for (int i = 1; i <= kFolderLastFolder; ++i) {
    // MakeFolder comes first in the expression so that one failure does not stop the later
    // folders.
    if (!folderExisted_[i]) made = MakeFolder(i) && made;
  }
  // The DB folder and folder 4 end up hidden whether they were made or found.
  platform::setFileAttributes(folders_[kFolderDb], kHiddenFolder);
  platform::setFileAttributes(folders_[kFolderMusic], kHiddenFolder);
  return made;
}

bool TZqDev::FolderExisted(int index) const {
  return index >= 1 && index <= kFolderLastFolder && folderExisted_[index];
}

void TZqDev::ReadProfile() {
  const bool wasValid = profileValid_;
  const std::optional<TProfileImage> image = ReadProfileImage(folders_[kFolderProfile]);
  if (image && ProfileSumsGood(*image)) {
    profileStatus_ = kProfileGood;
    profileValid_ = true;
    profile_ = ParseProfile(*image);
    values_ = ProfileValues(profile_, kit_.Policy());
    // Bit 0 is clear after the rewrite, so the next read does not write again. values_ needs no
    // update because it never holds bit 0.
    if ((profile_.flags & kProfileRewrite) != 0) WriteProfile(*image);
    return;
  }
  // values_ keeps the last good profile's values; only the loss of a valid profile raises
  // changed_.
  profileStatus_ = image ? kProfileBadSums : kProfileMissing;
  profileValid_ = false;
  if (wasValid) changed_ = true;
}

// A write error leaves the profile as it was; it is read-only and hidden either way.
void TZqDev::WriteProfile(TProfileImage image) {
  image[profile_layout::kFlags] &= static_cast<std::uint8_t>(~kProfileRewrite);
  SealProfile(image);
  const std::string& path = folders_[kFolderProfile];
  // Archive alone, in place of hidden and read-only, lets the file be replaced. profile_ follows
  // only a complete write.
  platform::setFileAttributes(path, platform::kAttrArchive);
  if (WriteNewFile(path, image)) profile_ = ParseProfile(image);
  platform::setFileAttributes(path, kHiddenReadOnly);
}

void TZqDev::CreateOwnedObjects() {
  const std::string& dbFolder = folders_[kFolderDb];
  if (!dbm_) {
    dbm_ = std::make_unique<TZqDbM>(dbFolder, values_.dbDirLayer, HasFlag(kProfileYearField),
                                    values_.songLimit, folders_[kFolderMusicRoot]);
  }
  if (!vcards_) {
    vcards_ = std::make_unique<TvCardDBM>(dbFolder, folders_[kFolderPlayerData]);
    vcards_->SetMaxCount(values_.contactLimit);
  }
  if (!vcalendars_) {
    vcalendars_ = std::make_unique<TvCalendarDBM>(dbFolder, folders_[kFolderPlayerData]);
    vcalendars_->SetMaxCount(values_.eventLimit);
  }
}

// Pictures and sounds

void TZqDev::WriteDemoPictures() const {
  const std::string& dbFolder = folders_[kFolderDb];
  if (!profileValid_ || !DriveExists() || !platform::directoryExists(dbFolder)) return;
  const int width = values_.pictureWidth;
  const int height = values_.pictureHeight;
  for (int index = 1; index <= kPictureCount; ++index) {
    const std::string& target = folders_[kFolderStartupPicture + index - 1];
    const platform::Bitmap* picture = kit_.Picture(index);
    // Existing files are never overwritten, so a start-up picture set by SetStartupPicture stays.
    if (picture == nullptr || platform::fileExists(target)) continue;
    // The DB folder is a plain folder only while one picture is being written.
    platform::setFileAttributes(dbFolder, platform::kAttrDirectory);
    // The part centred on the picture's centre; what lies outside it stays white.
    const int left = picture->width() / 2 - width / 2;
    const int top = picture->height() / 2 - height / 2;
    const platform::Rect part{left, top, picture->width() / 2 + width / 2 - left,
                              picture->height() / 2 + height / 2 - top};
    platform::Bitmap bitmap(width, height, platform::Bitmap::Depth::Colour, platform::kWhite);
    bitmap.stretchCopy(*picture, part);
    bitmap.makeMonochrome();
    platform::saveMonochromeBmp(bitmap, target);
    platform::setFileAttributes(target, kHiddenReadOnly);
    platform::setFileAttributes(dbFolder, kHiddenFolder);
  }
}

void TZqDev::WriteGameSounds() const {
  if (!profileValid_ || !DriveExists()) return;
  for (std::size_t i = 0; i < kGameSoundCount; ++i) {
    const std::string target = folders_[kFolderDb] + GameSounds()[i].fileName;
    // An existing sound is kept but gets the hidden attribute again. A sound with no resource
    // bytes, or whose write fails, is skipped.
    if (!platform::fileExists(target)) {
      const std::span<const std::uint8_t> sound = kit_.Sound(i);
      if (sound.empty() || !WriteNewFile(target, sound)) continue;
    }
    platform::setFileAttributes(target, platform::kAttrHidden);
  }
}

std::uint8_t TZqDev::SetStartupPicture(const std::string& fileName) {
  // The order of the tests decides the code: a missing file gives 2 even when no player is
  // present.
  if (!platform::fileExists(fileName)) return 2;
  if (!DriveExists() || GetPlayerRoot().empty()) return 1;
  // The extension is compared with that of "MyPic.bmp", ignoring case.
  if (!platform::text::equalCaseFolded(ExtensionOf(fileName),
                                       ExtensionOf(kStartupPictureName))) {
    return 0;
  }
  const std::optional<platform::Bitmap> bitmap = platform::loadBmp(fileName);
  if (!bitmap || !bitmap->monochrome() || bitmap->width() != values_.pictureWidth ||
      bitmap->height() != values_.pictureHeight) {
    return 0;
  }
  const std::string& dbFolder = folders_[kFolderDb];
  const std::string& target = folders_[kFolderStartupPicture];
  // Unlike the demo pictures, an existing MyPic is replaced, and the attributes are restored
  // whether or not the save worked.
  platform::setFileAttributes(dbFolder, platform::kAttrDirectory);
  platform::setFileAttributes(target, platform::kAttrArchive);
  const bool written = platform::saveMonochromeBmp(*bitmap, target) == platform::kErrorSuccess;
  platform::setFileAttributes(target, kHiddenReadOnly);
  platform::setFileAttributes(dbFolder, kHiddenFolder);
  return written ? 3 : 1;
}

// Names on the player

std::string TZqDev::GetFolderPath(int index) const {
  return index >= 1 && index <= kFolderCount ? folders_[index] : std::string();
}

std::string TZqDev::MakeFolderRelative(const std::string& path, int index) const {
  // Only folders 1 to 12 qualify. With folder "X:\MYMUSIC\ZQ\", the path "x:\mymusic\zq\a.mp3"
  // gives "a.mp3", and the folder itself gives "\".
  if (index < 1 || index >= kFolderProfile) return {};
  const std::string& folder = folders_[index];
  // An empty entry, as before any layout, matches nothing.
  if (folder.empty() || path.size() < folder.size() ||
      !platform::text::equalCaseFolded(std::string_view(path).substr(0, folder.size()), folder)) {
    return {};
  }
  const std::string rest = path.substr(folder.size());
  return rest.empty() ? std::string("\\") : rest;
}

std::string TZqDev::MakeDupName(const std::string& path, int n) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  const std::string extension = ExtensionOf(name);
  // Base "song", extension ".mp3" and n 2 give "song__ZQ-2.mp3" after the folder.
  return folder + WithoutExtension(name) + kDupMark + std::to_string(n) + extension;
}

std::string TZqDev::StripDupName(const std::string& fileName) {
  const std::string folder = FolderOf(fileName);
  const std::string name = NameOf(fileName);
  const std::string extension = ExtensionOf(name);
  std::string base = WithoutExtension(name);
  // The search starts at position 1 in the upper-cased base. So "song__zq-12" becomes "song", a
  // base that starts with the mark keeps it, and everything from the first mark on is cut.
  if (base.size() > 3) {
    const std::size_t mark = UpperCaseAnsi(base).find(kDupMark, 1);
    if (mark != std::string::npos) base.resize(mark);
  }
  return folder + base + extension;
}

std::string TZqDev::GetTargetPath(const std::string& fileName) const {
  if (GetPlayerRoot().empty()) return {};
  const std::string name = NameOf(fileName);
  const std::string extension = ExtensionOf(name);
  std::string path;
  // Music, voice recordings and play lists get a free name below; DB files and firmware take their
  // DB path whether or not it exists.
  if (ExtensionIsOneOf(extension, {".mp3", ".mp2", ".wma", ".ogg", ".wav"})) {
    path = folders_[kFolderMusic] + name;
  } else if (ExtensionIsOneOf(extension, {".voc"})) {
    path = folders_[kFolderVoice] + name;
  } else if (ExtensionIsOneOf(extension, {".ply"})) {
    path = folders_[kFolderPlayLists] + name;
  } else if (ExtensionIsOneOf(extension, {".bmp", ".gdd", ".ldd", ".lcd", ".lst"})) {
    return folders_[kFolderDb] + name;
  } else if (ExtensionIsOneOf(extension, {".bin"})) {
    // Any ".bin" file maps to the firmware name from the profile, whatever the PC file is called.
    return folders_[kFolderDb] + values_.firmwareFileName;
  } else {
    return {};
  }
  // EntryExists also sees folders, so a folder of that name forces a numbered name too.
  if (!EntryExists(path)) return path;
  for (int n = 1; n <= kMaxDupNumber; ++n) {
    std::string duplicate = MakeDupName(path, n);
    if (!EntryExists(duplicate)) return duplicate;
  }
  // When numbers 1 to 4999 are all taken, the plain path comes back even though it exists.
  return path;
}
