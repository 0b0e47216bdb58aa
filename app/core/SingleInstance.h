#pragma once
// One Lumivox per user and display. The first instance listens on a local
// socket in the user's runtime folder ($XDG_RUNTIME_DIR/lumivox-<display>.socket,
// <display> being $DISPLAY or $WAYLAND_DISPLAY); a second one connects, asks
// the first to come to the front and ends. A lock file beside the socket
// makes "connect, else listen" one step, so two starting together never
// both listen.
//
// Each request is one line, answered by "OK" or "REFUSED":
//   ACTIVATE                          come to the front
//   MESSAGE 1029 <wParam> <lParam>    post the language switch to the main
//                                     window (decimal numbers); no other
//                                     message number is taken from outside
#include <cstdint>

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "platform/Messages.h"

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  TSingleInstance();
  ~TSingleInstance() override;

  // The socket's path for this user and display.
  static QString SocketPath();

  // True when this process is the first: it listens from now on. False when
  // another instance runs; it was asked to come to the front.
  bool Claim();
  // Where the taken window messages are posted.
  void SetWindow(platform::WindowHandle window) { window_ = window; }

 signals:
  // Another start asked the running window to come to the front.
  void ActivateRequested();

 private:
  void Serve();
  // The answer to one request line.
  QByteArray Answer(const QByteArray& line);

  QLocalServer server_;
  platform::WindowHandle window_ = platform::kNoWindow;
};
