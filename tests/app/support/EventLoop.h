#pragma once
// Running the Qt event loop in a test until something happened: posted
// messages, socket requests, another process.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace apptest {

// Runs the event loop until the condition holds, within a generous bound
// (a hung run fails rather than waits); the condition's last value.
template <class Condition>
bool ProcessEventsUntil(Condition done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Runs the event loop for a while, for what must not happen.
inline void ProcessEventsFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace apptest
