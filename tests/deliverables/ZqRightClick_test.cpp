// ZqRightClick loaded as its host loads it, with dlopen, on a machine whose
// registry file the tests fill. Its error box is what it prints to stderr.
#include "rightclick/ZqRightClick.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/private/Config.h"
#include "platform/Drives.h"
#include "platform/ProductVersion.h"
#include "platform/Registry.h"
#include "tests/support/MarkerProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::registry::Hive;

// The plug-in reads the program to start from this key's "Execution file" string; SetUp deletes
// the key before each test.
const char* const kProductKey = "SOFTWARE\\Tavro Technology Corp.\\Corvane";
const std::string kNotInstalledBox = "[Error!!] Corvane is not installed or crashed!!\nReinstall Corvane!!\n";
// A path of kLongestPath characters still fits; one character more fails as an unreadable path.
constexpr std::size_t kLongestPath = 259;  // the 260-byte buffer less its NUL

// The value behind the callback's data pointer is copied during the call, so a record does not
// need that pointer afterwards.
struct Notification {
  std::int32_t code;
  std::int32_t data;
};
// A global because the callback is a plain function with no context; SetUp clears it before each
// test.
std::vector<Notification> gNotifications;

void recordNotification(std::int32_t code, void* data) {
  gNotifications.push_back({code, *static_cast<const std::int32_t*>(data)});
}

// True while the test process has a child, running or not yet collected.
bool hasChildProcess() {
  siginfo_t info{};
  // WNOWAIT leaves an exited child uncollected, so repeated checks do not reap it; WNOHANG returns
  // at once. waitid returns 0 whenever any child exists and fails when there is none.
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// The UTF-16LE bytes of an ASCII text with its NUL.
std::vector<unsigned char> utf16le(const std::string& text) {
  // Each ASCII byte is followed by a zero byte, NUL included: "Ab" gives 41 00 62 00 00 00.
  std::vector<unsigned char> bytes;
  for (const char c : text + '\0') {
    bytes.push_back(static_cast<unsigned char>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// One machine for the whole test program: the plug-in keeps its own copy of
// the platform layer, which reads the configuration once.
class ZqRightClickTest : public ::testing::Test {
 protected:
  // LUMIVOX_PLATFORM is set before dlopen, so the plug-in's own copy of the platform layer finds
  // it already pointing at this machine.
  static void SetUpTestSuite() {
    machine = new sim::TempFolder;
    machine->write("platform.ini", "[folders]\nwindows=" + machine->file("win") + "\n[registry]\nfile=" +
                                       machine->file("registry.reg") + "\n");
    ::setenv("LUMIVOX_PLATFORM", machine->file("platform.ini").c_str(), 1);
    platform::reloadConfig();
    platform::rescanDrives();
    // A failed load leaves library null, and SetUp then fails every test with dlerror's text.
    library = ::dlopen(ZQRIGHTCLICK_PATH, RTLD_NOW | RTLD_LOCAL);
  }
  static void TearDownTestSuite() {
    if (library != nullptr) ::dlclose(library);
    delete machine;
  }

  void SetUp() override {
    ASSERT_NE(library, nullptr) << ::dlerror();
    getMenuEntries = reinterpret_cast<GetMenuEntriesProc>(::dlsym(library, "GetMenuEntries"));
    runMenuEntry = reinterpret_cast<RunMenuEntryProc>(::dlsym(library, "RunMenuEntry"));
    ASSERT_NE(getMenuEntries, nullptr);
    ASSERT_NE(runMenuEntry, nullptr);
    platform::registry::deleteKey(Hive::LocalMachine, kProductKey);
    gNotifications.clear();
  }

  // A copy of the marker program whose Windows path, holding a blank, is
  // exactly `length` characters long.
  static std::unique_ptr<testsupport::MarkerProgram> programWithPathLength(std::size_t length) {
    // The folder's name ends in a blank, so the program's path contains one.
    const std::string folder = machine->file("Corvane App ");
    const std::string name = "/Lumivox.exe";
    // "/x/y" is "C:\x\y": two characters more.
    const std::size_t padding = length - 2 - folder.size() - name.size();
    auto program = std::make_unique<testsupport::MarkerProgram>(folder + std::string(padding, 'p') + name);
    EXPECT_EQ(windowsPathOf(*program).size(), length);
    return program;
  }

  static std::string windowsPathOf(const testsupport::MarkerProgram& program) {
    return platform::toWindowsPath(program.path().string()).value_or("");
  }

  static void setExecutionFile(const std::string& path) {
    ASSERT_EQ(platform::registry::writeString(Hive::LocalMachine, kProductKey, "Execution file", path), 0u);
  }

  // Runs the menu entry and returns the boxes it printed.
  std::string run(ZqNotifyProc notify = recordNotification) const {
    testing::internal::CaptureStderr();
    // The entry returns 1 in every case tested here, including the cases that print the error box.
    EXPECT_EQ(runMenuEntry(nullptr, nullptr, nullptr, nullptr, nullptr, notify), 1);
    return testing::internal::GetCapturedStderr();
  }

  static sim::TempFolder* machine;
  static void* library;
  GetMenuEntriesProc getMenuEntries = nullptr;
  RunMenuEntryProc runMenuEntry = nullptr;
};

sim::TempFolder* ZqRightClickTest::machine = nullptr;
void* ZqRightClickTest::library = nullptr;

TEST_F(ZqRightClickTest, WritesOneMenuEntryAtItsByteOffsets) {
  // Any byte still 0xCC afterwards was not written by the plug-in.
  constexpr unsigned char kUntouched = 0xCC;
  std::array<unsigned char, 320> record;
  record.fill(kUntouched);
  std::int32_t count = 0;
  EXPECT_EQ(getMenuEntries(nullptr, nullptr, nullptr, nullptr, &count, record.data()), 1);
  EXPECT_EQ(count, 1);

  std::vector<unsigned char> expected(record.size(), kUntouched);
  const auto text = utf16le("Invoke Corvane");
  const auto bitmap = utf16le("ZQRCLK.bmp");
  std::copy(text.begin(), text.end(), expected.begin());
  // "Invoke Corvane" with its NUL takes bytes 0 to 29, and the bitmap name takes bytes 257 to 278;
  // every other byte must stay untouched.
  std::copy(bitmap.begin(), bitmap.end(), expected.begin() + 257);
  EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.end()), expected);
}

TEST_F(ZqRightClickTest, NullArgumentsWriteNothing) {
  std::array<unsigned char, 320> record{};
  std::int32_t count = 7;
  // With a null count or a null record, the call returns 0 and writes to neither.
  EXPECT_EQ(getMenuEntries(nullptr, nullptr, nullptr, nullptr, nullptr, record.data()), 0);
  EXPECT_EQ(getMenuEntries(nullptr, nullptr, nullptr, nullptr, &count, nullptr), 0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(record, (std::array<unsigned char, 320>{}));
}

TEST_F(ZqRightClickTest, StartsTheApplicationWithoutWaitingAfterTellingTheHost) {
  // At 259 characters, this is the longest path that still starts.
  const auto program = programWithPathLength(kLongestPath);
  setExecutionFile(windowsPathOf(*program));

  EXPECT_EQ(run(), "");
  ASSERT_EQ(gNotifications.size(), 1u);
  EXPECT_EQ(gNotifications[0].code, 1);
  EXPECT_EQ(gNotifications[0].data, 0x1003);
  // Started, and still waiting to be released: the plug-in did not wait for it.
  EXPECT_TRUE(hasChildProcess());
  EXPECT_FALSE(program->markerExists());
  program->release();
  const auto pid = program->waitForMarker();
  ASSERT_TRUE(pid);
  EXPECT_TRUE(testsupport::MarkerProgram::waitUntilGone(*pid));
}

TEST_F(ZqRightClickTest, WithoutANotifyCallbackTheApplicationStillStarts) {
  // A short path, released before the run, so the program can finish by itself.
  const testsupport::MarkerProgram program(machine->file("Corvane/Lumivox.exe"));
  setExecutionFile(windowsPathOf(program));
  program.release();
  EXPECT_EQ(run(nullptr), "");
  const auto pid = program.waitForMarker();
  ASSERT_TRUE(pid);
  EXPECT_TRUE(testsupport::MarkerProgram::waitUntilGone(*pid));
}

TEST_F(ZqRightClickTest, AnUnreadablePathShowsTheErrorBoxAndStartsNothing) {
  // At 260 characters, this path is one too long for the buffer.
  const auto program = programWithPathLength(kLongestPath + 1);
  const struct {
    const char* what;
    std::function<void()> prepare;
  } cases[] = {
      {"no key", [] {}},
      {"no value", [] { platform::registry::createKey(Hive::LocalMachine, kProductKey); }},
      {"not a string",
       [] { platform::registry::writeInteger(Hive::LocalMachine, kProductKey, "Execution file", 1); }},
      {"too long for the buffer", [&] { setExecutionFile(windowsPathOf(*program)); }},
  };
  for (const auto& c : cases) {
    // Each case starts from a deleted key, and each must show the box, send no notification and
    // leave no child.
    platform::registry::deleteKey(Hive::LocalMachine, kProductKey);
    c.prepare();
    EXPECT_EQ(run(), kNotInstalledBox) << c.what;
    EXPECT_TRUE(gNotifications.empty()) << c.what;
    EXPECT_FALSE(hasChildProcess()) << c.what;
  }
}

TEST_F(ZqRightClickTest, AProgramThatCannotBeStartedIsNotReported) {
  // The file does not exist: no box is shown, but the host is still notified once and no child
  // remains.
  setExecutionFile(*platform::toWindowsPath(machine->file("Gone/Lumivox.exe")));
  EXPECT_EQ(run(), "");
  EXPECT_EQ(gNotifications.size(), 1u);
  EXPECT_FALSE(hasChildProcess());
}

TEST_F(ZqRightClickTest, CarriesTheProductVersion) {
  const auto version = platform::readProductVersion(*platform::toWindowsPath(ZQRIGHTCLICK_PATH));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->mostSignificant, LUMIVOX_VERSION_MAJOR << 16 | LUMIVOX_VERSION_MINOR);
  EXPECT_EQ(version->leastSignificant, LUMIVOX_VERSION_RELEASE << 16 | LUMIVOX_VERSION_BUILD);
}

}  // namespace
