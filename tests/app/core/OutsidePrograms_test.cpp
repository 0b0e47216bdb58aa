/*
 * Tests of RegisterExportComponent, which reports whether the export component in a folder
 * registered, and of CopyMenuPlugin, which copies a plug-in into another program's plug-in folder.
 * Both take Windows paths, so temporary host folders are converted first.
 */
#include "app/core/OutsidePrograms.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Drives.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The trailing backslash lets callers append file names directly.
std::string WinFolder(const std::string& host) { return platform::toWindowsPath(host).value() + "\\"; }

TEST(ExportComponentRegistration, IsTheResultOfTheComponentsEntry) {
  struct Row {
    const char* fixture;  // empty: no component in the folder
    bool registered;
  };
  const Row rows[] = {
      {FIXTURE_COMPONENT_REGISTERS, true},
      {FIXTURE_COMPONENT_FAILS, false},
      {FIXTURE_COMPONENT_WITHOUT_ENTRY, false},
      {"", false},
  };
  for (const Row& row : rows) {
    sim::TempFolder folder("lumivox-app");
    // An empty fixture name leaves the folder without a component file, which must give false.
    if (*row.fixture != '\0') fs::copy_file(row.fixture, folder.file(kExportComponentFile));
    EXPECT_EQ(RegisterExportComponent(WinFolder(folder.path())), row.registered) << row.fixture;
  }
  EXPECT_FALSE(RegisterExportComponent(""));
}

class MenuPlugin : public testing::Test {
 protected:
  // The source plug-in sits at the folder root and the RightClick folder does not exist yet, so
  // the copy has to create it.
  MenuPlugin() {
    fs::create_directories(folder_.file("MusicMatch/Plugins"));
    folder_.write("ZqRightClick.Dll", "the plug-in");
    settings_.musicMatchFolder = WinFolder(folder_.file("MusicMatch"));
    settings_.musicMatchPluginDir = settings_.musicMatchFolder + "Plugins\\RightClick\\";
    settings_.musicMatchPluginTarget = settings_.musicMatchPluginDir + "ZqRightClick.Dll";
    settings_.pluginSource = WinFolder(folder_.path()) + "ZqRightClick.Dll";
  }
  std::string Target() const { return folder_.file("MusicMatch/Plugins/RightClick/ZqRightClick.Dll"); }

  sim::TempFolder folder_{"lumivox-app"};
  TRegistrySettings settings_;
};

TEST_F(MenuPlugin, IsCopiedIntoTheOutsideProgramsFolderOnce) {
  CopyMenuPlugin(settings_);
  EXPECT_EQ(sim::ReadHostFile(Target()), "the plug-in");
  sim::WriteHostFile(Target(), "installed before");
  // An existing target is left untouched, so the copy happens only while the file is missing.
  CopyMenuPlugin(settings_);
  EXPECT_EQ(sim::ReadHostFile(Target()), "installed before");
}

TEST_F(MenuPlugin, IsNotCopiedWithoutTheOutsideProgram) {
  // With no folder set for the outside program, nothing is created or copied.
  settings_.musicMatchFolder.clear();
  CopyMenuPlugin(settings_);
  EXPECT_FALSE(fs::exists(folder_.file("MusicMatch/Plugins/RightClick")));
}

}  // namespace
