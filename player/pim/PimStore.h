#pragma once
// What the contact and event stores of a player share: the index file
// (*.PGI) and package file (*.PKG) in its database folder, the item list
// under the items' list texts, loading once, the limit, and the order of a
// save. A store adds its item type, how an item is read from and written to
// the two files, and any file of its own (the event store's name index).
//
// An item type carries the fields the skeleton fills in on load and save:
//   index        position as last saved or loaded
//   recordStart  PKG body offset of the item's record's first byte
//   recordEnd    PKG body offset of its last byte
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "player/pim/FileBody.h"
#include "player/pim/PGI.h"
#include "player/pim/SortedItemList.h"

// What every item of a store holds; the skeleton fills in the place on
// load and save.
struct TPimItem {
  std::uint8_t built = 1;  // 1: the record is built, always so for an item in a list
  std::uint16_t index = 0;  // position as last saved, loaded or imported
  std::uint32_t recordStart = 0;  // PKG body offsets of the record's first and last byte
  std::uint32_t recordEnd = 0;
  std::string text;  // the device record's lines, each followed by two zero bytes
};

template <class ItemList, class Index, class Package>
class TPimStore {
 public:
  using Item = typename ItemList::ItemType;

  TPimStore(const TPimStore&) = delete;
  TPimStore& operator=(const TPimStore&) = delete;

  // Loads once: the result of the first load from then on.
  bool EnsureLoaded() { return loaded_ ? ok_ : Load(); }
  // Reads the store's files into the list; True when all exist and are
  // valid (and agree). Damaged entries are skipped. A read error raises
  // EInOutError.
  bool Load() {
    ok_ = false;
    loaded_ = true;
    items_.Clear();
    if (filesMissing_) return false;
    index_ = std::make_unique<Index>(rootPath_, indexName_);
    package_ = std::make_unique<Package>(rootPath_, packageName_);
    const bool ownFilesValid = LoadOwnFiles();
    ok_ = index_->IsValid() && package_->IsValid() && ownFilesValid;
    if (ok_) LoadItems();
    index_->ReleaseImage();
    package_->ReleaseImage();
    ReleaseOwnFiles();
    return ok_;
  }

  int GetCount() const { return items_.Count(); }
  void Delete(int index) { items_.Delete(index); }
  // Writes the package, then the index, then the store's own files, each
  // only after the one before was written. False when the player's drive is
  // gone. A file that cannot be written raises.
  bool Save() {
    if (!index_) index_ = std::make_unique<Index>(rootPath_, indexName_, kNamesOnly);
    if (!package_) package_ = std::make_unique<Package>(rootPath_, packageName_, kNamesOnly);
    index_->InitEmpty();
    package_->InitEmpty();
    const bool saved = SavePackage() && SaveIndex() && SaveOwnFiles();
    ComputeFilesMissing();
    return saved;
  }

  bool IsFull() const { return GetCount() >= StoreCapacity(maxCount_); }
  // Empties the list; the load state stays.
  void ClearItems() { items_.Clear(); }
  // Empties the list; the next EnsureLoaded reads the files again.
  void Clear() {
    items_.Clear();
    ok_ = true;
    loaded_ = false;
  }

  std::int32_t MaxCount() const { return maxCount_; }
  void SetMaxCount(std::int32_t maxCount) { maxCount_ = maxCount; }
  // Whether one of the store's files was missing when last looked at
  // (when made, and after each save).
  bool FilesMissing() const { return filesMissing_; }

 protected:
  // The database folder ("...\MYMUSIC\DB\"), the player's root, the store's
  // default limit and the names of its own files in the database folder.
  // Nothing is read yet.
  TPimStore(std::string dbFolder, std::string rootPath, std::int32_t maxCount,
            std::vector<std::string> ownFileNames = {})
      : dbFolder_(WithTrailingBackslash(std::move(dbFolder))),
        rootPath_(std::move(rootPath)),
        indexName_(DbFile(Index::kFileName)),
        packageName_(DbFile(Package::kFileName)),
        ownFileNames_(std::move(ownFileNames)),
        maxCount_(maxCount) {
    for (std::string& name : ownFileNames_) name = DbFile(name);
    ComputeFilesMissing();
  }
  virtual ~TPimStore() = default;

  std::string DbFile(const std::string& name) const { return dbFolder_ + name; }
  const std::string& RootPath() const { return rootPath_; }
  const Index& IndexFile() const { return *index_; }
  const Package& PackageFile() const { return *package_; }
  ItemList& Items() { return items_; }
  const ItemList& Items() const { return items_; }

  // The item of an index entry (its 68 bytes) whose record lies inside the
  // package; nothing for a damaged entry.
  virtual std::optional<Item> ReadItem(std::uint32_t entryNumber, const std::uint8_t* entry) const = 0;
  // The text the list sorts the item under.
  virtual std::string ListText(const Item& item) const = 0;
  // Appends the item's record to the package image.
  virtual void AppendRecord(Item& item, std::string& package) const = 0;
  // Writes the item's index entry into its 68 bytes.
  virtual void WriteIndexEntry(const Item& item, std::uint8_t* entry) const = 0;

  // The store's own files: read after the index and package on load (True
  // when they are valid and agree with them), let go of after a load,
  // written last on save.
  virtual bool LoadOwnFiles() { return true; }
  virtual void ReleaseOwnFiles() {}
  virtual bool SaveOwnFiles() { return true; }

 private:
  void ComputeFilesMissing() {
    filesMissing_ = !platform::fileExists(indexName_) || !platform::fileExists(packageName_);
    for (const std::string& name : ownFileNames_) {
      filesMissing_ = !platform::fileExists(name) || filesMissing_;
    }
  }

  void LoadItems() {
    std::string entry;
    for (std::uint32_t n = 0; n < index_->EntryCount() && GetCount() < kMaxStoreItems; ++n) {
      if (!index_->ReadEntry(n, entry)) continue;
      std::optional<Item> item = ReadItem(n, reinterpret_cast<const std::uint8_t*>(entry.data()));
      if (!item) continue;
      item->index = static_cast<std::uint16_t>(GetCount());
      std::string text = ListText(*item);
      items_.Append(std::move(text), std::move(*item));
    }
    items_.Sort();
  }

  // The records back to back in list order; each item learns its position
  // and where its record lies.
  bool SavePackage() {
    std::string package(checked_header::kSize, '\0');
    for (int i = 0; i < GetCount(); ++i) {
      Item& item = items_.At(i).item;
      item.index = static_cast<std::uint16_t>(i);
      item.recordStart = static_cast<std::uint32_t>(package.size() - checked_header::kSize);
      AppendRecord(item, package);
      item.recordEnd = static_cast<std::uint32_t>(package.size() - checked_header::kSize - 1);
    }
    return package_->Save(std::move(package), static_cast<std::uint32_t>(GetCount()));
  }

  bool SaveIndex() {
    std::string index(checked_header::kSize + pgi_entry::kSize * GetCount(), '\0');
    auto* entries = reinterpret_cast<std::uint8_t*>(index.data()) + checked_header::kSize;
    for (int i = 0; i < GetCount(); ++i) {
      WriteIndexEntry(items_.At(i).item, entries + pgi_entry::kSize * i);
    }
    return index_->Save(std::move(index), static_cast<std::uint32_t>(GetCount()));
  }

  std::string dbFolder_;
  std::string rootPath_;
  std::string indexName_;
  std::string packageName_;
  std::vector<std::string> ownFileNames_;
  std::unique_ptr<Index> index_;
  std::unique_ptr<Package> package_;
  ItemList items_;
  bool filesMissing_ = false;
  bool loaded_ = false;
  bool ok_ = true;
  std::int32_t maxCount_;
};
