// lumivox-simplayer DIR: makes a simulated machine in DIR with a player on
// F: (and a few tagged tracks on it when lame and mutagen are there) and a
// small address book, and says what it made. The folder stays; point LUMIVOX_PLATFORM at
// DIR/platform.ini to use it.
#include <exception>
#include <filesystem>
#include <iostream>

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
    const std::string root = machine.addPlayer('F');
    const std::string addressBook = machine.setAddressBook(kDemoAddressBook);
    if (sim::HaveTrackTools()) {
      machine.addTrack('F', "MYMUSIC\\ZQ", "First Light.mp3",
                       {sim::TagValues{"First Light", "Aurora", "Dawn", "Ambient", "1", "2001"}, std::nullopt});
      machine.addTrack('F', "MYMUSIC\\ZQ\\Rock", "Stone.mp3",
                       {sim::TagValues{"Stone", "Granite", "Quarry", "Rock", "2", "1999"}, std::nullopt});
      std::cout << "Tracks: " << machine.hostRoot('F') << "/MYMUSIC/ZQ (rebuild the database to see them)\n";
    }
    std::cout << "Platform configuration: " << machine.configPath() << "\n"
              << "Player " << root << " (label \"VUDI DOR\"): " << machine.hostRoot('F') << "\n"
              << "Profile: " << machine.hostRoot('F') << "/MYMUSIC/DB/IDENTI~1.PRF\n"
              << "Windows folder: " << dir << "/Windows\n"
              << "Registry file: " << dir << "/registry.reg\n"
              << "Address book (libablink.so): " << addressBook << "\n";
  } catch (const std::exception& error) {
    std::cerr << "lumivox-simplayer: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
