#pragma once
// Text crossing between the system (ANSI in the system code page) and Qt
// (Unicode). Every place where a table text, a path or a name meets a
// widget goes through these two.
#include <string>
#include <string_view>

#include <QString>

QString FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);
