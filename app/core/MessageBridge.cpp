#include "app/core/MessageBridge.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/core/ErrorGuard.h"

namespace {

const QEvent::Type kPostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

// One posted message on its way through the Qt event queue.
class TPostedMessageEvent : public QEvent {
 public:
  explicit TPostedMessageEvent(const platform::Message& message) : QEvent(kPostedMessageType), message_(message) {}
  const platform::Message& message() const { return message_; }

 private:
  platform::Message message_;
};

}  // namespace

TMessageBridge::TMessageBridge()
    : registration_([this](const platform::Message& message) {
        // postEvent is safe from any thread; a queued event dies with its receiver.
        QCoreApplication::postEvent(this, new TPostedMessageEvent(message));
      }) {}

TMessageBridge::~TMessageBridge() = default;

void TMessageBridge::OnMessage(std::uint32_t msg, Handler handler) { handlers_[msg] = std::move(handler); }

bool TMessageBridge::event(QEvent* event) {
  if (event->type() != kPostedMessageType) return QObject::event(event);
  const platform::Message& message = static_cast<TPostedMessageEvent*>(event)->message();
  const auto found = handlers_.find(message.msg);
  if (found != handlers_.end()) Guarded([&] { found->second(message); });
  return true;
}
