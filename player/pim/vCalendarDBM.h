#pragma once
// The calendar of one player: its events, kept in CALENDAR.PGI (index),
// CALENDAR.PKG (records) and CALENDAR.FNI (source file names) in its
// database folder. Each event of an imported ".vcs" file becomes one item;
// the store keeps the event's device record and never parses it again.
// Events are addressed by their position in the list sorted by summary;
// their times are local.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "player/pim/FNI.h"
#include "player/pim/PGI.h"
#include "player/pim/PKG.h"
#include "player/pim/SortedItemList.h"
#include "player/pim/vCalendarManager.h"

// A local date and time as an event item holds it.
struct TEventTime {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

// One event as the store holds it and hands it out (a whole copy).
struct TEVENT {
  std::uint8_t built = 1;
  std::uint16_t index = 0;  // position as last saved, loaded or imported
  std::string summary;      // up to 50 bytes
  TEventTime start;
  TEventTime end;
  std::uint32_t recordStart = 0;  // PKG body offsets of the record's first and last byte
  std::uint32_t recordEnd = 0;
  std::string sourceName;  // the ".vcs" file the event came from, without folder
  std::string text;        // the device record's lines, each followed by two zero bytes
};

// The events under their summaries.
using TvCalendar = TSortedItemList<TEVENT>;

class TvCalendarDBM {
 public:
  static constexpr std::int32_t kDefaultMaxCount = 1024;
  static constexpr std::size_t kSummaryWidth = 50;

  // The database folder ("...\MYMUSIC\DB\") and the player's root. Nothing
  // is read yet.
  TvCalendarDBM(std::string dbFolder, std::string rootPath);
  TvCalendarDBM(const TvCalendarDBM&) = delete;
  TvCalendarDBM& operator=(const TvCalendarDBM&) = delete;

  // Loads once: the result of the first load from then on.
  bool EnsureLoaded();
  // Reads the three files into the list; True when all exist, are valid and
  // the name index holds one name per index entry. Times of day read 0.
  // A read error raises EInOutError.
  bool Load();

  int GetCount() const { return items_.Count(); }
  std::string GetSummary(int index) const { return items_.At(index).text; }
  // The items whose days (start date to end date, times of day aside) hold
  // the day; their store indexes go into the day list. Items with dates
  // that are not dates are passed over.
  int EventsOnDay(const platform::SystemTime& day);
  int DayEventIndex(int i) const;
  // Copies the item out. An index outside the list shows the notice
  // "Event Index error", leaves the record as it was and gives False.
  bool GetEventRecord(TEVENT& event, int index) const;

  // Every event of a ".vcs" file, under its name without folder; a missing
  // file does nothing. A read error raises EInOutError.
  void ImportFile(const std::string& fileName);
  // Every event of the stream under the source name, while the store is not
  // full; nothing when the stream holds no calendar.
  void ImportStream(std::istream& stream, const std::string& sourceName);
  void Delete(int index) { items_.Delete(index); }
  // Writes CALENDAR.PKG, CALENDAR.PGI and CALENDAR.FNI. False when the
  // player's drive is gone. A file that cannot be written raises.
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
  std::optional<TEVENT> ReadItem(std::uint32_t entryNumber) const;
  bool SavePackage();
  bool SaveIndex();
  bool SaveNames();

  std::string dbFolder_;
  std::string rootPath_;
  std::string pgiName_;
  std::string pkgName_;
  std::string fniName_;
  bool pgiExists_ = false;
  bool pkgExists_ = false;
  bool fniExists_ = false;
  std::unique_ptr<TVCALENDARPGI> pgi_;
  std::unique_ptr<TVCALENDARPKG> pkg_;
  std::unique_ptr<TVCALENDARFNI> fni_;
  TvCalendarManager codec_;
  TvCalendar items_;
  bool filesMissing_ = false;
  bool loaded_ = false;
  bool ok_ = true;
  std::vector<int> dayList_;
  std::int32_t maxCount_ = kDefaultMaxCount;
};
