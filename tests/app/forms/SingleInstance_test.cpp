// One Lumivox per user and display: a real second lumivox process against
// a first one in this test, and requests from other programs.
#include "app/core/SingleInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <QLocalSocket>
#include <QProcess>

#include "app/core/WindowMessages.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;
using apptest::ProcessEventsUntil;

// Every file below the folder with its bytes and write time.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string time = std::to_string(entry.last_write_time().time_since_epoch().count());
    // Each entry maps to its bytes (empty for folders) and its last write time, joined by '|'. A
    // file rewritten with the same bytes therefore still shows as changed.
    files[entry.path().string()] = (entry.is_regular_file() ? sim::ReadHostFile(entry.path()) : "") + "|" + time;
  }
  return files;
}

class SingleInstance : public testing::Test {
 protected:
  SingleInstance() {
    // A runtime folder of its own: tests running side by side never meet.
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) previousRuntime_ = previous;
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
  }
  ~SingleInstance() override {
    if (previousRuntime_) {
      setenv("XDG_RUNTIME_DIR", previousRuntime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  // Sends one request line as another program would; the answer line.
  static std::string Ask(const std::string& line) {
    QLocalSocket socket;
    socket.connectToServer(TSingleInstance::SocketPath());
    // Gives up with "no connection" after 3 seconds.
    if (!socket.waitForConnected(3000)) return "no connection";
    socket.write(QByteArray::fromStdString(line + "\n"));
    socket.flush();
    // Pumps events, waiting up to 5 ms at a time for data, until a whole line has arrived. The
    // line is returned with its newline and surrounding spaces trimmed.
    ProcessEventsUntil([&socket] {
      socket.waitForReadyRead(5);
      return socket.canReadLine();
    });
    return socket.readLine().trimmed().toStdString();
  }

  sim::TempFolder runtime_{"lumivox-run"};
  std::optional<std::string> previousRuntime_;
  AppMachine app_;
};

TEST_F(SingleInstance, ASecondStartRestoresTheFirstAndEndsTouchingNothing) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TSingleInstance instance;
  ASSERT_TRUE(instance.Claim());
  // A second start is expected to raise ActivateRequested here, which brings the minimized window
  // back. The snapshot taken before it runs is compared after it ends, to show that it changed no
  // file below the machine's folder.
  QObject::connect(&instance, &TSingleInstance::ActivateRequested, run.form.get(), [&run] { run.form->BringToFront(); });
  run.form->showMinimized();
  ASSERT_TRUE(run.form->isMinimized());
  const auto before = Snapshot(app_.machine().dir());

  QProcess second;
  second.start(LUMIVOX_PROGRAM, {});
  ASSERT_TRUE(ProcessEventsUntil([&second] { return second.state() == QProcess::NotRunning; }));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  // The second process's standard error is printed if its exit code is not 0.
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(ProcessEventsUntil([&run] { return !run.form->isMinimized(); }));
  EXPECT_EQ(Snapshot(app_.machine().dir()), before);
}

TEST_F(SingleInstance, OtherProgramsMaySwitchTheLanguageAndNothingElse) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    app_.WriteProgramFile(std::string(name) + ".MLF", std::string("[MERIDANEFORM]\nFWB=") + name + "\n");
  }
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  int copyMessages = 0;
  // Counts the WM_USER + 1 messages posted to the form, so the test can show that no request posts
  // one.
  run.form->Posted().OnMessage(platform::WM_USER + 1, [&copyMessages](const platform::Message&) { ++copyMessages; });
  TSingleInstance instance;
  ASSERT_TRUE(instance.Claim());
  instance.SetWindow(run.form->Window());

  // The first request switches the language, so FWB shows the text from Gamma's file. Then another
  // message number, a field that is not a number, a missing field and an unknown verb are each
  // answered REFUSED.
  EXPECT_EQ(Ask("MESSAGE 1029 0 21930"), "OK");
  EXPECT_TRUE(ProcessEventsUntil([&run] { return run.form->FWB->text() == "Gamma"; }));
  for (const char* refused : {"MESSAGE 1025 1 0", "MESSAGE 1029 zero 21930", "MESSAGE 1029 0", "HELLO"}) {
    EXPECT_EQ(Ask(refused), "REFUSED") << refused;
  }
  EXPECT_EQ(Ask("MESSAGE 1029 0 1"), "OK");  // taken, and ignored by the window
  // The wait gives a posted message time to arrive before the count and FWB's text are checked.
  apptest::ProcessEventsFor(300);
  EXPECT_EQ(copyMessages, 0);
  EXPECT_EQ(run.form->FWB->text().toStdString(), "Gamma");
}

}  // namespace
