// lumivox-simplayer DIR: makes a simulated machine in DIR with a player in
// use on F: - contacts, events and the year field on, a few tagged tracks
// (two of them in a collection of the user's) when lame and mutagen are
// there, a text note, a contact and an event of the day, its databases and
// its contact and event stores built from them -, a small address book, a
// small Outlook store with the export component and the Outlook stand-in
// registered and the address-book library beside them, the registry value
// "ActiveLanguage" = "ALL" (the language box shows), and the settings file
// Lumivox.ini with the PC's music folder D:\Music\ as the Transfers tab's last
// folder. It says what it made. The folder stays; point LUMIVOX_PLATFORM at
// DIR/platform.ini to use it.
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/Settings.h"
#include "platform/Drives.h"
#include "platform/Registry.h"
#include "player/device/DeviceProfile.h"
#include "player/device/ZqDevManager.h"
#include "player/pc/RegistrySettings.h"
#include "player/pim/vCalendarManager.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"
#include "tests/support/SimPlayer.h"

namespace {

// The demo's address book: three contacts of our own.
constexpr const char* kDemoAddressBook =
    "[entry 1]\n"
    "0x3001001E=Mira Holloway\n"
    "0x3A11001E=Holloway\n"
    "0x3A06001E=Mira\n"
    "0x3A16001E=Lantern Works\n"
    "0x3A18001E=Design\n"
    "0x3A17001E=Lead Designer\n"
    "0x3A08001E=+1 555 0140\n"
    "0x3A1C001E=+1 555 0141\n"
    "0x3A29001E=12 Harbour Road\n"
    "0x3A27001E=Port Ellis\n"
    "0x3A28001E=ME\n"
    "0x3A2A001E=04101\n"
    "0x3A26001E=USA\n"
    "0x3003001E=mira@lanternworks.example\n"
    "0x3A56101E=mira@lanternworks.example\n"
    "0x3A56101E=mira.h@mail.example\n"
    "0x3A4D0002=2\n"
    "0x3A420040=1984-05-17 00:00:00\n"
    "0x30080040=2003-10-02 15:20:03\n"
    "[entry 2]\n"
    "0x3001001E=Tobias Renn\n"
    "0x3A11001E=Renn\n"
    "0x3A06001E=Tobias\n"
    "0x3A4F001E=Toby\n"
    "0x3A09001E=+44 20 7946 0018\n"
    "0x3A5D001E=7 Quarry Lane\n"
    "0x3A59001E=Eastbridge\n"
    "0x3A5B001E=EB3 9QT\n"
    "0x3A5A001E=United Kingdom\n"
    "0x3003001E=toby@renn.example\n"
    "0x3004001E=Plays cello on Thursdays\n"
    "0x3A4D0002=1\n"
    "0x30080040=2004-01-15 09:05:00\n"
    "[entry 3]\n"
    "0x3001001E=Café Solenne\n"
    "0x3A16001E=Café Solenne\n"
    "0x3A08001E=+33 1 55 50 12 34\n"
    "0x3A51001E=http://solenne.example\n"
    "0x3A29001E=3 rue des Tilleuls\n"
    "0x3A27001E=Lyon\n"
    "0x3A26001E=France\n"
    "0x30080040=2004-03-28 18:45:10\n";

// The demo's Outlook: contacts (one in a sub-folder), a distribution list,
// and a calendar with a weekly meeting that the export passes over.
void FillOutlookStore(sim::Machine& machine) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "Mira Holloway"},
                                            {"FirstName", "Mira"},
                                            {"LastName", "Holloway"},
                                            {"CompanyName", "Lantern Works"},
                                            {"JobTitle", "Lead Designer"},
                                            {"BusinessTelephoneNumber", "+1 555 0140"},
                                            {"BusinessAddressStreet", "12 Harbour Road"},
                                            {"BusinessAddressCity", "Port Ellis"},
                                            {"BusinessAddressCountry", "USA"},
                                            {"Email1Address", "mira@lanternworks.example"},
                                            {"LastModificationTime", "2003-10-02 15:20:03"}});
  machine.addOutlookItem("Contacts/2.ini", {{"Class", "69"}, {"Subject", "Design team"}});
  machine.addOutlookItem("Contacts/3.ini", {{"FullName", "Tobias Renn"},
                                            {"FirstName", "Tobias"},
                                            {"LastName", "Renn"},
                                            {"HomeTelephoneNumber", "+44 20 7946 0018"},
                                            {"Email1Address", "toby@renn.example"},
                                            {"LastModificationTime", "2004-01-15 09:05:00"}});
  machine.setOutlookFolder("Contacts/Family", "Family", "IPM.Contact");
  machine.addOutlookItem("Contacts/Family/1.ini", {{"FullName", "Ada Renn"},
                                                   {"FirstName", "Ada"},
                                                   {"LastName", "Renn"},
                                                   {"MobileTelephoneNumber", "+44 7700 900123"},
                                                   {"LastModificationTime", "2004-02-01 10:00:00"}});
  machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Harbour walk"},
                                            {"Location", "Pier 3"},
                                            {"Body", "Bring the camera.\r\nLunch after."},
                                            {"Start", "2004-05-08 10:00:00"},
                                            {"End", "2004-05-08 12:30:00"},
                                            {"LastModificationTime", "2004-05-01 08:00:00"}});
  machine.addOutlookItem("Calendar/2.ini", {{"Subject", "Weekly design review"},
                                            {"Start", "2004-05-10 09:00:00"},
                                            {"End", "2004-05-10 10:00:00"},
                                            {"RecurrenceState", "1"}});
  machine.addOutlookItem("Calendar/3.ini", {{"Subject", "Cello concert"},
                                            {"Location", "Eastbridge Hall"},
                                            {"Start", "2004-05-13 19:30:00"},
                                            {"End", "2004-05-13 21:30:00"},
                                            {"Importance", "2"}});
}

// Tracks on the player, and on the PC's data drive D: for the PC side of
// the Transfers tab.
void AddTracks(sim::Machine& machine) {
  const struct {
    char drive;
    const char* folder;
    const char* name;
    sim::TagValues tags;
  } tracks[] = {
      {'F', "MYMUSIC\\ZQ", "First Light.mp3", {"First Light", "Aurora", "Dawn", "Ambient", "1", "2001"}},
      {'F', "MYMUSIC\\ZQ\\Rock", "Stone.mp3", {"Stone", "Granite", "Quarry", "Rock", "2", "1999"}},
      {'F', "MYMUSIC\\ZQ\\Rock", "Gravel Road.mp3", {"Gravel Road", "Granite", "Quarry", "Rock", "3", "1999"}},
      {'D', "Music\\Harbour", "Morning Tide.mp3",
       {"Morning Tide", "Harbour Lights", "Harbour", "Folk", "1", "2003"}},
      {'D', "Music\\Harbour", "Lantern Song.mp3",
       {"Lantern Song", "Harbour Lights", "Harbour", "Folk", "2", "2003"}},
      {'D', "Music", "Evening Bells.mp3", {"Evening Bells", "Aurora", "Dusk", "Ambient", "4", "2002"}},
  };
  for (const auto& track : tracks) machine.addTrack(track.drive, track.folder, track.name, {track.tags, std::nullopt});
}

// What the player itself keeps for its PIM screens: a text note, a contact,
// and an event of the day the demo is made, so both tabs open with content.
void AddPimData(sim::Machine& machine) {
  const auto write = [&machine](const std::string& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(machine.hostPath('F', folder));
    sim::WriteHostFile(machine.hostPath('F', folder + "\\" + name), bytes);
  };
  write("MYMUSIC\\TEXT", "Welcome.txt",
        "Welcome to Vudi Dor!\r\n\r\nNotes written here show on the player's Text screen.\r\n");
  write("MYMUSIC\\PIM\\VCARD", "HOLLOWAY.VCF",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Holloway;Mira\r\nFN:Mira Holloway\r\nORG:Lantern Works;Design\r\n"
        "TITLE:Lead Designer\r\nTEL;WORK;VOICE:+1 555 0140\r\nEMAIL;INTERNET:mira@lanternworks.example\r\n"
        "END:VCARD\r\n");
  TvCalendarManager calendar;
  TvCalendarEvent& event = *calendar.GetEvent(static_cast<std::size_t>(calendar.AddEvent()));
  event.Summary = "Harbour walk";
  event.Location = "Pier 3";
  platform::SystemTime time = platform::localTime();
  time.minute = time.second = time.milliseconds = 0;
  time.hour = 12;
  event.SetStartTime(time);
  time.hour = 14;
  event.SetEndTime(time);
  std::ostringstream text;
  calendar.SaveToStream(text);
  write("MYMUSIC\\PIM\\VCALENDAR", "TODAY.VCS", text.str());
}

// A collection of the user's holding the two rock songs, so that the
// collection tree and its song list show something.
void AddRockCollection() {
  TZqdev_manager devices;
  TZqDev& device = *devices.GetDevice(0);
  TZqDbM& songs = *device.GetDbM();
  if (!songs.IsReady()) throw std::runtime_error("the player's databases are not ready");
  const int group = songs.AddCollection("Rock Favourites");
  if (group < 0) throw std::runtime_error("the collection could not be added");
  for (const char* file : {"Stone.mp3", "Gravel Road.mp3"}) {
    const std::string path = device.GetFolderPath(kFolderMusic) + "Rock\\" + file;
    songs.AddIdToCollection(group, songs.GetSongDb()->FindRecordByFileName(path));
  }
  songs.SaveAll();
}

// The Transfers tab opens on the PC's music, as after a run that browsed there.
void OpenTransfersOnTheMusic(sim::Machine& machine) {
  constexpr const char* kMusic = "D:\\Music\\";
  std::filesystem::create_directories(machine.hostPath('D', "Music"));
  const std::string temp = machine.dir() + "/Windows/temp";
  std::filesystem::create_directories(temp);
  TSettings settings(platform::toWindowsPath(temp + "/" + TSettings::kFileName).value());
  std::vector<std::string> remembered = {std::string("D:\\=") + kMusic};
  if (!settings.SavePaths(remembered, kMusic)) throw std::runtime_error("the settings file could not be written");
}

void ShowTheLanguageBox() {
  namespace registry = platform::registry;
  registry::createKey(registry::Hive::LocalMachine, kProductKey);
  registry::writeString(registry::Hive::LocalMachine, kProductKey, "ActiveLanguage", "ALL");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumivox-simplayer DIR\n";
    return 2;
  }
  try {
    std::string dir = std::filesystem::absolute(argv[1]).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    sim::Machine machine(dir);
    sim::ProfileOptions profile;
    profile.flags = kProfilePim | kProfileYearField;
    const std::string root = machine.addPlayer('F', profile);
    const std::string addressBook = machine.setAddressBook(kDemoAddressBook);
    FillOutlookStore(machine);
    const std::string ostrel = machine.registerComServer(sim::BesideThisProgram("libOstrel.so"));
    const std::string outlook = machine.registerComServer(sim::BesideThisProgram("libOutlookStandIn.so"));
    const std::string ablink = machine.addBesideComServers(sim::BesideThisProgram("libablink.so"));
    machine.addDrive('D', "DATA", false);
    if (sim::HaveTrackTools()) {
      AddTracks(machine);
      std::cout << "Tracks: " << machine.hostRoot('F') << "/MYMUSIC/ZQ, on the PC " << machine.hostRoot('D')
                << "/Music\n";
    }
    AddPimData(machine);
    sim::MakePlayerInUse('F');
    if (sim::HaveTrackTools()) AddRockCollection();
    ShowTheLanguageBox();
    OpenTransfersOnTheMusic(machine);
    std::cout << "Platform configuration: " << machine.configPath() << "\n"
              << "Player " << root << " (label \"VUDI DOR\"): " << machine.hostRoot('F') << "\n"
              << "Profile: " << machine.hostRoot('F') << "/MYMUSIC/DB/IDENTI~1.PRF\n"
              << "Windows folder: " << dir << "/Windows\n"
              << "Registry file: " << dir << "/registry.reg\n"
              << "Address book (" << ablink << "): " << addressBook << "\n"
              << "Outlook store (libOutlookStandIn.so, registered: " << outlook << "): " << machine.outlookStore()
              << "\n"
              << "Export component registered: " << ostrel << "\n"
              << "Settings file: " << dir << "/Windows/temp/Lumivox.ini\n";
  } catch (const std::exception& error) {
    std::cerr << "lumivox-simplayer: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
