/*
 * Tests the platform configuration. SetUp points LUMIVOX_PLATFORM at an ini file in a fresh folder
 * and clears the XDG and LANG variables. use() writes that file and calls reloadConfig, and each
 * test then reads config(). The tests cover drive sections, label escapes and serials, default
 * paths when no file is named, the code page taken from LANG unless one is configured, and
 * config() keeping its value until reloaded.
 */
#include "platform/private/Config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/TempFolder.h"

namespace {

using platform::config;
using platform::DriveKind;
using platform::reloadConfig;
using sim::TempFolder;

// Points the layer at a configuration in a fresh folder with a clean environment.
class ConfigTest : public ::testing::Test {
 protected:
  // HOME points at the temporary folder, so the default paths checked later are built under it.
  void SetUp() override {
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("LANG");
    ::setenv("LUMIVOX_PLATFORM", dir.file("platform.ini").c_str(), 1);
  }
  void use(const std::string& text) {
    // reloadConfig is needed after every write, since config() keeps what it last read.
    dir.write("platform.ini", text);
    reloadConfig();
  }
  TempFolder dir;
};

TEST_F(ConfigTest, ReadsEverySection) {
  // Semicolons start comments, drive letters are upper-cased, labels take \x escapes, serials are
  // hex, and the drive type matches without regard to case.
  use("[drive f]                  ; the player\n"
      "path=/srv/player           ; its folder\n"
      "label=VUDI DOR \\x7F\n"
      "serial=1234ABCD\n"
      "type=Removable\n"
      "[drive E]\n"
      "path=/srv/e\n"
      "type=fixed\n"
      "[folders]\n"
      "windows=/srv/win\n"
      "[locale]\n"
      "codepage=949\n"
      "[registry]\n"
      "file=/srv/registry.reg\n");
  const platform::Config& c = config();
  ASSERT_EQ(c.drives.size(), 2u);
  EXPECT_EQ(c.drives[0].letter, 'F');
  EXPECT_EQ(c.drives[0].hostPath, "/srv/player");
  EXPECT_EQ(c.drives[0].label, "VUDI DOR \x7F");
  EXPECT_EQ(c.drives[0].serial, 0x1234ABCDu);
  EXPECT_EQ(c.drives[0].kind, DriveKind::Removable);
  EXPECT_EQ(c.drives[1].letter, 'E');
  EXPECT_EQ(c.drives[1].kind, DriveKind::Fixed);
  EXPECT_EQ(c.windowsFolder, "/srv/win");
  EXPECT_EQ(c.codePage, 949);
  EXPECT_EQ(c.registryFile, "/srv/registry.reg");
}

TEST_F(ConfigTest, LabelEscapesAndSerials) {
  using namespace std::string_literals;
  struct Case {
    std::string label;
    std::string expectedLabel;
    std::string serial;
    std::uint32_t expectedSerial;
  };
  // Only \x followed by two hex digits is decoded, \x00 included; anything else stays literal.
  // Serials accept a 0x prefix, and text that is not hex or has more than eight digits gives 0.
  for (const Case& c : {Case{"A\\x41\\x00B", "AA\0B"s, "0x00FF", 0xFF}, Case{"\\x4", "\\x4", "xyz", 0},
                        Case{"\\xZZ\\\\", "\\xZZ\\\\", "123456789", 0}, Case{"\\x3B", ";", "ffffffff", 0xFFFFFFFF}}) {
    use("[drive G]\npath=/g\nlabel=" + c.label + "\nserial=" + c.serial + "\n");
    ASSERT_EQ(config().drives.size(), 1u);
    EXPECT_EQ(config().drives[0].label, c.expectedLabel) << c.label;
    EXPECT_EQ(config().drives[0].serial, c.expectedSerial) << c.serial;
  }
}

TEST_F(ConfigTest, NoFileGivesDefaults) {
  ::unsetenv("LUMIVOX_PLATFORM");
  reloadConfig();
  // With no file named, paths fall under HOME's .config and .local/share; when the XDG variables
  // are set, they replace those bases.
  EXPECT_EQ(platform::configFilePath(), dir.path() + "/.config/lumivox/platform.ini");
  EXPECT_TRUE(config().drives.empty());
  EXPECT_EQ(config().windowsFolder, dir.path() + "/.local/share/lumivox/windows");
  EXPECT_EQ(config().registryFile, dir.path() + "/.config/lumivox/registry.reg");
  EXPECT_EQ(config().codePage, 1252);

  ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  reloadConfig();
  EXPECT_EQ(platform::configFilePath(), "/xdg/config/lumivox/platform.ini");
  EXPECT_EQ(config().windowsFolder, "/xdg/data/lumivox/windows");
  EXPECT_EQ(config().registryFile, "/xdg/config/lumivox/registry.reg");
}

TEST_F(ConfigTest, CodePageFollowsLangUnlessConfigured) {
  struct Case {
    const char* lang;
    const char* configured;
    int expected;
  };
  // LANG maps Korean, Japanese, Simplified Chinese and Traditional Chinese to 949, 932, 936 and
  // 950, and anything else to 1252. A configured code page wins, but 65001 and unparsable values
  // are ignored in favour of LANG's choice.
  for (const Case& c : {Case{"ko_KR.UTF-8", "", 949}, Case{"ja_JP.UTF-8", "", 932}, Case{"zh_CN.UTF-8", "", 936},
                        Case{"zh_TW.UTF-8", "", 950}, Case{"de_DE.UTF-8", "", 1252}, Case{"C", "", 1252},
                        Case{"ko_KR.UTF-8", "932", 932}, Case{"ja_JP.UTF-8", "65001", 932},
                        Case{"en_US.UTF-8", "nonsense", 1252}}) {
    ::setenv("LANG", c.lang, 1);
    use(std::string("[locale]\ncodepage=") + c.configured + "\n");
    EXPECT_EQ(config().codePage, c.expected) << c.lang << " " << c.configured;
  }
}

TEST_F(ConfigTest, ConfigIsCachedUntilReloaded) {
  use("[locale]\ncodepage=932\n");
  const platform::Config& before = config();
  dir.write("platform.ini", "[locale]\ncodepage=936\n");
  EXPECT_EQ(config().codePage, 932);
  reloadConfig();
  EXPECT_EQ(config().codePage, 936);
  EXPECT_EQ(before.codePage, 932);  // a reference taken earlier stays valid
}

}  // namespace
