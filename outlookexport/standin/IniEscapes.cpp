/*
 * Converts between escaped INI values and raw text. Escaping doubles backslashes and writes CR and
 * LF as "\r" and "\n", so unescaping an escaped value gives back the original.
 */
#include "outlookexport/standin/IniEscapes.h"

namespace standin {

std::string unescapeIniValue(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    // A lone trailing backslash or one before any other character stays as it is; "a\tb" keeps all
    // four characters.
    if (value[i] == '\\' && (next == 'r' || next == 'n' || next == '\\')) {
      text += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

std::string escapeIniValue(std::string_view value) {
  std::string text;
  for (const char c : value) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace standin
