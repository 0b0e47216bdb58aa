/*
 * Checks that DeviceReport turns a simulated player's profile, together with program facts given
 * by the caller (version, record count, volume label), into a fixed list of report lines. The
 * first block tells the program's facts; the second block tells the stored profile.
 */
#include "app/core/DeviceReport.h"

#include <gtest/gtest.h>

#include "player/device/ZqDevManager.h"
#include "tests/support/SimPlayer.h"

namespace {

TEST(DeviceReport, TellsTheProgramAndTheProfileAsStored) {
  sim::Machine machine;
  sim::ProfileOptions profile;
  // Each profile field set here reappears in a "Device Information" line, as the expected list
  // below shows.
  profile.productId = 0x1A2B;
  profile.vendorId = 0x0C45;
  profile.modelNumber = 7;
  profile.firmwareVersion = 0x020F;
  // The SN line lists each of these twelve bytes in hex, the non-printable ones too, each followed
  // by a comma.
  profile.deviceId = "SN\x01\xFE" "ABCDEFGH";
  profile.modelId = "VD-3000";
  profile.contactLimit = 0x200;
  profile.formatFlags = 0x12;
  profile.dbDirLayer = 3;
  profile.pictureHeight = 64;
  profile.pictureWidth = 128;
  // These flags come out as the report's Enable and Disable status lines, here PIM enabled and
  // line-in recording disabled.
  profile.flags = kProfilePim | kProfileNoLineInRec;
  machine.addPlayer('F', profile);
  TZqdev_manager devices;
  ASSERT_NE(devices.GetDevice(0), nullptr);

  const std::vector<std::string> expected = {
      "==== Corvane Information ====",
      "version:1.0.0.0",
      "GDB Record Count:12",
      "Supported MP2,MP3,WMA,OGG,WAV audio format",
      "Supported 10K audio files",
      "Supported variable DB layer",
      "Supported artist,album,genre,year sort",
      "Supported Drag files.",
      "Multi-Language:English",
      "Device volume lable is \"VUDI DOR\x7F\"",
      "",
      "========= Device Information =========",
      "PID: 0x1A2B",
      "VID: 0x0C45",
      "Model Number: 0x0007",
      "Model Name: VD-3000",
      "Firmware Version: 0x020F",
      "SN:0x53,0x4E,0x01,0xFE,0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,",
      "DB record size: 0x0000",
      "vCard record size: 0x0200",
      "vCalendar record size: 0x0000",
      "Firmware Version: 0x020F",
      "Supported Database Layer:3",
      "Supported audio format:MP3 WAV ",
      "FM Status:Enable",
      "PIM Statuse:Enable",
      "Export Game Sound Effects:Disable",
      "Sorting By Year:Disable",
      "Line-in Record Status:Disable",
      "Startup Picture Status:Enable",
      "Database DIR Layer: 3",
      "LCD Panel Width:128",
      "LCD Panel Height:64",
  };
  EXPECT_EQ(DeviceReport(*devices.GetDevice(0), {"1.0.0.0", 12, ""}), expected);

  // Index 1 is the version line and index 9 the volume label line: a label given by the caller is
  // shown in place of the player's own.
  const std::vector<std::string> labelled = DeviceReport(*devices.GetDevice(0), {"", 0, "MY PLAYER"});
  EXPECT_EQ(labelled[1], "version:");
  EXPECT_EQ(labelled[9], "Device volume lable is \"MY PLAYER\"");
}

}  // namespace
