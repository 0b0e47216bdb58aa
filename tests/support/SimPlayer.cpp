/*
 * Builds a simulated machine for tests in a host folder: one subfolder per drive letter, a Windows
 * folder, a registry file and a configuration file named by an environment variable. Every change
 * to drives, serials or the code page rewrites the whole configuration from drives_ and codePage_,
 * then has the platform reload it and rescan drives. A player is a removable drive with a 512-byte
 * profile built field by field, and a track is an MP3 of a tone encoded once by lame and tagged by
 * mutagen. The destructor restores the variable, rescans and removes a folder the machine made
 * itself.
 */
#include "tests/support/SimPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "outlookexport/standin/IniEscapes.h"
#include "outlookexport/standin/ablink/AddressBookFile.h"
#include "outlookexport/standin/outlook/OutlookStore.h"
#include "platform/IniFile.h"
#include "platform/com/Registration.h"
#include "platform/private/Config.h"
#include "platform/Drives.h"
#include "platform/Registry.h"
#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

// The platform reads the path of its configuration file from this variable.
constexpr const char* kConfigEnv = "LUMIVOX_PLATFORM";

// Byte layout of the profile IDENTI~1.PRF.
namespace profile {
// Offsets 0 and 1 hold the bytes that balance the even and the odd positions; the other offsets
// place each profile field.
constexpr std::size_t kEvenSum = 0;
constexpr std::size_t kOddSum = 1;
constexpr std::size_t kProductId = 2;
constexpr std::size_t kVendorId = 4;
constexpr std::size_t kModelNumber = 6;
constexpr std::size_t kFirmwareVersion = 8;
constexpr std::size_t kDeviceId = 10;
constexpr std::size_t kDeviceIdSize = 12;
constexpr std::size_t kModelId = 22;
constexpr std::size_t kModelIdSize = 16;
constexpr std::size_t kSongLimit = 38;
constexpr std::size_t kContactLimit = 40;
constexpr std::size_t kEventLimit = 42;
constexpr std::size_t kFormatFlags = 44;
constexpr std::size_t kDbDirLayer = 46;
constexpr std::size_t kPictureHeight = 128;
constexpr std::size_t kPictureWidth = 129;
constexpr std::size_t kFlags = 255;
}  // namespace profile

// The simulated player writes its bytes and names with code of its own, so
// that a fault in the player code under test cannot hide in what it reads.
void PutU16(std::uint8_t* field, std::uint16_t value) {
  // Low byte first: 0x1234 is stored as 0x34 then 0x12.
  field[0] = static_cast<std::uint8_t>(value & 0xFF);
  field[1] = static_cast<std::uint8_t>(value >> 8);
}

// Letters are kept upper case in drives_, folder names and returned paths, so 'e' and 'E' name the
// same drive.
char DriveLetter(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

void CopyText(std::uint8_t* field, std::size_t width, const std::string& text) {
  // Text longer than the field is cut at width with no terminator; shorter text leaves the rest of
  // the zero-filled field as it is.
  std::copy_n(text.begin(), std::min(width, text.size()), field);
}

// The byte that makes the sum of every second byte from start 0 modulo 256.
std::uint8_t BalancingByte(const std::array<std::uint8_t, 512>& bytes, std::size_t start) {
  // Adds the bytes at start+2, start+4 and on to the end; negating the sum modulo 256 gives the
  // byte that makes the total zero, e.g. other even bytes adding to 0x1F3 give 0x0D, and 0x1F3 +
  // 0x0D = 0x200.
  unsigned sum = 0;
  for (std::size_t i = start + 2; i < bytes.size(); i += 2) sum += bytes[i];
  return static_cast<std::uint8_t>(0u - sum);
}

// The label as the configuration writes it: bytes outside printable ASCII,
// the backslash itself and blanks at either end (which the file's reader
// would trim) as \xNN.
std::string EscapedLabel(const std::string& label) {
  std::string escaped;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    const auto byte = static_cast<unsigned char>(c);
    // A blank is escaped only at the first or last place: "a b" keeps its space while " a" becomes
    // \x20a.
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == label.size());
    if (byte < 0x20 || byte >= 0x7F || c == '\\' || edgeBlank) {
      char hex[5];
      // The buffer holds backslash, x, two hex digits and the terminator; a tab becomes \x09, and
      // a UTF-8 é becomes \xC3\xA9.
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      escaped += hex;
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// Half a second of a 440 Hz tone, encoded once per process by lame.
const std::string& ToneMp3() {
  // The static is built on the first call; when the lambda throws, the static stays unset and a
  // later call tries again.
  static const std::string bytes = [] {
    const TempFolder dir("lumivox-sim");
    const std::string raw = dir.file("tone.raw");
    const std::string mp3 = dir.file("tone.mp3");
    {
      std::ofstream out(raw, std::ios::binary);
      for (int i = 0; i < 4000; ++i) {
        // 4000 samples at 8000 a second make half a second; phase advances 1760 steps a second
        // over a cycle of 4, which is 440 cycles a second.
        const int phase = (i * 440 * 4 / 8000) % 4;  // a triangle wave
        // Phases 0, 1, 2, 3 map to levels 0, 1, 2, 1, giving samples -8000, 0, 8000, 0.
        const auto sample = static_cast<std::int16_t>((phase < 2 ? phase : 4 - phase) * 8000 - 8000);
        // Each sample is written as two bytes, low byte first, to match the signed 16-bit
        // little-endian input given to lame.
        out.put(static_cast<char>(sample & 0xFF)).put(static_cast<char>((sample >> 8) & 0xFF));
      }
    }
    // Raw 8 kHz mono input encoded at 32 kbit/s; both output streams are discarded and only the
    // status is checked.
    const int status = RunCommand("lame --silent -r -s 8 --bitwidth 16 --signed --little-endian -m m -b 32 " +
                                  ShellQuoted(raw) + " " + ShellQuoted(mp3) + " >/dev/null 2>&1")
                           .status;
    // An empty output file counts as a failure too.
    std::string encoded = status == 0 ? ReadHostFile(mp3) : std::string();
    if (encoded.empty()) throw std::runtime_error("lame could not encode the tone");
    return encoded;
  }();
  return bytes;
}

std::vector<std::string> TagArguments(const std::optional<TagValues>& values) {
  // Seven arguments either way, a flag and six values, so the script can slice at fixed places;
  // "0" tells it to skip that tag.
  if (!values) return {"0", "", "", "", "", "", ""};
  return {"1", values->title, values->artist, values->album, values->genre, values->track, values->year};
}

void Rescan() {
  platform::reloadConfig();
  platform::rescanDrives();
}

}  // namespace

std::array<std::uint8_t, 512> MakeProfile(const ProfileOptions& options) {
  using namespace profile;
  std::array<std::uint8_t, 512> bytes{};
  PutU16(&bytes[kProductId], options.productId);
  PutU16(&bytes[kVendorId], options.vendorId);
  PutU16(&bytes[kModelNumber], options.modelNumber);
  PutU16(&bytes[kFirmwareVersion], options.firmwareVersion);
  CopyText(&bytes[kDeviceId], kDeviceIdSize, options.deviceId);
  CopyText(&bytes[kModelId], kModelIdSize, options.modelId);
  PutU16(&bytes[kSongLimit], options.songLimit);
  PutU16(&bytes[kContactLimit], options.contactLimit);
  PutU16(&bytes[kEventLimit], options.eventLimit);
  bytes[kFormatFlags] = options.formatFlags;
  bytes[kDbDirLayer] = options.dbDirLayer;
  bytes[kPictureHeight] = options.pictureHeight;
  bytes[kPictureWidth] = options.pictureWidth;
  bytes[kFlags] = options.flags;
  bytes[kEvenSum] = BalancingByte(bytes, kEvenSum);
  bytes[kOddSum] = BalancingByte(bytes, kOddSum);
  return bytes;
}

bool HaveTrackTools() {
  // Probed once per process; later calls reuse the answer.
  static const bool have = DebianPythonHas("mutagen") && HavePrograms({"lame"});
  return have;
}

void MakeTaggedMp3(const std::string& hostPath, const TrackTags& tags) {
  // The tone replaces any file at the path; the script then adds tags to it in place.
  std::ofstream(hostPath, std::ios::binary | std::ios::trunc) << ToneMp3();
  // Frames by their place in TagValues; the ID3v1 tag goes after the ID3v2 save.
  const std::string script =
      "import sys\n"
      "import mutagen.id3 as m\n"
      "path=sys.argv[1]\n"
      "names=['TIT2','TPE1','TALB','TCON','TRCK','TYER']\n"
      "def tag(values):\n"
      "  t=m.ID3()\n"
      "  for n,v in zip(names,values):\n"
      "    if v: t.add(getattr(m,n)(encoding=1,text=v))\n"
      "  return t\n"
      "v2=sys.argv[2:9]; v1=sys.argv[9:16]\n"
      "if v2[0]=='1': tag(v2[1:]).save(path,v2_version=3,v1=0)\n"
      "if v1[0]=='1': open(path,'ab').write(m.MakeID3v1(tag(v1[1:])))\n";
  std::vector<std::string> args = {hostPath};
  // ID3v2 values first, then ID3v1, matching the script's argv[2:9] and argv[9:16].
  for (const auto& values : {tags.id3v2, tags.id3v1}) {
    const std::vector<std::string> part = TagArguments(values);
    args.insert(args.end(), part.begin(), part.end());
  }
  // A script that cannot start and one that exits non-zero both throw.
  if (!RunDebianPython(script, args)) throw std::runtime_error("mutagen could not tag " + hostPath);
}

// An empty dir makes the machine create its own temporary folder and delete it later; a given
// folder must be absolute, is created when missing and is left in place.
Machine::Machine(std::string dir) : dir_(std::move(dir)), ownsDir_(dir_.empty()) {
  if (ownsDir_) {
    dir_ = MakeTempFolder("lumivox-sim");
  } else {
    if (!fs::path(dir_).is_absolute()) throw std::invalid_argument("not an absolute folder: " + dir_);
    fs::create_directories(dir_);
  }
  fs::create_directories(dir_ + "/Windows");
  const std::string registryFile = dir_ + "/registry.reg";
  // An existing registry file is kept, so a machine over a given folder sees what an earlier one
  // left there.
  if (!fs::exists(registryFile)) std::ofstream(registryFile) << "REGEDIT4\r\n\r\n";

  // Records whether the variable was set at all, so the destructor can unset it instead of leaving
  // it empty.
  if (const char* previous = std::getenv(kConfigEnv)) {
    hadConfigEnv_ = true;
    previousConfigEnv_ = previous;
  }
  // The file is written before the variable points at it and before the rescan, so the reload
  // finds it.
  writeConfig();
  setenv(kConfigEnv, configPath().c_str(), 1);
  Rescan();
}

Machine::~Machine() {
  if (hadConfigEnv_) {
    setenv(kConfigEnv, previousConfigEnv_.c_str(), 1);
  } else {
    unsetenv(kConfigEnv);
  }
  // Rescans after the variable is restored, so the platform drops the simulated drives before
  // their folder is removed.
  Rescan();
  if (ownsDir_) {
    std::error_code ignored;
    // Removal errors are swallowed so the destructor does not throw.
    fs::remove_all(dir_, ignored);
  }
}

std::string Machine::addPlayer(char letter, const ProfileOptions& options, const std::string& label) {
  // A player is a removable drive whose MYMUSIC/DB folder holds the 512-byte profile.
  const std::string root = addDrive(letter, label, true);
  const fs::path db = fs::path(hostRoot(letter)) / "MYMUSIC" / "DB";
  fs::create_directories(db);
  const std::array<std::uint8_t, 512> bytes = MakeProfile(options);
  std::ofstream(db / "IDENTI~1.PRF", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return root;
}

std::string Machine::hostPath(char letter, const std::string& relativePath) const {
  std::string path = relativePath;
  // Backslashes become slashes: letter 'e' with MYMUSIC\A.mp3 gives <dir>/E/MYMUSIC/A.mp3.
  std::replace(path.begin(), path.end(), '\\', '/');
  return hostRoot(letter) + "/" + path;
}

std::string Machine::addTrack(char letter, const std::string& folder, const std::string& name,
                              const TrackTags& tags) {
  fs::create_directories(hostPath(letter, folder));
  MakeTaggedMp3(hostPath(letter, folder) + "/" + name, tags);
  // A separator is added only when the folder lacks one: folder MUSIC and name a.mp3 give
  // E:\MUSIC\a.mp3, and an empty folder gives E:\a.mp3.
  const bool needsBackslash = !folder.empty() && folder.back() != '\\';
  return std::string(1, DriveLetter(letter)) + ":\\" + folder + (needsBackslash ? "\\" : "") + name;
}

void Machine::setSerial(char letter, std::uint32_t serial) {
  letter = DriveLetter(letter);
  // A letter with no entry changes nothing, yet the configuration is still rewritten and
  // rescanned.
  for (DriveEntry& drive : drives_) {
    if (drive.letter == letter) drive.serial = serial;
  }
  writeConfig();
  Rescan();
}

std::string Machine::addDrive(char letter, const std::string& label, bool removable) {
  letter = DriveLetter(letter);
  fs::create_directories(hostRoot(letter));
  // Adding a letter again replaces its entry, dropping any serial set for it.
  std::erase_if(drives_, [letter](const DriveEntry& d) { return d.letter == letter; });
  drives_.push_back({letter, label, removable, std::nullopt});
  writeConfig();
  Rescan();
  return std::string(1, letter) + ":\\";
}

std::string Machine::hostRoot(char letter) const {
  return dir_ + "/" + std::string(1, DriveLetter(letter));
}

void Machine::unplug(char letter) {
  // Renaming the folder hides the drive without touching drives_ or the configuration, so only a
  // drive rescan is needed; plugIn renames it back.
  fs::rename(hostRoot(letter), hostRoot(letter) + ".unplugged");
  platform::rescanDrives();
}

void Machine::plugIn(char letter) {
  fs::rename(hostRoot(letter) + ".unplugged", hostRoot(letter));
  platform::rescanDrives();
}

void Machine::setCodePage(int codePage) {
  codePage_ = codePage;
  writeConfig();
  Rescan();
}

// The file goes under the machine folder, and its path is stored in the current user's registry
// under the key and value that ablink names.
std::string Machine::setAddressBook(const std::string& dataFileText) {
  const std::string path = dir_ + "/addressbook.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << dataFileText;
  namespace registry = platform::registry;
  if (registry::writeString(registry::Hive::CurrentUser, ablink::kRegistryKey, ablink::kRegistryValue, path) !=
      platform::kErrorSuccess) {
    throw std::runtime_error("cannot name the address book in the registry");
  }
  return path;
}

// The folder of the running test binary, read from the /proc/self/exe link, joined with the name.
std::string BesideThisProgram(const std::string& name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string Machine::outlookStore() {
  const std::string store = dir_ + "/outlook";
  // The folders and the registry entry are made only on first use; later calls return the same
  // path.
  if (!fs::exists(store)) {
    fs::create_directories(store + "/Contacts");
    fs::create_directories(store + "/Calendar");
    namespace registry = platform::registry;
    if (registry::writeString(registry::Hive::CurrentUser, outlookstandin::kRegistryKey,
                              outlookstandin::kRegistryValue, store) != platform::kErrorSuccess) {
      throw std::runtime_error("cannot name the Outlook store in the registry");
    }
  }
  return store;
}

namespace {

// Writes values into one section of an INI file of the store.
void writeStoreFile(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values) {
  fs::create_directories(fs::path(path).parent_path());
  platform::IniFile file(path);
  // Each value passes through escapeIniValue before it is written; a failing save throws.
  for (const auto& [key, value] : values) file.writeString(section, key, standin::escapeIniValue(value));
  if (!file.save()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string Machine::addOutlookItem(const std::string& relativePath,
                                    const std::vector<std::pair<std::string, std::string>>& properties) {
  const std::string path = outlookStore() + "/" + relativePath;
  writeStoreFile(path, "item", properties);
  return path;
}

void Machine::setOutlookFolder(const std::string& relativePath, const std::string& name,
                               const std::string& defaultMessageClass) {
  // A folder's name and default message class live in folder.ini inside that folder.
  writeStoreFile(outlookStore() + "/" + relativePath + "/folder.ini", "folder",
                 {{"Name", name}, {"DefaultMessageClass", defaultMessageClass}});
}

void Machine::setOutlookStoreValue(const std::string& key, const std::string& value) {
  writeStoreFile(outlookStore() + "/store.ini", "store", {{key, value}});
}

std::string Machine::registerComServer(const std::string& libraryHostPath) {
  // The copy under <dir>/com is registered, not the original, so the registration points into the
  // machine's folder.
  const std::string copy = addBesideComServers(libraryHostPath);
  const auto hr = platform::com::registerServer(copy);
  if (hr != platform::com::S_OK) throw std::runtime_error("cannot register " + copy);
  return copy;
}

std::string Machine::addBesideComServers(const std::string& libraryHostPath, const std::string& name) {
  // An empty name keeps the library's own file name.
  const fs::path copy = fs::path(dir_) / "com" / (name.empty() ? fs::path(libraryHostPath).filename() : fs::path(name));
  fs::create_directories(copy.parent_path());
  // A new file renamed into place: a loaded copy keeps its own pages.
  const fs::path fresh = copy.string() + ".new";
  fs::copy_file(libraryHostPath, fresh, fs::copy_options::overwrite_existing);
  // The rename swaps the name over in one step, so the path never holds a half-written copy.
  fs::rename(fresh, copy);
  return copy.string();
}

void Machine::writeConfig() const {
  std::ofstream out(configPath(), std::ios::trunc);
  for (const DriveEntry& drive : drives_) {
    char serial[9];
    // A drive without a set serial gets 0x5EED0000 plus its letter's code, so E (0x45) gives
    // 5EED0045; %08X yields eight digits, which fit with the terminator in nine bytes.
    std::snprintf(serial, sizeof serial, "%08X",
                  drive.serial.value_or(0x5EED0000u + static_cast<unsigned>(drive.letter)));
    out << "[drive " << drive.letter << "]\n"
        << "path=" << hostRoot(drive.letter) << "\n"
        << "label=" << EscapedLabel(drive.label) << "\n"
        << "serial=" << serial << "\n"
        << "type=" << (drive.removable ? "removable" : "fixed") << "\n\n";
  }
  // The Windows folder, registry file and code page sections follow the drive sections.
  out << "[folders]\nwindows=" << dir_ << "/Windows\n\n"
      << "[registry]\nfile=" << dir_ << "/registry.reg\n\n"
      << "[locale]\ncodepage=" << codePage_ << "\n";
}

}  // namespace sim
