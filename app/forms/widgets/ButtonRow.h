#pragma once
// Buttons laid out together, in the order given.
#include <initializer_list>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The row of buttons that closes a dialog: at its right edge (OK before Cancel).

inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* const row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  return row;
}

// The column of a list's command buttons, beside it: at its top.
inline QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons) {
  auto* const column = new QVBoxLayout;
  for (QPushButton* button : buttons) column->addWidget(button);
  column->addStretch();
  return column;
}
