#pragma once
// The row of buttons that closes a dialog: at its right edge, in the order
// given (OK before Cancel).
#include <initializer_list>

#include <QHBoxLayout>
#include <QPushButton>

inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* const row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  return row;
}
