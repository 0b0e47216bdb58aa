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
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"
#include "player/pim/FNI.h"
#include "player/pim/PGI.h"
#include "player/pim/PKG.h"
#include "player/pim/PimStore.h"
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
struct TEVENT : TPimItem {
  std::string summary;  // up to 50 bytes
  TEventTime start;
  TEventTime end;
  std::string sourceName;  // the ".vcs" file the event came from, without folder
};

// The events under their summaries.
using TvCalendar = TSortedItemList<TEVENT>;

class TvCalendarDBM : public TPimStore<TvCalendar, TVCALENDARPGI, TVCALENDARPKG> {
 public:
  static constexpr std::int32_t kDefaultMaxCount = 1024;
  static constexpr std::size_t kSummaryWidth = 50;

  // The database folder ("...\MYMUSIC\DB\") and the player's root. Nothing
  // is read yet. Load reads CALENDAR.FNI as well, and needs it to hold one
  // name per index entry; times of day read 0.
  TvCalendarDBM(std::string dbFolder, std::string rootPath);

  std::string GetSummary(int index) const { return Items().At(index).text; }
  // The items whose days (start date to end date, times of day aside) hold
  // the day; their store indexes go into the day list. Items with dates
  // that are not dates are passed over.
  int EventsOnDay(const platform::SystemTime& day);
  int DayEventIndex(int i) const;
  // Copies the item out. An index outside the list shows the notice
  // "Event Index error", leaves the record as it was and gives False.
  bool GetEventRecord(TEVENT& event, int index) const;

  // Every event of a ".vcs" file, under its name without folder; a missing
  // file does nothing. False when the store's limit left an event of it
  // out. A read error raises EInOutError.
  bool ImportFile(const std::string& fileName);
  // Every event of the stream under the source name, while the store is not
  // full (False when it left one out); nothing when the stream holds no
  // calendar.
  bool ImportStream(std::istream& stream, const std::string& sourceName);
  // Removes every event that came from the source file (a name without folder).
  void DeleteSource(const std::string& sourceName);
  // The source files a calendar of any number of events makes, one an event
  // in the text's order: the calendar with every other event and to-do left
  // out, its own lines (version, time zones) byte for byte.
  static std::vector<std::string> SourceTexts(std::string_view text);

 private:
  // The entry's event, when its record lies inside the package.
  std::optional<TEVENT> ReadItem(std::uint32_t entryNumber, const std::uint8_t* entry) const override;
  std::string ListText(const TEVENT& item) const override { return item.summary; }
  void AppendRecord(TEVENT& item, std::string& package) const override;
  void WriteIndexEntry(const TEVENT& item, std::uint8_t* entry) const override;
  // The name index: valid and one name per index entry.
  bool LoadOwnFiles() override;
  void ReleaseOwnFiles() override;
  bool SaveOwnFiles() override;

  std::string fniName_;
  std::unique_ptr<TVCALENDARFNI> fni_;
  TvCalendarManager codec_;
  std::vector<int> dayList_;
};
