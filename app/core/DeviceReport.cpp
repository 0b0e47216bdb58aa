/*
 * Builds the device report's lines from the player's profile and the caller's program facts. Small
 * helpers format hexadecimal numbers, Enable/Disable states, the format list and the serial bytes.
 * The returned vector is in the order the information window shows it.
 */
#include "app/core/DeviceReport.h"

#include <array>
#include <cstdio>

#include "player/device/ZqDev.h"

namespace {

std::string Hex(unsigned value, int digits) {
  char text[16];
  // Zero-padded and upper case: Hex(0x1A, 4) gives "001A". A value needing more digits keeps them
  // all.
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string State(bool enabled) { return enabled ? "Enable" : "Disable"; }

std::string AudioFormats(std::uint8_t flags) {
  constexpr std::array<const char*, 5> kNames = {"MP2 ", "MP3 ", "WMA ", "OGG ", "WAV "};
  std::string formats;
  // Bit n selects the n-th name, each followed by a space. For example, flags 0x03 give "MP2 MP3
  // ".
  for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
    if ((flags & (1u << bit)) != 0) formats += kNames[bit];
  }
  return formats;
}

std::string SerialNumber(const TDeviceProfileInfo& profile) {
  std::string serial;
  // Each byte becomes "0x" plus two digits and a comma, trailing comma included. For example,
  // bytes 01 and AB give "0x01,0xAB,".
  for (const std::uint8_t byte : profile.deviceId) serial += "0x" + Hex(byte, 2) + ",";
  return serial;
}

}  // namespace

std::vector<std::string> DeviceReport(const TZqDev& device, const TReportSource& source) {
  const TDeviceProfileInfo& profile = device.GetProfile();
  // An empty registry label is replaced by the built-in one.
  const std::string label = source.volumeLabel.empty() ? std::string("VUDI DOR\x7F") : source.volumeLabel;
  // Built once because the report shows the firmware line twice.
  const std::string firmware = "Firmware Version: 0x" + Hex(profile.firmwareVersion, 4);
  const std::string depth = std::to_string(profile.dbDirLayer);
  // The FM, line-in and start-up picture bits are set when the player lacks the feature.
  const auto has = [&profile](std::uint8_t flag) { return (profile.flags & flag) != 0; };
  return {
      "==== Corvane Information ====",
      "version:" + source.version,
      "GDB Record Count:" + std::to_string(source.songCount),
      "Supported MP2,MP3,WMA,OGG,WAV audio format",
      "Supported 10K audio files",
      "Supported variable DB layer",
      "Supported artist,album,genre,year sort",
      "Supported Drag files.",
      "Multi-Language:English",
      "Device volume lable is \"" + label + "\"",
      "",
      "========= Device Information =========",
      "PID: 0x" + Hex(profile.productId, 4),
      "VID: 0x" + Hex(profile.vendorId, 4),
      "Model Number: 0x" + Hex(profile.modelNumber, 4),
      "Model Name: " + ModelIdText(profile),
      firmware,
      "SN:" + SerialNumber(profile),
      "DB record size: 0x" + Hex(profile.songLimit, 4),
      "vCard record size: 0x" + Hex(profile.contactLimit, 4),
      "vCalendar record size: 0x" + Hex(profile.eventLimit, 4),
      firmware,
      "Supported Database Layer:" + depth,
      "Supported audio format:" + AudioFormats(profile.formatFlags),
      "FM Status:" + State(!has(kProfileNoFmRec)),
      "PIM Statuse:" + State(has(kProfilePim)),
      "Export Game Sound Effects:" + State(has(kProfileGameSounds)),
      "Sorting By Year:" + State(has(kProfileYearField)),
      "Line-in Record Status:" + State(!has(kProfileNoLineInRec)),
      "Startup Picture Status:" + State(!has(kProfileNoDemoPics)),
      "Database DIR Layer: " + depth,
      "LCD Panel Width:" + std::to_string(profile.pictureWidth),
      "LCD Panel Height:" + std::to_string(profile.pictureHeight),
  };
}
