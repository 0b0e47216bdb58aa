/*
 * Keeps one player's calendar events as store items and keeps a name file of each event's source
 * ".vcs" name beside the store's index and package files. ImportStream decodes a stream with the
 * member codec. It turns each event into an item that carries the codec's device record and
 * inserts it under its summary. ReadItem rebuilds items from index entries and package bytes;
 * WriteIndexEntry and AppendRecord write them back. SaveOwnFiles writes the names in item order,
 * and ReadItem takes each name by entry number. EventsOnDay fills the day list that DayEventIndex
 * reads, so it must run first.
 */
#include "player/pim/vCalendarDBM.h"

#include <sstream>
#include <tuple>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/files/ZqUtil.h"
#include "player/files/PlayerFile.h"
#include "player/pim/ContentLine.h"
#include "player/pim/TimeOp.h"

namespace {

constexpr const char* kEventIndexError = "Event Index error";
constexpr const char* kNoticeCaption = "Lumivox";

TEventTime EventTime(const platform::SystemTime& t) {
  return {static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month),
          static_cast<std::uint8_t>(t.day),   static_cast<std::uint8_t>(t.hour),
          static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second)};
}

// The index keeps dates only, so times of day read back as 00:00:00.
TEventTime EventDate(const TIndexDate& date) { return {date.year, date.month, date.day, 0, 0, 0}; }

TIndexDate IndexDate(const TEventTime& time) { return {time.year, time.month, time.day}; }

// A date of the player's calendar (a leap day in every fourth year) within
// the years a date value can hold.
bool IsDate(const TEventTime& t) {
  // A zero-filled entry fails at year 0, and 2023-02-29 fails because that February has 28 days.
  return t.year >= 1 && t.year <= 9999 && t.day >= 1 && t.day <= TTimeOp::DaysInMonth(t.year, t.month);
}

// Date and time in an order that compares as the moments do.
using Moment = std::tuple<int, int, int, int, int, int>;

// Widens an event to whole days: a start of 2024-03-01 14:00 compares from (2024,3,1,0,0,0).
Moment DayStart(const TEventTime& t) { return {t.year, t.month, t.day, 0, 0, 0}; }
Moment DayEnd(const TEventTime& t) { return {t.year, t.month, t.day, 23, 59, 59}; }
Moment MomentOf(const platform::SystemTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace

TvCalendarDBM::TvCalendarDBM(std::string dbFolder, std::string rootPath)
    : TPimStore(std::move(dbFolder), std::move(rootPath), kDefaultMaxCount,
                {TVCALENDARFNI::kFileName}),
      fniName_(DbFile(TVCALENDARFNI::kFileName)) {}

bool TvCalendarDBM::LoadOwnFiles() {
  fni_ = std::make_unique<TVCALENDARFNI>(RootPath(), fniName_);
  // A name count that differs from the index entry count fails the load, so NameAt always has a
  // name for each entry.
  return fni_->IsValid() && fni_->NameCount() == IndexFile().EntryCount();
}

// fni_ must already exist, as it does after LoadOwnFiles or SaveOwnFiles.
void TvCalendarDBM::ReleaseOwnFiles() { fni_->Clear(); }

std::optional<TEVENT> TvCalendarDBM::ReadItem(std::uint32_t entryNumber,
                                              const std::uint8_t* entryBytes) const {
  const TEventIndexEntry entry = TEventIndexEntry::ReadFrom(entryBytes);
  // An inverted byte range gives no item instead of a negative length.
  if (entry.firstByte > entry.lastByte) return std::nullopt;
  TEVENT item;
  // The length is computed in 64 bits, so firstByte 0 with lastByte 0xFFFFFFFF cannot wrap;
  // firstByte 100 with lastByte 199 reads 100 bytes.
  if (!PackageFile().ReadRecord(entry.firstByte, std::uint64_t{entry.lastByte} - entry.firstByte + 1,
                                item.text)) {
    return std::nullopt;
  }
  item.summary = entry.summary;
  item.start = EventDate(entry.start);
  item.end = EventDate(entry.end);
  item.recordStart = entry.firstByte;
  item.recordEnd = entry.lastByte;
  item.sourceName = fni_->NameAt(entryNumber);
  return item;
}

int TvCalendarDBM::EventsOnDay(const platform::SystemTime& day) {
  dayList_.clear();
  const Moment moment = MomentOf(day);
  for (int i = 0; i < GetCount(); ++i) {
    const TEVENT& item = Items().At(i).item;
    if (!IsDate(item.start) || !IsDate(item.end)) continue;
    // For an event from 2024-03-01 to 2024-03-03, the day 2024-03-02 10:00 lies between
    // (2024,3,1,0,0,0) and (2024,3,3,23,59,59), so its store index is listed.
    if (DayStart(item.start) <= moment && moment <= DayEnd(item.end)) dayList_.push_back(i);
  }
  return static_cast<int>(dayList_.size());
}

int TvCalendarDBM::DayEventIndex(int i) const { return dayList_[ListIndex(i, dayList_.size())]; }

bool TvCalendarDBM::GetEventRecord(TEVENT& event, int index) const {
  // An out-of-range index shows the notice and leaves event untouched.
  if (index < 0 || index >= GetCount()) {
    platform::messageBox(kEventIndexError, kNoticeCaption, platform::kMbOk);
    return false;
  }
  event = Items().At(index).item;
  return true;
}

bool TvCalendarDBM::ImportFile(const std::string& fileName) {
  if (IsFull()) return false;
  // A missing file is not a failure; nothing is imported.
  if (!platform::fileExists(fileName)) return true;
  std::istringstream stream(ReadFileImage(fileName));
  return ImportStream(stream, NameOf(fileName));
}

bool TvCalendarDBM::ImportStream(std::istream& stream, const std::string& sourceName) {
  if (IsFull()) return false;
  codec_.LoadFromStream(stream);
  // A stream with no calendar imports nothing and still succeeds.
  if (!codec_.IsValid()) return true;
  // The limit is the player's capacity, so it holds for every event, also
  // within one file.
  for (std::size_t e = 0; e < codec_.ItemCount(); ++e) {
    // When the store fills partway through a file, the events already inserted stay and the call
    // gives false.
    if (IsFull()) return false;
    const TvCalendarEvent& event = *codec_.GetEvent(e);
    platform::SystemTime start;
    platform::SystemTime end;
    event.GetStartTime(start);
    event.GetEndTime(end);
    TEVENT item;
    // The new item's index is the count before insertion.
    item.index = static_cast<std::uint16_t>(GetCount());
    // The player's index names are one line.
    const std::string summary = LineBreaksToBlanks(event.Summary);
    // Only the stored summary is cut to 50 bytes; the list is keyed by the full one-line summary.
    item.summary = TruncatedString(summary.c_str(), kSummaryWidth);
    item.start = EventTime(start);
    item.end = EventTime(end);
    item.sourceName = sourceName;
    codec_.WriteEventRecord(e, item.text);
    Items().Insert(summary, std::move(item));
  }
  return true;
}

void TvCalendarDBM::DeleteSource(const std::string& sourceName) {
  // Deleting from the end keeps the indexes still to be visited unchanged.
  for (int i = GetCount(); i-- > 0;) {
    if (Items().At(i).item.sourceName == sourceName) Delete(i);
  }
}

std::vector<std::string> TvCalendarDBM::SourceTexts(std::string_view text) {
  TvCalendarManager calendar;
  std::istringstream stream{std::string(text)};
  calendar.LoadFromStream(stream);
  std::vector<std::string> sources;
  // Each event's text keeps the calendar's other lines but leaves out every other event and to-do.
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) sources.push_back(calendar.OnlyEvent(text, i));
  return sources;
}

void TvCalendarDBM::AppendRecord(TEVENT& item, std::string& package) const { package += item.text; }

void TvCalendarDBM::WriteIndexEntry(const TEVENT& item, std::uint8_t* entry) const {
  const TEventIndexEntry indexEntry{item.index,          item.summary,     IndexDate(item.start),
                                    IndexDate(item.end), item.recordStart, item.recordEnd};
  indexEntry.WriteTo(entry);
}

bool TvCalendarDBM::SaveOwnFiles() {
  // When the store was never loaded, the name file is opened for names only.
  if (!fni_) fni_ = std::make_unique<TVCALENDARFNI>(RootPath(), fniName_, kNamesOnly);
  fni_->Reset();
  for (int i = 0; i < GetCount(); ++i) fni_->AddName(Items().At(i).item.sourceName);
  const bool saved = fni_->Save();
  fni_->Clear();
  return saved;
}
