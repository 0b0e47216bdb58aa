/*
 * Converts between a note's bytes and the editor's text, mapping line ends here and the code page
 * through ToAnsi and FromAnsi.
 */
#include "app/core/NoteText.h"

#include <QStringList>

#include "app/core/AnsiText.h"

std::string NoteFileBytes(const QString& text) {
  if (text.isEmpty()) return {};
  std::string bytes;
  for (const QString& line : text.split('\n')) bytes += ToAnsi(line) + "\r\n";
  return bytes;
}

QString NoteFileText(std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines += '\n';
    } else {
      lines += bytes[i];
    }
  }
  // Drops one final newline, so "a\r\nb\r\n" reads back as "a\nb" and saves again byte for byte.
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return FromAnsi(lines);
}
