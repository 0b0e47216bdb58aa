#pragma once
// The name-index file of the event store (CALENDAR.FNI): CR LF text lines.
// Line 1 is the control line: six checksum digits, then four digits of the
// number of names; every further line holds one event's source file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/pim/FileBody.h"

namespace fni_control {
inline constexpr std::size_t kLength = 10;
inline constexpr std::size_t kChecksum = 0;  // six decimal digits, zero-padded
inline constexpr std::size_t kChecksumDigits = 6;
inline constexpr std::uint32_t kChecksumModulus = 1000000;
inline constexpr std::size_t kCount = 6;  // four decimal digits, zero-padded
inline constexpr std::size_t kCountDigits = 4;
inline constexpr std::uint32_t kCountModulus = 10000;
inline constexpr std::string_view kEmpty = "0000000000";
}  // namespace fni_control

class TFNI {
 public:
  // Records the names and, when the file exists, loads and validates it.
  // A read error raises EInOutError.
  TFNI(std::string rootPath, std::string fileName);
  // Records the names and whether the file exists; reads nothing.
  TFNI(std::string rootPath, std::string fileName, TNamesOnly);

  // Takes the file's text as lines and validates them. Also the entry for
  // in-memory input.
  void LoadText(std::string_view text);

  bool IsValid() const { return valid_; }
  bool FileExists() const { return fileExists_; }
  const std::string& FileName() const { return fileName_; }
  std::uint32_t StoredChecksum() const { return storedChecksum_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Number of lines after the control line.
  std::size_t NameCount() const;
  // The name of item n, empty when there is no such line.
  std::string NameAt(std::size_t n) const;
  void AddName(std::string name);

  // Only the control line "0000000000"; valid.
  void Reset();
  // No lines at all; valid.
  void Clear();
  // Stores the count digits, then the checksum digits (which cover them)
  // into the control line, adding the line to an empty list.
  void StoreControlLine();
  // Stores the control line and writes the file,
  // keeping the previous version as ".bak". The file itself keeps the plain
  // archive attribute. False when the player's drive is gone.
  bool Save();

  // The sum of the bytes of the control line's count digits and of every
  // name line.
  static std::uint32_t Checksum(const std::vector<std::string>& lines);

 private:
  void Validate();

  std::vector<std::string> lines_;
  std::string rootPath_;
  std::string fileName_;
  bool fileExists_ = false;
  bool valid_ = false;
  std::uint32_t storedChecksum_ = 0;
};

class TVCALENDARFNI : public TFNI {
 public:
  static constexpr const char* kFileName = "CALENDAR.FNI";
  using TFNI::TFNI;
};
