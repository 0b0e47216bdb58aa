#pragma once
// Exceptions never cross a Qt frame. Every handler that Qt calls (clicks,
// posted messages, timers) runs its work through Guarded, which catches what
// the work raised and shows its text in a box captioned "Lumivox", as the
// class library's application object did for an unhandled exception.
//
// A box or dialog runs an event loop of its own. Where Qt calls a handler
// in the middle of its own work - a show event while it walks a window's
// children, a drop while the drag is still open, an item editor's commit
// before it closes the editor - Qt goes on afterwards with objects that loop
// may have deleted. Such a handler leaves its boxes and dialogs to
// GuardedLater.
#include <exception>
#include <string>
#include <utility>

#include <QObject>
#include <QTimer>

#include "app/core/MessageBoxes.h"

template <class Work>
void Guarded(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowErrorBox("Unknown error");
  }
}

// Runs the work through Guarded once the event loop is reached again, after
// the event or signal Qt delivers now has been handled; not at all when the
// context is gone by then.
template <class Work>
void GuardedLater(const QObject* context, Work work) {
  QTimer::singleShot(0, context, [work = std::move(work)] { Guarded(work); });
}

// Connects the signal to the work, run through Guarded within the
// context's lifetime; the signal's arguments are not passed on.
template <class Sender, class Signal, class Work>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, const QObject* context, Work work) {
  return QObject::connect(sender, signal, context, [work = std::move(work)] { Guarded(work); });
}
