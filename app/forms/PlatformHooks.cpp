/*
 * Routes the platform's message boxes to QMessageBox and its message pump to Qt's event
 * processing. The kButtons table maps platform answer ids to Qt standard buttons in both
 * directions. ShowBox builds a box from the icon bits, button list and default button of the type,
 * runs it modally and maps the clicked button back to an id. QtMessageBox calls ShowBox directly
 * on the GUI thread, or when no application exists yet, and otherwise runs it on the application's
 * thread and waits for the answer.
 */
#include "app/forms/PlatformHooks.h"

#include <array>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "app/core/AnsiText.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

namespace {

struct TButton {
  int id;
  QMessageBox::StandardButton button;
};

constexpr std::array<TButton, 7> kButtons = {{
    {platform::kIdOk, QMessageBox::Ok},
    {platform::kIdCancel, QMessageBox::Cancel},
    {platform::kIdAbort, QMessageBox::Abort},
    {platform::kIdRetry, QMessageBox::Retry},
    {platform::kIdIgnore, QMessageBox::Ignore},
    {platform::kIdYes, QMessageBox::Yes},
    {platform::kIdNo, QMessageBox::No},
}};

// An id missing from the table gives NoButton.
QMessageBox::StandardButton ButtonOf(int id) {
  for (const TButton& entry : kButtons) {
    if (entry.id == id) return entry.button;
  }
  return QMessageBox::NoButton;
}

// Any button missing from the table, NoButton included, answers Cancel.
int IdOf(QMessageBox::StandardButton button) {
  for (const TButton& entry : kButtons) {
    if (entry.button == button) return entry.id;
  }
  return platform::kIdCancel;
}

QMessageBox::Icon IconOf(unsigned type) {
  // Only the bits under 0xF0 pick the icon; a value matching none of the four cases shows no icon.
  switch (type & 0xF0) {
    case platform::kMbIconError: return QMessageBox::Critical;
    case platform::kMbIconQuestion: return QMessageBox::Question;
    case platform::kMbIconWarning: return QMessageBox::Warning;
    case platform::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowBox(const std::string& text, const std::string& caption, unsigned type) {
  QMessageBox box(IconOf(type), FromAnsi(caption), FromAnsi(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  const std::vector<int>& answers = platform::boxButtons(type);
  for (const int answer : answers) box.addButton(ButtonOf(answer));
  box.setDefaultButton(ButtonOf(platform::defaultButton(type)));
  // With a single button, such as OK alone, Escape answers that button; otherwise Escape is set
  // only when the box has a Cancel button.
  if (answers.size() == 1) {
    box.setEscapeButton(box.button(ButtonOf(answers.front())));
  } else if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
    box.setEscapeButton(cancel);
  }
  box.exec();
  return IdOf(box.standardButton(box.clickedButton()));
}

int QtMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  QCoreApplication* const application = QCoreApplication::instance();
  // The box is built and run on the application's thread; any other thread must hand the work
  // over.
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    return ShowBox(text, caption, type);
  }
  // Capturing by reference works here only because BlockingQueuedConnection waits until the lambda
  // has run on the GUI thread.
  int answer = platform::kIdCancel;
  QMetaObject::invokeMethod(
      application, [&] { answer = ShowBox(text, caption, type); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

void InstallPlatformHooks() {
  platform::setMessageBoxHandler(QtMessageBox);
  platform::setMessagePump([] { QCoreApplication::processEvents(); });
}
