#pragma once
// Exceptions never cross a Qt frame. Every handler that Qt calls (clicks,
// posted messages, timers) runs its work through Guarded, which catches what
// the work raised and shows its text in a box captioned "Lumivox", as the
// class library's application object did for an unhandled exception.
#include <exception>
#include <string>
#include <utility>

#include <QObject>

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

// Connects the signal to the work, run through Guarded within the
// context's lifetime; the signal's arguments are not passed on.
template <class Sender, class Signal, class Work>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, const QObject* context, Work work) {
  return QObject::connect(sender, signal, context, [work = std::move(work)] { Guarded(work); });
}
