#pragma once
// A small simulated machine for the file-system tests: drive F: (removable,
// "VUDI DOR", serial 1234ABCD) on a fresh host folder, and the Windows folder
// beside it, configured through a temporary platform.ini.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/private/Config.h"
#include "platform/Drives.h"
#include "tests/support/TempFolder.h"

namespace platformtest {

class DriveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(driveRoot());
    configure();
  }

  // Writes platform.ini with drive F: and extra sections, then rereads it.
  void configure(const std::string& extra = {}, int codePage = 1252) {
    dir.write("platform.ini", "[drive F]\npath=" + driveRoot() +
                                  "\nlabel=VUDI DOR\nserial=1234ABCD\ntype=removable\n"
                                  "[folders]\nwindows=" + dir.file("win") +
                                  "\n[locale]\ncodepage=" + std::to_string(codePage) + "\n" + extra);
    ::setenv("LUMIVOX_PLATFORM", dir.file("platform.ini").c_str(), 1);
    platform::reloadConfig();
    platform::rescanDrives();
  }

  std::string driveRoot() const { return dir.file("f"); }
  // The host path of a path below F:, written with "/".
  std::string host(const std::string& relative) const { return driveRoot() + "/" + relative; }
  std::string writeFile(const std::string& relative, const std::string& content = "x") const {
    std::filesystem::create_directories(std::filesystem::path(host(relative)).parent_path());
    return dir.write("f/" + relative, content);
  }
  void makeFolder(const std::string& relative) const { std::filesystem::create_directories(host(relative)); }

  sim::TempFolder dir;
};

}  // namespace platformtest
