#pragma once
// The hidden device report (Ctrl+Shift+F1 on the main window): what the
// program supports, then the connected player's profile, one line each, as
// the information window shows them. Numbers of the profile are the values
// as stored (a limit of 0 reads 0000, not the player's default); hexadecimal
// digits are upper case.
#include <string>
#include <vector>

class TZqDev;

struct TReportSource {
  std::string version;        // the program's product version ("1.0.0.0"); empty without one
  int songCount = 0;          // entries of the songs list database
  std::string volumeLabel;    // "Device Volume Label" of the registry; empty for the built-in one
};

std::vector<std::string> DeviceReport(const TZqDev& device, const TReportSource& source);
