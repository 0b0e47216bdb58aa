#pragma once
// Making a named component: the object name is its component name, which
// language files and tests find it by. A widget without visible text (a
// list, a tree, an edit box, a picture) also gets an accessible name in the
// user's words, so that screen readers and the desktop's accessibility bus
// can find it.
#include <QString>
#include <QWidget>

template <class Widget>
Widget* Named(QWidget* parent, const char* name, const QString& accessibleName = {}) {
  auto* const widget = new Widget(parent);
  widget->setObjectName(name);
  if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
  return widget;
}

// The property that marks a named component whose text is data the program
// shows (a folder, the item being imported, a picture), not a caption: a
// language leaves that text alone.
inline constexpr const char* kShowsDataProperty = "lumivoxShowsData";

template <class Widget>
Widget* ShowingData(QWidget* parent, const char* name, const QString& accessibleName = {}) {
  Widget* const widget = Named<Widget>(parent, name, accessibleName);
  widget->setProperty(kShowsDataProperty, true);
  return widget;
}

// A named component that shows a caption (a button, check box or label).
template <class Widget>
Widget* Captioned(QWidget* parent, const char* name, const QString& caption) {
  Widget* const widget = Named<Widget>(parent, name);
  widget->setText(caption);
  return widget;
}
