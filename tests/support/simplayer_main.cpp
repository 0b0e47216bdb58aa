// lumivox-simplayer DIR: makes a simulated machine in DIR with a player on
// F: (and a few tagged tracks on it when lame and mutagen are there) and
// says what it made. The folder stays; point LUMIVOX_PLATFORM at
// DIR/platform.ini to use it.
#include <exception>
#include <filesystem>
#include <iostream>

#include "tests/support/SimPlayer.h"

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
              << "Registry file: " << dir << "/registry.reg\n";
  } catch (const std::exception& error) {
    std::cerr << "lumivox-simplayer: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
