#pragma once
// The contact store of one player: the contacts the player shows, kept in
// VCARD.PGI (index) and VCARD.PKG (records) in its database folder. Each
// contact comes from one ".vcf" file in the player's contact folder; the
// store keeps the contact's device record and never parses it again.
// Contacts are addressed by their position in the list sorted by name.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/pim/PGI.h"
#include "player/pim/PKG.h"
#include "player/pim/SortedItemList.h"
#include "player/pim/vCardManager.h"

// One contact as the store holds it.
struct TvCardItem {
  std::uint8_t built = 1;
  std::uint16_t index = 0;  // position as last saved or loaded
  std::string id;           // the source file's short name without extension, up to 8 bytes
  std::string name;         // the display name, up to 50 bytes
  std::uint32_t recordStart = 0;  // PKG body offsets of the record's first and last byte
  std::uint32_t recordEnd = 0;
  TContactRecordHeader header;
  std::string text;  // the device record's lines, each followed by two zero bytes
};

// The contacts under their names.
using TvCardCase = TSortedItemList<TvCardItem>;

class TvCardDBM {
 public:
  static constexpr std::int32_t kDefaultMaxCount = 1000;
  static constexpr std::size_t kNameWidth = 50;
  static constexpr std::size_t kIdWidth = 8;

  // The database folder ("...\MYMUSIC\DB\") and the player's root. Nothing
  // is read yet.
  TvCardDBM(std::string dbFolder, std::string rootPath);
  TvCardDBM(const TvCardDBM&) = delete;
  TvCardDBM& operator=(const TvCardDBM&) = delete;

  // Loads once: the result of the first load from then on.
  bool EnsureLoaded();
  // Reads both files into the list; True when both exist and are valid.
  // Damaged entries are skipped. A read error raises EInOutError.
  bool Load();

  int GetCount() const { return items_.Count(); }
  std::string GetName(int index) const;
  // The contact's source file in the player's contact folder: its id + ".vcf".
  std::string GetFileName(int index) const;
  const TvCardItem& GetItem(int index) const { return items_.At(index).item; }

  // One ".vcf" file, whose short name gives the contact's id; a missing file
  // does nothing. A read error raises EInOutError.
  void ImportFile(const std::string& fileName);
  // The first vCard of the stream, under the id; nothing when the store is
  // full or the stream holds no vCard.
  void ImportStream(std::istream& stream, std::string_view id);
  void Delete(int index);
  // Writes VCARD.PKG, then VCARD.PGI. False when the player's drive is gone.
  // A file that cannot be written raises.
  bool Save();

  bool IsFull() const { return GetCount() >= StoreCapacity(maxCount_); }
  // Empties the list; the load state stays.
  void ClearItems() { items_.Clear(); }
  // Empties the list; the next EnsureLoaded reads the files again.
  void Clear();

  std::int32_t MaxCount() const { return maxCount_; }
  void SetMaxCount(std::int32_t maxCount) { maxCount_ = maxCount; }
  bool FilesMissing() const { return filesMissing_; }

 private:
  void ComputeFilesMissing();
  void LoadItems();
  std::optional<TvCardItem> ReadItem(std::uint32_t entryNumber) const;

  std::string dbFolder_;
  std::string rootPath_;
  std::string pgiName_;
  std::string pkgName_;
  bool pgiExists_ = false;
  bool pkgExists_ = false;
  std::unique_ptr<TVCARDPGI> pgi_;
  std::unique_ptr<TVCARDPKG> pkg_;
  TvCardManager codec_;
  TvCardCase items_;
  bool filesMissing_ = false;
  bool loaded_ = false;
  bool ok_ = true;
  std::int32_t maxCount_ = kDefaultMaxCount;
};
