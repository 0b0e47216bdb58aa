// The application's message boxes: real QMessageBoxes, on the GUI thread
// whichever thread asks, with their type's buttons and default.
#include "app/forms/PlatformHooks.h"

#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "tests/app/support/EventLoop.h"

namespace {

class QtBoxes : public testing::Test {
 protected:
  // Installing the hooks sends platform::messageBox calls through Qt for these tests. The
  // destructor sets both the box handler and the message pump back to empty, so later tests in the
  // process meet no hooks left from here.
  QtBoxes() { InstallPlatformHooks(); }
  ~QtBoxes() override {
    platform::setMessageBoxHandler({});
    platform::setMessagePump({});
  }

  // Answers the next box the way the rule does, once it is up.
  static void WhenABoxIsUp(std::function<void(QMessageBox&)> answer) {
    // The timer has no parent and is deleted through deleteLater once a box is answered. Polling
    // every 10 ms is needed because messageBox does not return until its box is closed, so the
    // answer has to come from an event that fires while the box is up.
    auto* const timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        answer(*box);
      }
    });
    timer->start(10);
  }
};

TEST_F(QtBoxes, AWorkersBoxShowsOnTheGuiThreadWithItsDefaultAndEscapeCancels) {
  std::thread::id shownOn;
  std::string shown;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  WhenABoxIsUp([&](QMessageBox& box) {
    shownOn = std::this_thread::get_id();
    shown = (box.windowTitle() + "|" + box.text()).toStdString();
    defaultButton = box.standardButton(box.defaultButton());
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  int answer = 0;
  bool answered = false;
  // The box is asked for from a second thread while this thread pumps events until the worker has
  // its answer. The recorded thread id then shows that the box ran on the GUI thread.
  // kMbDefButton2 on a Yes/No/Cancel box makes No the default.
  std::thread worker([&] {
    answer = platform::messageBox("R\xE9" "essayer ?", "Lumivox",
                                  platform::kMbYesNoCancel | platform::kMbIconQuestion | platform::kMbDefButton2);
    answered = true;
  });
  apptest::ProcessEventsUntil([&] { return answered; });
  worker.join();
  EXPECT_EQ(answer, platform::kIdCancel);
  EXPECT_EQ(shownOn, std::this_thread::get_id());
  // The text is passed in as CP1252 bytes and is compared against its UTF-8 form.
  EXPECT_EQ(shown, "Lumivox|R\xC3\xA9" "essayer ?");  // CP1252 shown as itself
  EXPECT_EQ(defaultButton, QMessageBox::No);
}

TEST_F(QtBoxes, ReturnTakesTheDefaultAndABoxWithOkAloneEscapesToOk) {
  // Return takes the default, which on a Retry/Cancel box with no default flag is Retry.
  WhenABoxIsUp([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
  EXPECT_EQ(platform::messageBox("Go on?", "Lumivox", platform::kMbRetryCancel), platform::kIdRetry);
  WhenABoxIsUp([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_EQ(platform::messageBox("Done.", "Lumivox", platform::kMbOk), platform::kIdOk);
}

}  // namespace
