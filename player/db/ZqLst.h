#pragma once
// A play-list file (*.lst), such as the collection names "MyCol.lst": the
// 512-byte checksummed header (count = number of names), then one 64-byte
// entry per name: its first 64 bytes, zero-padded.
//
// The file stays open with no sharing for the object's life. Names are kept
// whole in memory; they are cut to 64 bytes, on a character boundary, when
// the file is written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "player/files/CheckedFileHeader.h"

class TZqLst {
 public:
  static constexpr std::size_t kEntrySize = 64;

  // Opens the file (creating it when missing) and loads it. A missing file
  // starts an empty, loaded list; a short, damaged or badly summed one an
  // empty list that is not loaded. Failing to open or create the file
  // (always so for an empty name) raises EAssertionFailed
  // "FileCreate error:<code>".
  TZqLst(std::string fileName, std::uint16_t maxEntries);
  TZqLst(const TZqLst&) = delete;
  TZqLst& operator=(const TZqLst&) = delete;

  // The names of a whole file image; nothing when the header sum or body
  // sum is wrong, the count is above 65535 or the body is short.
  static std::optional<std::vector<std::string>> ParseImage(std::string_view image);
  // The whole file image of the names.
  static std::string BuildImage(const std::vector<std::string>& names);

  bool IsLoaded() const { return loaded_; }
  bool FileExisted() const { return fileExisted_; }
  const std::string& GetFileName() const { return fileName_; }
  std::uint16_t GetMaxEntries() const { return maxEntries_; }

  std::uint16_t GetCount() const;
  // Empty when the index is not below the count.
  std::string GetName(int index) const;
  // The new count, or -1 when the list holds MaxEntries names.
  int Add(const std::string& name);
  // The new count, or -1 when the index is not below the count.
  int Delete(int index);
  // Nothing when the index is not below the count.
  void SetName(int index, const std::string& name);
  // No names; loaded.
  void Clear();
  // Writes the file whole (".bak" of the previous one, read-only and hidden);
  // False when the player's drive is gone and nothing was written.
  bool Save();

 private:
  std::string fileName_;
  std::uint16_t maxEntries_;
  bool loaded_ = true;
  bool fileExisted_ = false;
  platform::File file_;
  std::vector<std::string> names_;
};
