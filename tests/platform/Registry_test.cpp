/*
 * Tests the registry layer against a .reg text file that the fixture places inside a fresh
 * temporary folder. Each test drives the write, read, enumerate and delete calls, then checks both
 * the returned codes and the file's text. SetUp must run before any registry call, because the
 * layer learns the file path only from the ini named by LUMIVOX_PLATFORM, and only once
 * reloadConfig runs. Nothing creates the sub folder beforehand, so every test starts with no
 * registry file at all.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/private/Config.h"
#include "platform/private/HostFiles.h"
#include "tests/support/TempFolder.h"

namespace {

namespace reg = platform::registry;
using platform::kErrorAccessDenied;
using platform::kErrorFileNotFound;
using platform::kErrorInvalidParameter;
using platform::kErrorSuccess;
using reg::Hive;
using sim::TempFolder;

// A key path with spaces and a period, used to check that such names survive in the file's
// bracketed key header.
const char* const kProduct = "SOFTWARE\\Tavro Technology Corp.\\Corvane";

// Points the layer's registry at a file in a fresh folder.
class RegistryTest : public ::testing::Test {
 protected:
  // Overwrite flag 1 replaces any path an earlier test left in the environment, so each test gets
  // its own folder.
  void SetUp() override {
    ::setenv("LUMIVOX_PLATFORM", dir.write("platform.ini", "[registry]\nfile=" + file() + "\n").c_str(), 1);
    // Must follow setenv: without the reload the layer would keep the previous test's file.
    platform::reloadConfig();
  }
  std::string file() const { return dir.file("sub/registry.reg"); }
  // Gives an empty string when readAll yields nothing, as happens before the first write creates
  // the file.
  std::string fileText() const { return platform::hostfiles::readAll(file()).value_or(""); }
  std::vector<std::string> subKeys(Hive hive, const std::string& key) {
    std::vector<std::string> names;
    // Uses EXPECT rather than ASSERT because the helper returns a value; a failure is reported
    // with the key and the test goes on with whatever names were filled.
    EXPECT_EQ(reg::subKeys(hive, key, names), kErrorSuccess) << key;
    return names;
  }
  std::vector<std::string> valueNames(Hive hive, const std::string& key) {
    std::vector<reg::Value> values;
    EXPECT_EQ(reg::values(hive, key, values), kErrorSuccess) << key;
    std::vector<std::string> names;
    // Keeps only names, in the order values returned them, so tests can compare order too.
    for (const reg::Value& value : values) names.push_back(value.name);
    return names;
  }
  TempFolder dir;
};

TEST_F(RegistryTest, AllValueTypesRoundTripThroughTheFile) {
  // Holds backslashes, embedded quotes and two bytes above 0x7F, to check escaping and that high
  // bytes pass through unchanged.
  const std::string text = "C:\\Program Files\\\"Corvane\" \x93\xFA";
  const std::vector<std::uint8_t> bytes{0x00, 0x01, 0xFF};
  ASSERT_EQ(reg::writeString(Hive::LocalMachine, kProduct, "AppPath", text), kErrorSuccess);
  // An empty value name is the key's default value, which appears as @= in the file.
  ASSERT_EQ(reg::writeString(Hive::LocalMachine, kProduct, "", "default"), kErrorSuccess);
  ASSERT_EQ(reg::writeInteger(Hive::LocalMachine, kProduct, "Use External Bimap", 0xDEADBEEF), kErrorSuccess);
  ASSERT_EQ(reg::writeBinary(Hive::LocalMachine, kProduct, "Blob", bytes), kErrorSuccess);
  ASSERT_EQ(reg::writeBinary(Hive::LocalMachine, kProduct, "Empty", {}), kErrorSuccess);

  std::string s;
  std::uint32_t n = 0;
  // Starts non-empty so the Blob read shows that readBinary replaces the vector's content rather
  // than appending to it.
  std::vector<std::uint8_t> b{9};
  EXPECT_EQ(reg::readString(Hive::LocalMachine, kProduct, "AppPath", s), kErrorSuccess);
  EXPECT_EQ(s, text);
  EXPECT_EQ(reg::readString(Hive::LocalMachine, kProduct, "", s), kErrorSuccess);
  EXPECT_EQ(s, "default");
  // Lower-case spelling must find the value written as "Use External Bimap".
  EXPECT_EQ(reg::readInteger(Hive::LocalMachine, kProduct, "use external bimap", n), kErrorSuccess);
  EXPECT_EQ(n, 0xDEADBEEFu);
  EXPECT_EQ(reg::readBinary(Hive::LocalMachine, kProduct, "Blob", b), kErrorSuccess);
  EXPECT_EQ(b, bytes);
  EXPECT_EQ(reg::readBinary(Hive::LocalMachine, kProduct, "Empty", b), kErrorSuccess);
  EXPECT_TRUE(b.empty());

  const std::string file = fileText();
  // rfind with position 0 is a starts-with test: the file must begin with the REGEDIT4 header and
  // a CRLF.
  EXPECT_EQ(file.rfind("REGEDIT4\r\n", 0), 0u);
  // Backslashes and quotes are escaped with a backslash, the dword is eight lowercase hex digits
  // (0xDEADBEEF becomes deadbeef), and binary data is comma-separated lowercase byte pairs.
  for (const char* line : {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavro Technology Corp.\\Corvane]\r\n",
                           "\"AppPath\"=\"C:\\\\Program Files\\\\\\\"Corvane\\\" \x93\xFA\"\r\n", "@=\"default\"\r\n",
                           "\"Use External Bimap\"=dword:deadbeef\r\n", "\"Blob\"=hex:00,01,ff\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
}

TEST_F(RegistryTest, ReadResultsFollowWindows) {
  ASSERT_EQ(reg::writeInteger(Hive::CurrentUser, "A", "N", 1), kErrorSuccess);
  std::string s;
  std::uint32_t n = 0;
  std::vector<reg::Value> values;
  struct Case {
    platform::ErrorCode actual;
    platform::ErrorCode expected;
  };
  // A braced list evaluates its elements left to right, so the calls run in this order. A dword
  // read as a string is InvalidParameter, a missing key or value is FileNotFound, one hive never
  // sees another's keys, deleting a hive's root is AccessDenied, and a newline in a string is
  // rejected.
  for (const Case& c : {Case{reg::readString(Hive::CurrentUser, "A", "N", s), kErrorInvalidParameter},
                        Case{reg::readString(Hive::CurrentUser, "A", "Missing", s), kErrorFileNotFound},
                        Case{reg::readInteger(Hive::CurrentUser, "B", "N", n), kErrorFileNotFound},
                        Case{reg::readInteger(Hive::LocalMachine, "A", "N", n), kErrorFileNotFound},
                        Case{reg::values(Hive::CurrentUser, "B", values), kErrorFileNotFound},
                        Case{reg::deleteValue(Hive::CurrentUser, "A", "Missing"), kErrorFileNotFound},
                        Case{reg::deleteKey(Hive::CurrentUser, "B"), kErrorFileNotFound},
                        Case{reg::deleteKey(Hive::CurrentUser, ""), kErrorAccessDenied},
                        Case{reg::writeString(Hive::CurrentUser, "A", "Line", "two\nlines"), kErrorInvalidParameter}}) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

// Nothing has been written yet, so no file exists. The empty key names the hive root, which exists
// even then.
TEST_F(RegistryTest, MissingFileIsAnEmptyRegistry) {
  std::string s;
  EXPECT_FALSE(reg::keyExists(Hive::LocalMachine, kProduct));
  EXPECT_TRUE(reg::keyExists(Hive::LocalMachine, ""));
  EXPECT_EQ(reg::readString(Hive::LocalMachine, kProduct, "AppPath", s), kErrorFileNotFound);
  EXPECT_TRUE(subKeys(Hive::LocalMachine, "").empty());
}

// Keys and value names match ignoring case, and leading or trailing backslashes are dropped. The
// first spelling is the one kept: the key stays "MusicMatch" and the value stays "AppPath", while
// the second write still replaces its data with "2".
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirs) {
  ASSERT_EQ(reg::createKey(Hive::LocalMachine, "SOFTWARE\\MusicMatch"), kErrorSuccess);
  ASSERT_EQ(reg::writeString(Hive::LocalMachine, "software\\MUSICMATCH\\", "AppPath", "1"), kErrorSuccess);
  ASSERT_EQ(reg::writeString(Hive::LocalMachine, "\\Software\\musicmatch", "APPPATH", "2"), kErrorSuccess);
  EXPECT_TRUE(reg::keyExists(Hive::LocalMachine, "SoftWare\\MusicMATCH"));
  EXPECT_EQ(subKeys(Hive::LocalMachine, "SOFTWARE"), std::vector<std::string>{"MusicMatch"});
  // Three spellings of SOFTWARE still give a single root entry.
  EXPECT_EQ(subKeys(Hive::LocalMachine, ""), std::vector<std::string>{"SOFTWARE"});
  EXPECT_EQ(valueNames(Hive::LocalMachine, "software\\musicmatch"), std::vector<std::string>{"AppPath"});
  std::string s;
  EXPECT_EQ(reg::readString(Hive::LocalMachine, "SOFTWARE\\MusicMatch", "apppath", s), kErrorSuccess);
  EXPECT_EQ(s, "2");
  // Hives are separate trees.
  EXPECT_FALSE(reg::keyExists(Hive::ClassesRoot, "SOFTWARE"));
}

// Creating "Root\\alpha\\Deep" makes "alpha" implicitly, in its turn, between Zeta and Mid, so
// enumeration follows creation order, not alphabetical order.
TEST_F(RegistryTest, EnumerationKeepsCreationOrder) {
  for (const char* key : {"Root\\Zeta", "Root\\alpha\\Deep", "Root\\Mid"}) {
    ASSERT_EQ(reg::createKey(Hive::ClassesRoot, key), kErrorSuccess);
  }
  for (const char* name : {"z", "a", "m"}) ASSERT_EQ(reg::writeInteger(Hive::ClassesRoot, "Root", name, 1), kErrorSuccess);
  ASSERT_EQ(reg::writeInteger(Hive::ClassesRoot, "Root", "A", 2), kErrorSuccess);  // rewriting keeps the place
  EXPECT_EQ(subKeys(Hive::ClassesRoot, "ROOT"), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(subKeys(Hive::ClassesRoot, "root\\ALPHA"), std::vector<std::string>{"Deep"});
  // "A" rewrote "a" in its second place and kept the lowercase spelling.
  EXPECT_EQ(valueNames(Hive::ClassesRoot, "Root"), (std::vector<std::string>{"z", "a", "m"}));
}

// "A\\BC" and "A\\B2" start with the text "A\\B". Deleting "a\\b" must match whole path
// components, so those keys and A's own values survive.
TEST_F(RegistryTest, DeleteKeyTakesEverythingBelowAndNothingElse) {
  for (const char* key : {"A\\B\\C", "A\\BC", "A\\B2"}) ASSERT_EQ(reg::createKey(Hive::CurrentUser, key), kErrorSuccess);
  ASSERT_EQ(reg::writeString(Hive::CurrentUser, "A\\B\\C", "v", "x"), kErrorSuccess);
  ASSERT_EQ(reg::writeString(Hive::CurrentUser, "A", "keep", "x"), kErrorSuccess);
  ASSERT_EQ(reg::deleteKey(Hive::CurrentUser, "a\\b"), kErrorSuccess);
  EXPECT_FALSE(reg::keyExists(Hive::CurrentUser, "A\\B\\C"));
  EXPECT_FALSE(reg::keyExists(Hive::CurrentUser, "A\\B"));
  EXPECT_EQ(subKeys(Hive::CurrentUser, "A"), (std::vector<std::string>{"BC", "B2"}));
  // The value name is matched ignoring case.
  ASSERT_EQ(reg::deleteValue(Hive::CurrentUser, "A", "KEEP"), kErrorSuccess);
  EXPECT_TRUE(valueNames(Hive::CurrentUser, "A").empty());
}

// The hand-written file uses LF line endings, spaces around '=', and a backslash line
// continuation. It also has a hex(2) value, which is kept as a name; a dword with bad digits and
// an unclosed name, both dropped; a garbage line; a [-...] deletion header whose value is ignored;
// and a hive this layer does not use.
TEST_F(RegistryTest, ReadsAFileWrittenByHand) {
  // SetUp never makes the sub folder, so it must exist before the file can be written there.
  std::filesystem::create_directories(dir.file("sub"));
  dir.write("sub/registry.reg",
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product]\n"
            "\"Name\" = \"say \\\"hi\\\" \\\\ bye\"\n"
            "\"Long\"=hex:01,02,\\\n"
            "  03,04\n"
            "\"Odd\"=hex(2):41,00\n"
            "\"Broken\"=dword:xyz\n"
            "\"Unclosed=\"x\"\n"
            "garbage line\n"
            "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n"
            "\"Ignored\"=\"x\"\n"
            "[HKEY_USERS\\.DEFAULT]\n"
            "\"Other\"=dword:00000001\n");
  std::string s;
  std::vector<std::uint8_t> b;
  EXPECT_EQ(reg::readString(Hive::LocalMachine, "SOFTWARE\\Vendor\\Product", "name", s), kErrorSuccess);
  EXPECT_EQ(s, "say \"hi\" \\ bye");
  EXPECT_EQ(reg::readBinary(Hive::LocalMachine, "SOFTWARE\\Vendor\\Product", "Long", b), kErrorSuccess);
  EXPECT_EQ(b, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  // Broken and Unclosed are absent; Odd is listed in file order.
  EXPECT_EQ(valueNames(Hive::LocalMachine, "SOFTWARE\\Vendor\\Product"),
            (std::vector<std::string>{"Name", "Long", "Odd"}));
  // The [-...] section created no Gone key.
  EXPECT_EQ(subKeys(Hive::LocalMachine, "SOFTWARE"), std::vector<std::string>{"Vendor"});

  // A change keeps what this layer does not use.
  ASSERT_EQ(reg::writeInteger(Hive::LocalMachine, "SOFTWARE\\Vendor", "New", 5), kErrorSuccess);
  // The write rewrites the file with CRLF line endings, yet the HKEY_USERS section and its value
  // come through intact.
  EXPECT_NE(fileText().find("[HKEY_USERS\\.DEFAULT]\r\n\"Other\"=dword:00000001\r\n"), std::string::npos);
}

// The fork happens after createKey, so both processes share one file and each writes 60 distinct
// values. If a write rewrote the file from a stale read, it would drop the other process's values,
// and the final 120 reads would catch that.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 60;
  ASSERT_EQ(reg::createKey(Hive::CurrentUser, "Shared"), kErrorSuccess);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const std::string prefix = child == 0 ? "child" : "parent";
  int failures = 0;
  for (int i = 0; i < kWrites; ++i) {
    if (reg::writeInteger(Hive::CurrentUser, "Shared", prefix + std::to_string(i), i) != kErrorSuccess) ++failures;
  }
  // _exit unwinds nothing in the child, leaving the fixture and its folder to the parent, and runs
  // no exit handlers. The failure count, between 0 and 60, becomes the exit status.
  if (child == 0) ::_exit(failures);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // A non-zero status is the child's failure count.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(failures, 0);
  for (const char* who : {"child", "parent"}) {
    for (int i = 0; i < kWrites; ++i) {
      std::uint32_t n = 0;
      EXPECT_EQ(reg::readInteger(Hive::CurrentUser, "Shared", who + std::to_string(i), n), kErrorSuccess);
      EXPECT_EQ(n, static_cast<std::uint32_t>(i));
    }
  }
}

}  // namespace
