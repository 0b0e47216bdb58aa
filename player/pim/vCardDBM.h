#pragma once
// The contact store of one player: the contacts the player shows, kept in
// VCARD.PGI (index) and VCARD.PKG (records) in its database folder. Each
// contact comes from one ".vcf" file in the player's contact folder; the
// store keeps the contact's device record and never parses it again.
// Contacts are addressed by their position in the list sorted by name.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/pim/PGI.h"
#include "player/pim/PKG.h"
#include "player/pim/PimStore.h"
#include "player/pim/SortedItemList.h"
#include "player/pim/vCardManager.h"

// One contact as the store holds it.
struct TvCardItem : TPimItem {
  std::string id;    // the source file's short name without extension, up to 8 bytes
  std::string name;  // the display name, up to 50 bytes
  TContactRecordHeader header;
};

// The contacts under their names.
using TvCardCase = TSortedItemList<TvCardItem>;

class TvCardDBM : public TPimStore<TvCardCase, TVCARDPGI, TVCARDPKG> {
 public:
  static constexpr std::int32_t kDefaultMaxCount = 1000;
  static constexpr std::size_t kNameWidth = 50;
  static constexpr std::size_t kIdWidth = 8;

  // The database folder ("...\MYMUSIC\DB\") and the player's root. Nothing
  // is read yet.
  TvCardDBM(std::string dbFolder, std::string rootPath);

  std::string GetName(int index) const;
  // The contact's source file in the player's contact folder: its id + ".vcf".
  std::string GetFileName(int index) const;
  const TvCardItem& GetItem(int index) const { return Items().At(index).item; }

  // One ".vcf" file, whose short name gives the contact's id; a missing file
  // does nothing. False when the store was full, so the file was left out.
  // A read error raises EInOutError.
  bool ImportFile(const std::string& fileName);
  // The first vCard of the stream, under the id; nothing when the store is
  // full (False) or the stream holds no vCard.
  bool ImportStream(std::istream& stream, std::string_view id);
  // The source files a text of any number of vCards (a phone's "all
  // contacts" file) makes, one a vCard in the text's order, each the bytes
  // of its block.
  static std::vector<std::string> SourceTexts(std::string_view text);

 private:
  // The entry's contact, when its record lies inside the package, holds a
  // whole record header with the magic and carries the entry's own index (a
  // package written beside a stale index must not pair one contact's name
  // with another's text).
  std::optional<TvCardItem> ReadItem(std::uint32_t entryNumber,
                                     const std::uint8_t* entry) const override;
  std::string ListText(const TvCardItem& item) const override { return item.name; }
  // The record header, then the text.
  void AppendRecord(TvCardItem& item, std::string& package) const override;
  void WriteIndexEntry(const TvCardItem& item, std::uint8_t* entry) const override;

  TvCardManager codec_;
};
