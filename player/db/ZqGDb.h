#pragma once
// The song database ZQ.GDD: one fixed-width record per track file on the
// player, after the 512-byte checksummed header.
//
// A record is the active fields (field mask bit k = kind k present) in kind
// order, each zero-padded to its width; inactive kinds take no bytes:
//   kind 1 folder below the music root, "\" first   13 x DbDirLayer + 1, rounded up to 4
//   kind 2 8.3 file name                             12   raw
//   kind 3 title                                     64   text, "No title" when empty
//   kind 4 album                                     64   text, "Unknown album"
//   kind 5 artist                                    64   text, "Unknown artist"
//   kind 6 genre                                     30   text, "Other"
//   kind 7 track number                               2   text, "X"
//   kind 8 year                                       8   text, "????"
//   kind 9 reserved                                   4   raw, always written as zeros
// With DbDirLayer 2 and every kind active a record is 276 bytes.
//
// The file stays open with no sharing for the object's life.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "player/files/CheckedFileHeader.h"
#include "player/tags/FileTags.h"

// Song record field kinds.
enum TGdbKind : int {
  kGdbFolder = 1,
  kGdbFileName = 2,
  kGdbTitle = 3,
  kGdbAlbum = 4,
  kGdbArtist = 5,
  kGdbGenre = 6,
  kGdbTrack = 7,
  kGdbYear = 8,
  kGdbReserved = 9,
};
inline constexpr int kGdbKindCount = 9;
// Bits 1 to 9: every kind present. The database manager clears bit 8 when
// the player's profile does not activate the year field.
inline constexpr std::uint16_t kGdbAllKinds = 1022;
inline constexpr std::uint8_t kGdbDefaultDirLayer = 2;

// The nine strings of one song record, kinds 1 to 9.
struct TGdbRecStrings {
  std::array<std::string, kGdbKindCount> byKind;  // index kind - 1

  std::string& Field(int kind) { return byKind.at(static_cast<std::size_t>(kind - 1)); }
  const std::string& Field(int kind) const {
    return byKind.at(static_cast<std::size_t>(kind - 1));
  }
};

// One kind's strings; position n is record n, so deleting a record renumbers
// every record above it and the numbers stay dense.
using TGdbStringList = std::vector<std::string>;

// The records in memory: one string list per kind, and the record layout the
// field mask and DbDirLayer give.
class TGdbRecord {
 public:
  // Raises platform::Exception when kind 1 is active and dbDirLayer is 0.
  TGdbRecord(std::uint16_t fieldMask, std::uint8_t dbDirLayer);

  bool IsActive(int kind) const;
  // Width and offset within a record; 0 for an inactive kind.
  std::size_t Width(int kind) const;
  std::size_t Offset(int kind) const;
  std::size_t RecordSize() const { return recordSize_; }

  std::size_t Count() const { return lists_[0].size(); }
  const TGdbStringList& List(int kind) const;
  std::string_view Text(int kind, std::size_t record) const;
  void SetText(int kind, std::size_t record, std::string value);
  TGdbRecStrings Strings(std::size_t record) const;

  void Append(TGdbRecStrings strings);
  void Erase(std::size_t record);
  void Clear();

  // Replaces the records by count records read from body, which must hold
  // count x RecordSize() bytes. Empty text fields get their default text.
  void LoadFromBuffer(const std::uint8_t* body, std::size_t count);
  // Writes Count() x RecordSize() bytes into body.
  void PackInto(std::uint8_t* body) const;

  // The text shown for an empty or inactive text kind (kinds 3 to 8).
  static std::string_view DefaultText(int kind);

 private:
  std::array<TGdbStringList, kGdbKindCount> lists_;
  std::array<std::size_t, kGdbKindCount> widths_{};
  std::array<std::size_t, kGdbKindCount> offsets_{};
  std::size_t recordSize_ = 0;
};

class TZqGDb {
 public:
  // Opens the file (creating it when missing) and loads it. A created,
  // short, damaged or badly summed file leaves the database empty and not
  // loaded. Failing to create the file (always so for an empty name) raises
  // EAssertionFailed "FileCreate error:<code>"; DbDirLayer 0 with kind 1
  // active raises platform::Exception.
  TZqGDb(std::string musicRoot, std::string fileName, std::uint16_t recordLimit,
         std::uint16_t fieldMask, std::uint8_t dbDirLayer);
  TZqGDb(const TZqGDb&) = delete;
  TZqGDb& operator=(const TZqGDb&) = delete;

  // Reads a whole file image into records: True when the header and body
  // sums are right and the body holds the header's count (at most 65535) of
  // records; otherwise records are left empty and the result is False.
  static bool ParseImage(std::string_view image, TGdbRecord& records);
  // The whole file image of the records: header and body.
  static std::string BuildImage(const TGdbRecord& records);

  bool IsLoaded() const { return loaded_; }
  bool FileExisted() const { return fileExisted_; }
  const std::string& GetFileName() const { return fileName_; }
  const std::string& GetMusicRoot() const { return musicRoot_; }
  std::uint16_t GetRecordLimit() const { return recordLimit_; }
  std::uint16_t GetFieldMask() const { return fieldMask_; }
  std::uint8_t GetDbDirLayer() const { return dbDirLayer_; }
  const TGdbRecord& Records() const { return records_; }

  int GetRecordCount() const;
  // Changes whenever a record's text changes or records are loaded, cleared
  // or renumbered; not when a record is appended. What was learnt of the
  // records' order holds while it stays the same.
  std::uint64_t TextRevision() const { return textRevision_; }
  // The kind's string of the record; -1 and an empty result when the record
  // or kind does not exist, else 0.
  int GetField(int kind, int record, std::string& result) const;
  // The same without a copy; empty when the record does not exist. The view
  // lives until the database changes.
  std::string_view FieldText(int kind, int record) const;
  // The string at a list position (list position n is record n).
  std::string GetFieldAt(int kind, int position) const;
  // False when the record or kind does not exist, or a folder (kind 1) or
  // 8.3 name (kind 2) does not fit its field.
  bool SetField(int kind, int record, const std::string& value);
  // False (and all nine strings empty) when the record does not exist.
  bool GetRecordStrings(int record, TGdbRecStrings& result) const;
  // Folder without its leading "\" followed by the 8.3 name: the path below
  // the music root. Empty when the record does not exist.
  std::string GetRelativePath(int record) const;
  // The path with the music root cut off its start (ignoring case); "\" when
  // nothing remains; empty when the path does not start with the root.
  std::string MakeRelativeFolder(const std::string& path) const;

  // Appends a record and returns the new count; -1 when the limit is reached
  // or the folder (kind 1) or 8.3 name (kind 2) does not fit its field.
  int AddRecord(const TGdbRecStrings& strings);
  // Removes the record, renumbering those above it; the new count, or -1.
  int DeleteRecord(int record);
  // The record of the file (by its 8.3 path when it exists): folder and name
  // equal ignoring case. -1 when none, or when the file is not below the
  // music root.
  int FindRecordByFileName(const std::string& fileName) const;
  // Every record of an existing file (its 8.3 path), in record order, at
  // most limit of them; folder and name equal ignoring case.
  std::vector<int> FindFileRecords(const std::string& fileName, std::size_t limit) const;
  // The records, in record order, whose title, artist and album match each
  // non-empty criterion as a wildcard pattern (WildcardMatch.h); every
  // record when there is no criterion. Stops after limit hits.
  std::vector<int> Search(const TId3Info& criteria, std::size_t limit) const;

  // Empty records, loaded.
  void Clear();
  // Writes the file whole (".bak" of the previous one, read-only and hidden);
  // False when the player's drive is gone and nothing was written.
  bool Save();

 private:
  void Open();
  bool HasRecord(int record) const;
  // False for a folder or 8.3 name longer than its field.
  bool FitsItsField(int kind, std::string_view value) const;
  // Folder relative to the music root with a leading "\" and name of a
  // path; nothing when the path is not below the root.
  std::optional<std::pair<std::string, std::string>> RelativeFolderAndName(
      const std::string& path) const;
  // The records whose folder and name equal the path's, at most limit.
  std::vector<int> RecordsOfFile(const std::string& path, std::size_t limit) const;

  std::string musicRoot_;
  std::string fileName_;
  std::uint16_t recordLimit_;
  std::uint16_t fieldMask_;
  std::uint8_t dbDirLayer_;
  bool loaded_ = false;
  bool fileExisted_ = false;
  platform::File file_;
  TGdbRecord records_;
  std::uint64_t textRevision_ = 0;
};
