#pragma once
// A simulated machine for tests and the demo: a temporary folder holding a
// platform configuration (drives, Windows folder, registry file, code page)
// with simulated players on chosen drive letters. The environment points
// LUMIVOX_PLATFORM at it while it lives and removes the folder at the end.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/OutsideTools.h"

namespace sim {

// The profile IDENTI~1.PRF a player carries; zeros mean the player's defaults.
struct ProfileOptions {
  std::uint16_t productId = 0x1234;
  std::uint16_t vendorId = 0x0C45;
  std::uint16_t modelNumber = 1;
  std::uint16_t firmwareVersion = 0x0100;
  std::string deviceId = "SIM000000001";  // up to 12 bytes
  std::string modelId = "SIMPLAYER";      // up to 16 bytes
  std::uint16_t songLimit = 0;
  std::uint16_t contactLimit = 0;
  std::uint16_t eventLimit = 0;
  std::uint8_t formatFlags = 0;
  std::uint8_t dbDirLayer = 0;
  std::uint8_t pictureHeight = 0;
  std::uint8_t pictureWidth = 0;
  std::uint8_t flags = 0;  // profile byte 255
};

// The 512 profile bytes with correct even and odd sums.
std::array<std::uint8_t, 512> MakeProfile(const ProfileOptions& options);

// Tag values of a simulated track; empty values are left out.
struct TagValues {
  std::string title;
  std::string artist;
  std::string album;
  std::string genre;
  std::string track;
  std::string year;
};

// Tags that carry a title only.
inline TagValues Titled(std::string title) {
  TagValues tags;
  tags.title = std::move(title);
  return tags;
}

// The tags a simulated track carries: an ID3v2.3 tag (present even when
// all its values are empty) and an ID3v1 tag, each when given.
struct TrackTags {
  std::optional<TagValues> id3v2 = TagValues{};
  std::optional<TagValues> id3v1;
};

// True when lame and Debian's mutagen, which make the tracks, are there.
bool HaveTrackTools();
// A real MP3 at the host path: a short tone encoded by lame, tagged by
// mutagen. Throws std::runtime_error when a tool fails.
void MakeTaggedMp3(const std::string& hostPath, const TrackTags& tags);

// The host path of a file beside the running program (the build puts the
// export component and the stand-ins beside the test programs).
std::string BesideThisProgram(const std::string& name);

class Machine {
 public:
  // Creates the folder (under TMPDIR, or at dir when given and absolute).
  explicit Machine(std::string dir = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const std::string& dir() const { return dir_; }
  std::string configPath() const { return dir_ + "/platform.ini"; }

  // A player on the letter: its folder, label, profile in MYMUSIC\DB.
  // Returns the Windows root "X:\".
  std::string addPlayer(char letter, const ProfileOptions& profile = {},
                        const std::string& label = "VUDI DOR");
  // A tagged MP3 (MakeTaggedMp3) named name in the folder below the drive's
  // root ("MYMUSIC\\ZQ\\Rock"; made when missing). Returns its Windows path.
  std::string addTrack(char letter, const std::string& folder, const std::string& name,
                       const TrackTags& tags = {});
  // The host path of a file or folder below a drive's root ("MYMUSIC\\DB\\ZQ.GDD").
  std::string hostPath(char letter, const std::string& relativePath) const;
  // Gives the drive another volume serial, as another player on the same letter.
  void setSerial(char letter, std::uint32_t serial);
  // A drive without a profile (a plain removable or fixed disk).
  std::string addDrive(char letter, const std::string& label = "DATA", bool removable = true);
  // The host folder of a drive's root.
  std::string hostRoot(char letter) const;
  // Takes the drive away (its folder is renamed) and brings it back.
  void unplug(char letter);
  void plugIn(char letter);
  void setCodePage(int codePage);
  // The address book that the address-book library stand-in serves: the data
  // file text (UTF-8; outlookexport/standin/ablink/AddressBookFile.h) written
  // into the machine's folder and named in the registry. Returns its host path.
  std::string setAddressBook(const std::string& dataFileText);

  // The Outlook stand-in's store (outlookexport/standin/outlook/OutlookStore.h):
  // a folder of the machine with empty "Contacts" and "Calendar" folders,
  // named in the registry on first use. Returns its host path.
  std::string outlookStore();
  // An item file of the store ("Contacts/Friends/ann.ini"; its folders made
  // when missing) with the properties in their order, UTF-8, line breaks allowed.
  std::string addOutlookItem(const std::string& relativePath,
                             const std::vector<std::pair<std::string, std::string>>& properties);
  // A folder of the store (made when missing) with the name and default message class its folder.ini gives.
  void setOutlookFolder(const std::string& relativePath, const std::string& name,
                        const std::string& defaultMessageClass);
  // One setting of the store's store.ini ("create", "logon", "contacts_count", ...).
  void setOutlookStoreValue(const std::string& key, const std::string& value);
  // Copies an in-process server's library into the machine's folder and
  // registers the copy (DllRegisterServer). Returns the copy's host path;
  // throws std::runtime_error when the registration fails.
  std::string registerComServer(const std::string& libraryHostPath);
  // Copies a library into the folder of the registered servers, under its
  // own file name or the name given, where a server that loads it by bare
  // name finds it first. Returns the copy's host path.
  std::string addBesideComServers(const std::string& libraryHostPath, const std::string& name = {});

 private:
  struct DriveEntry {
    char letter;
    std::string label;
    bool removable;
    std::optional<std::uint32_t> serial;
  };
  void writeConfig() const;

  std::string dir_;
  bool ownsDir_ = true;
  int codePage_ = 1252;
  std::string previousConfigEnv_;
  bool hadConfigEnv_ = false;
  std::vector<DriveEntry> drives_;
};

}  // namespace sim

// Skips a test that makes tracks when lame or mutagen is missing, or fails it
// under CI=true.
#define LUMIVOX_REQUIRE_TRACK_TOOLS() \
  LUMIVOX_REQUIRE_OUTSIDE_TOOLS(::sim::HaveTrackTools(), "lame or python3-mutagen")
