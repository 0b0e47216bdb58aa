#pragma once
// A simulated machine for the application's tests: a sim::Machine whose
// registry names a program folder of its own ("AppPath"), where the tests
// put language files, the plug-in and the export component; and the main
// window started on it as the program does, with recorded boxes and
// answered prompts.
#include <memory>
#include <string>

#include "app/core/AppSession.h"
#include "app/forms/MeridaneForm.h"
#include "tests/app/support/AnsweringPrompts.h"
#include "tests/app/support/RecordedBoxes.h"
#include "tests/support/SimPlayer.h"

namespace apptest {

class AppMachine {
 public:
  AppMachine();

  sim::Machine& machine() { return machine_; }
  // The program folder: host path and Windows path (with "\").
  const std::string& programHost() const { return programHost_; }
  const std::string& programFolder() const { return programFolder_; }
  // A value under the product key of HKEY_LOCAL_MACHINE.
  void SetProductValue(const std::string& name, const std::string& value);
  // Marks the outside music-library program as installed in a folder of the
  // machine; returns that folder's host path.
  std::string InstallMusicMatch();
  // Writes a file into the program folder (a language file, say).
  void WriteProgramFile(const std::string& name, const std::string& bytes);
  // Puts a folder where a file of the drive was, as another program might:
  // the file (kept beside it as "<name>.blocked") can no longer be written
  // there. UnblockFile puts it back.
  void BlockFile(char letter, const std::string& relative);
  void UnblockFile(char letter, const std::string& relative);
  // The Windows folder's temp folder on the host.
  std::string TempHost() const { return machine_.dir() + "/Windows/temp"; }

 private:
  sim::Machine machine_;
  std::string programHost_;
  std::string programFolder_;
};

// The session and main window of one run, as the program entry makes them.
class MainWindowRun {
 public:
  MainWindowRun();
  ~MainWindowRun();

  // Creates the window (FormCreate) and runs the start-up.
  TStartupState Start();
  // Creates the window only.
  TMeridaneForm& Create();
  // Closes the window as the user would; True when it closed.
  bool Close();

  TAppSession session;
  AnsweringPrompts prompts;
  RecordedBoxes boxes;
  std::unique_ptr<TMeridaneForm> form;
};

}  // namespace apptest
