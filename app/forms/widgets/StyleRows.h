#pragma once
// Rows of a view that shows lines of text alone, at the height the style
// gives a row: as tall as a row with a small icon, and a line of text with
// the style's focus margin above and below it. Text rows alone are only as
// tall as the font's line, and the accents over capitals (Ö, Ü) reach into
// the row above.
class QAbstractItemView;

void UseStyleRowHeight(QAbstractItemView& view);
