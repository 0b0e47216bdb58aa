/*
 * Enforces one instance with a QLocalServer whose path depends on the display. Claim holds a lock
 * file, then sends an ACTIVATE request. Only when nobody answers does it remove any stale socket
 * and start listening. Serve wires each incoming connection to answer every complete line through
 * Answer. Answer either raises ActivateRequested or forwards the one allowed window message to the
 * window given by SetWindow.
 */
#include "app/core/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include "app/core/WindowMessages.h"

namespace {

constexpr int kWaitMilliseconds = 3000;
const QByteArray kActivate = "ACTIVATE";
const QByteArray kMessage = "MESSAGE";

// The display this session shows on, as a file-name part.
QString DisplayName() {
  QString display = qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"));
  if (display.isEmpty()) display = "none";
  for (QChar& c : display) {
    if (!c.isLetterOrNumber() && c != '.' && c != '-') c = '_';
  }
  return display;
}

// Sends one request to the running instance; True when it answered OK.
bool Request(const QString& path, const QByteArray& line) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kWaitMilliseconds)) return false;
  socket.write(line + "\n");
  socket.waitForBytesWritten(kWaitMilliseconds);
  return socket.waitForReadyRead(kWaitMilliseconds) && socket.readLine().trimmed() == "OK";
}

}  // namespace

TSingleInstance::TSingleInstance() {
  connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::Serve);
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + "/lumivox-" + DisplayName() + ".socket";
}

bool TSingleInstance::Claim() {
  const QString path = SocketPath();
  QLockFile lock(path + ".lock");
  // Claim waits up to 4 × 3000 = 12000 ms for the lock and goes ahead even if tryLock fails.
  // QLockFile releases the lock when it is destroyed at the end of Claim.
  lock.tryLock(4 * kWaitMilliseconds);
  if (Request(path, kActivate)) return false;
  // No one answers: a socket file left by a program that ended is removed.
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(path);
}

void TSingleInstance::Serve() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // Each accepted socket is freed by deleteLater once its client disconnects.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      while (socket->canReadLine()) socket->write(Answer(socket->readLine().trimmed()) + "\n");
    });
  }
}

QByteArray TSingleInstance::Answer(const QByteArray& line) {
  if (line == kActivate) {
    emit ActivateRequested();
    return "OK";
  }
  const QList<QByteArray> words = line.split(' ');
  bool numbers = words.size() == 4;
  // toLongLong sets numbers, so "MESSAGE 1029 1 x" fails on "x", and the loop stops at the first
  // word that is not a number.
  for (int i = 1; numbers && i < 4; ++i) words[i].toLongLong(&numbers);
  if (!numbers || words[0] != kMessage || words[1].toUInt() != kWmSwitchLanguage) return "REFUSED";
  platform::postMessage(window_, kWmSwitchLanguage, words[2].toULongLong(), words[3].toLongLong());
  return "OK";
}
