#pragma once
// Posted window messages brought onto the GUI thread. The bridge holds a
// window handle: workers post to it from any thread, its receiver only
// queues a Qt event, and the handler registered for the message's number
// runs later on the bridge's own thread, through the error guard. Messages
// are handled in the order they were posted; a number without a handler is
// dropped, and nothing is handled once the bridge is gone.
#include <cstdint>
#include <functional>
#include <map>

#include <QObject>

#include "platform/Messages.h"

class TMessageBridge : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const platform::Message&)>;

  TMessageBridge();
  ~TMessageBridge() override;

  platform::WindowHandle Handle() const { return registration_.handle(); }
  // Handles messages of the number with the handler, replacing any before.
  void OnMessage(std::uint32_t msg, Handler handler);

 protected:
  bool event(QEvent* event) override;

 private:
  std::map<std::uint32_t, Handler> handlers_;
  platform::WindowRegistration registration_;  // last: no message arrives while the rest goes
};
