#pragma once
// Installing the USB storage driver: the vendor's driver files are copied
// from the current folder into the Windows folders, the cached driver index
// files are removed so that Windows reads the new driver description again,
// and an uninstall entry is written. Failed copies are told to the user one
// by one; the installation goes on regardless.
#include <optional>
#include <string>

#include "platform/WinError.h"

namespace drvsetup {

// The source path of a driver file in the current folder as
// GetCurrentDirectoryA gives it: one "\" between the two, also at a drive root
// ("S:\"). Nothing when the folder is unknown (empty) or too long for
// GetCurrentDirectoryA's 256-byte buffer: no copy is tried from a cut path.
std::optional<std::string> SourcePath(const std::string& currentFolder, const std::string& name);

// Clears a read-only destination's read-only bit, then copies the source
// over it; on failure shows "Copy file error!". True when copied.
bool CopyDriverFile(const std::string& source, const std::string& destination);

// Copies every driver file in order, then deletes the two index files.
void CopyDriverFiles();

// Creates HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\DIZURIVO"
// with "DisplayName" and "UninstallString". The error of creating the key
// (kErrorSuccess when written); nothing is written when it fails.
platform::ErrorCode WriteUninstallKey();

}  // namespace drvsetup
