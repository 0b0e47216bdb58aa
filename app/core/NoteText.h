#pragma once
// A text note as the player keeps it: plain lines in the system code page,
// each ended by CR LF. Reading takes CR LF, LF and a lone CR as line ends
// (a last line needs none); the editor holds the lines joined by "\n".
#include <string>
#include <string_view>

#include <QString>

// The file's bytes for the editor's text (empty for an empty text).
std::string NoteFileBytes(const QString& text);
// The editor's text for the file's bytes.
QString NoteFileText(std::string_view bytes);
