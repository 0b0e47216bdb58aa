#pragma once
// The Windows folder, the system folder and the program's own folder, as
// Windows paths ending in "\"; and the process's current folder.
#include <string>

namespace platform {

// [folders] windows=, else $XDG_DATA_HOME/lumivox/windows (created on demand).
std::string windowsFolder();
// The Windows folder's "system32".
std::string systemFolder();
// The folder of the running executable, or of the shared library holding the
// calling code when it runs inside one.
std::string programFolder();
// The host path of the executable, or of the shared library holding the
// calling code when it runs inside one (a server registers this path).
std::string programHostPath();
// GetCurrentDirectoryA: the current folder as a Windows path, ending in "\"
// only at a drive root; empty when no drive holds it.
std::string currentFolder();

}  // namespace platform
