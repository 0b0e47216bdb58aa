/*
 * Lays out a program folder inside the simulated machine's directory and points the product key's
 * AppPath at its Windows form. It adds helpers that write files there, register the music-library
 * program, or swap a drive file for a folder. MainWindowRun holds one window's lifetime, and
 * Create or Start must run before Close, which dereferences form unchecked.
 */
#include "tests/app/support/AppMachine.h"

#include <filesystem>
#include <fstream>

#include "platform/Drives.h"
#include "platform/Registry.h"
#include "player/pc/RegistrySettings.h"

namespace apptest {

namespace {

namespace registry = platform::registry;

// The trailing backslash makes the value a folder path, the form programFolder() promises.
std::string WindowsFolderOf(const std::string& hostFolder) {
  return platform::toWindowsPath(hostFolder).value() + "\\";
}

}  // namespace

// machine_ is declared before programHost_, so its dir() is ready when this initialiser runs.
AppMachine::AppMachine() : programHost_(machine_.dir() + "/Program") {
  std::filesystem::create_directories(programHost_);
  programFolder_ = WindowsFolderOf(programHost_);
  SetProductValue("AppPath", programFolder_);
}

void AppMachine::SetProductValue(const std::string& name, const std::string& value) {
  registry::createKey(registry::Hive::LocalMachine, kProductKey);
  registry::writeString(registry::Hive::LocalMachine, kProductKey, name, value);
}

std::string AppMachine::InstallMusicMatch() {
  const std::string host = machine_.dir() + "/MusicMatch";
  std::filesystem::create_directories(host + "/Plugins");
  registry::createKey(registry::Hive::LocalMachine, kMusicMatchKey);
  registry::writeString(registry::Hive::LocalMachine, kMusicMatchKey, "AppPath", WindowsFolderOf(host));
  return host;
}

void AppMachine::WriteProgramFile(const std::string& name, const std::string& bytes) {
  // An ofstream opened this way truncates an existing file, and binary mode keeps the bytes
  // unchanged.
  std::ofstream(programHost_ + "/" + name, std::ios::binary) << bytes;
}

void AppMachine::BlockFile(char letter, const std::string& relative) {
  const std::string host = machine_.hostPath(letter, relative);
  // Renaming first frees the path for the folder, so for "DB/X" the file becomes "DB/X.blocked".
  std::filesystem::rename(host, host + ".blocked");
  std::filesystem::create_directory(host);
}

void AppMachine::UnblockFile(char letter, const std::string& relative) {
  const std::string host = machine_.hostPath(letter, relative);
  // remove_all clears the folder and anything written into it, so the rename can put the file
  // back.
  std::filesystem::remove_all(host);
  std::filesystem::rename(host + ".blocked", host);
}

MainWindowRun::MainWindowRun() = default;

MainWindowRun::~MainWindowRun() {
  // The window closes without questions, as at the end of a test.
  if (form != nullptr && form->isVisible()) form->hide();
  form.reset();
}

TMeridaneForm& MainWindowRun::Create() {
  form = std::make_unique<TMeridaneForm>(session, prompts);
  return *form;
}

TStartupState MainWindowRun::Start() { return Create().StartUp(); }

bool MainWindowRun::Close() {
  // The window is shown first so it closes as an open window would, and close() returns true only
  // when it was closed.
  form->show();
  return form->close();
}

}  // namespace apptest
