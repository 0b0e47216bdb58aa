#pragma once
// The escapes of the stand-ins' INI data files, whose values hold line
// breaks: "\r", "\n" and "\\" stand for CR, LF and a backslash; any other
// backslash is itself.
#include <string>
#include <string_view>

namespace standin {

std::string unescapeIniValue(std::string_view value);
// The value with CR, LF and backslashes escaped, as the files are written.
std::string escapeIniValue(std::string_view value);

}  // namespace standin
