/*
 * Converts text between the system code page and QString, passing through UTF-8 in both
 * directions.
 */
#include "app/core/AnsiText.h"

#include "platform/CodePage.h"

QString FromAnsi(std::string_view ansi) { return QString::fromStdString(platform::codepage::toUtf8(ansi)); }

std::string ToAnsi(const QString& text) { return platform::codepage::fromUtf8(text.toStdString()); }
