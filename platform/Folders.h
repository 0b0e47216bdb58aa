#pragma once
// The Windows folder, the system folder and the program's own folder, as
// Windows paths ending in "\".
#include <string>

namespace platform {

// [folders] windows=, else $XDG_DATA_HOME/lumivox/windows (created on demand).
std::string windowsFolder();
// The Windows folder's "system32".
std::string systemFolder();
// The folder of the running executable, or of the shared library holding the
// calling code when it runs inside one.
std::string programFolder();

}  // namespace platform
