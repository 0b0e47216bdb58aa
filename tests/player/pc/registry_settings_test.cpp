/*
 * Tests LoadRegistrySettings, which reads the simulated machine's exported registry file and fills
 * the global RegistrySettings. Each test makes a fresh sim::Machine and writes its registry.reg
 * before loading, so no values carry over from an earlier test. The product values come from one
 * fixed key. A second folder is taken from another key and its subkeys, and the executable and
 * plugin paths are derived from it. Missing values leave strings empty and the flag zero, and the
 * program folder then falls back to platform::programFolder().
 */
#include "player/pc/RegistrySettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Folders.h"
#include "tests/support/SimPlayer.h"

namespace {

// Writes the machine's registry file as an installer's export would leave it.
void WriteRegistry(const sim::Machine& machine, const std::string& body) {
  // Binary mode keeps the CR LF pairs exactly as written, as in an exported file; trunc drops
  // whatever an earlier write left.
  std::ofstream(machine.dir() + "/registry.reg", std::ios::binary | std::ios::trunc)
      << "REGEDIT4\r\n\r\n" << body;
}

constexpr const char* kProduct =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavro Technology Corp.\\Corvane]\r\n"
    "\"ActiveLanguage\"=\"Deutsch\"\r\n"
    "\"Device Volume Label\"=\"MY PLAYER\"\r\n"
    "\"Use External Bimap\"=dword:00000001\r\n"
    "\"AppPath\"=\"C:\\\\Program Files\\\\Lumivox\"\r\n\r\n";

TEST(RegistrySettings, EmptyRegistryLeavesEverythingEmpty) {
  sim::Machine machine;
  WriteRegistry(machine, "");
  LoadRegistrySettings();
  const TRegistrySettings& s = RegistrySettings;
  EXPECT_EQ(s.activeLanguage, "");
  EXPECT_EQ(s.deviceVolumeLabel, "");
  EXPECT_EQ(s.useExternalBitmap, 0u);
  EXPECT_EQ(s.appPath, "");
  for (const std::string* path : {&s.musicMatchFolder, &s.musicMatchExe, &s.musicMatchDir,
                                  &s.musicMatchPluginDir, &s.musicMatchPluginTarget}) {
    EXPECT_EQ(*path, "");
  }
  // With no AppPath, the plugin source sits directly in the platform's program folder.
  EXPECT_EQ(s.programFolder, platform::programFolder());
  EXPECT_EQ(s.pluginSource, platform::programFolder() + "ZqRightClick.Dll");
}

TEST(RegistrySettings, ProductValuesAndProgramFolder) {
  sim::Machine machine;
  WriteRegistry(machine, kProduct);
  LoadRegistrySettings();
  const TRegistrySettings& s = RegistrySettings;
  EXPECT_EQ(s.activeLanguage, "Deutsch");
  EXPECT_EQ(s.deviceVolumeLabel, "MY PLAYER");
  EXPECT_EQ(s.useExternalBitmap, 1u);
  EXPECT_EQ(s.appPath, "C:\\Program Files\\Lumivox");
  // The program folder is AppPath with one backslash appended, and the plugin source is built on
  // that folder.
  EXPECT_EQ(s.programFolder, "C:\\Program Files\\Lumivox\\");
  EXPECT_EQ(s.pluginSource, "C:\\Program Files\\Lumivox\\ZqRightClick.Dll");
  EXPECT_EQ(s.musicMatchExe, "");
}

// A dword where a string is read, a string where a dword is read and hex where a string is read
// are all treated as absent.
TEST(RegistrySettings, ValuesOfAnotherTypeCountAsMissing) {
  sim::Machine machine;
  WriteRegistry(machine,
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavro Technology Corp.\\Corvane]\r\n"
                "\"ActiveLanguage\"=dword:00000002\r\n"
                "\"Use External Bimap\"=\"1\"\r\n"
                "\"AppPath\"=hex:43,3a\r\n\r\n");
  LoadRegistrySettings();
  EXPECT_EQ(RegistrySettings.activeLanguage, "");
  EXPECT_EQ(RegistrySettings.useExternalBitmap, 0u);
  EXPECT_EQ(RegistrySettings.programFolder, platform::programFolder());
}

TEST(RegistrySettings, MusicMatchFolderIsTheLastNonEmptyAppPath) {
  struct Row {
    std::string keys;
    std::string folder;
  };
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MusicMatch\\MusicMatch Jukebox";
  // Keys are read in file order. In the second row, an empty AppPath under a later subkey and a
  // subkey with no AppPath both leave the earlier non-empty value in place.
  const Row rows[] = {
      {key + "]\r\n\"AppPath\"=\"C:\\\\MMJB\\\\\"\r\n\r\n", "C:\\MMJB\\"},
      {key + "]\r\n\"AppPath\"=\"C:\\\\MMJB\"\r\n\r\n" +
           key + "\\7.0]\r\n\"AppPath\"=\"D:\\\\MM7\"\r\n\r\n" +
           key + "\\8.0]\r\n\"AppPath\"=\"\"\r\n\r\n" +
           key + "\\Settings]\r\n\"Skin\"=\"Blue\"\r\n\r\n",
       "D:\\MM7"},
      {key + "]\r\n\r\n" + key + "\\7.0]\r\n\"AppPath\"=\"D:\\\\MM7\\\\\"\r\n\r\n" + key +
           "\\8.0]\r\n\"AppPath\"=\"E:\\\\MM8\"\r\n\r\n",
       "E:\\MM8"},
      {key + "]\r\n\r\n" + key + "\\8.0]\r\n\"Version\"=\"8\"\r\n\r\n", ""},
  };
  for (const Row& row : rows) {
    sim::Machine machine;
    WriteRegistry(machine, row.keys);
    LoadRegistrySettings();
    const TRegistrySettings& s = RegistrySettings;
    EXPECT_EQ(s.musicMatchFolder, row.folder);
    if (row.folder.empty()) {
      // With no folder found, every derived path stays empty as well.
      EXPECT_EQ(s.musicMatchExe + s.musicMatchDir + s.musicMatchPluginDir + s.musicMatchPluginTarget, "");
      continue;
    }
    const std::string dir = row.folder.back() == '\\' ? row.folder : row.folder + "\\";
    EXPECT_EQ(s.musicMatchDir, dir);
    EXPECT_EQ(s.musicMatchExe, dir + "mmjb.exe");
    EXPECT_EQ(s.musicMatchPluginDir, dir + "Plugins\\RightClick\\");
    EXPECT_EQ(s.musicMatchPluginTarget, dir + "Plugins\\RightClick\\ZqRightClick.Dll");
  }
}

}  // namespace
