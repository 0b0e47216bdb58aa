#pragma once
// The application's main window for the benchmarks that drive it: a
// QApplication on the offscreen platform, and one run's session and window
// started on the players of the layer's configuration. A message box fails
// the run: a benchmark that meets one measures something else.
#include <QApplication>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/AppSession.h"
#include "app/forms/MeridaneForm.h"
#include "platform/MessageBox.h"
#include "player/device/ZqDevManager.h"

namespace bench {

// Made once and never destroyed: at exit Qt's own statics may be gone first.
inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "lumivox_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* const application = new QApplication(argc, argv);
  return *application;
}

// Empty contact and event stores on the first player, so that the window starts.
inline void SaveEmptyPimStores(TZqdev_manager& devices) {
  devices.GetVCardDBM(0)->Clear();
  devices.GetVCardDBM(0)->Save();
  devices.GetVCalendarDBM(0)->Clear();
  devices.GetVCalendarDBM(0)->Save();
}

class BenchWindow {
 public:
  // Starts the window; the prompts answer its dialogs and choosers.
  explicit BenchWindow(TPrompts& prompts) {
    Application();
    platform::setMessageBoxHandler([](const std::string& text, const std::string&, unsigned) -> int {
      throw std::runtime_error("unexpected box: " + text);
    });
    form_ = std::make_unique<TMeridaneForm>(session_, prompts);
    if (form_->StartUp() != TStartupState::Running) throw std::runtime_error("the window did not start");
  }
  ~BenchWindow() { session_.Close(); }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  TMeridaneForm& Form() { return *form_; }
  TAppSession& Session() { return session_; }
  TZqDbM& Songs() { return *session_.Device()->GetDbM(); }

 private:
  TAppSession session_;
  std::unique_ptr<TMeridaneForm> form_;
};

}  // namespace bench
