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

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEventTime EventTime(const platform::SystemTime& t) {
  return {static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month),
          static_cast<std::uint8_t>(t.day),   static_cast<std::uint8_t>(t.hour),
          static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second)};
}

TEventTime EventDate(const TIndexDate& date) { return {date.year, date.month, date.day, 0, 0, 0}; }

TIndexDate IndexDate(const TEventTime& time) { return {time.year, time.month, time.day}; }

// A date of the player's calendar (a leap day in every fourth year) within
// the years a date value can hold.
bool IsDate(const TEventTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.day >= 1 && t.day <= TTimeOp::DaysInMonth(t.year, t.month);
}

// Date and time in an order that compares as the moments do.
using Moment = std::tuple<int, int, int, int, int, int>;

Moment DayStart(const TEventTime& t) { return {t.year, t.month, t.day, 0, 0, 0}; }
Moment DayEnd(const TEventTime& t) { return {t.year, t.month, t.day, 23, 59, 59}; }
Moment MomentOf(const platform::SystemTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace

TvCalendarDBM::TvCalendarDBM(std::string dbFolder, std::string rootPath)
    : dbFolder_(WithTrailingBackslash(std::move(dbFolder))),
      rootPath_(std::move(rootPath)),
      pgiName_(dbFolder_ + TVCALENDARPGI::kFileName),
      pkgName_(dbFolder_ + TVCALENDARPKG::kFileName),
      fniName_(dbFolder_ + TVCALENDARFNI::kFileName) {
  ComputeFilesMissing();
}

void TvCalendarDBM::ComputeFilesMissing() {
  pgiExists_ = platform::fileExists(pgiName_);
  pkgExists_ = platform::fileExists(pkgName_);
  fniExists_ = platform::fileExists(fniName_);
  filesMissing_ = !pgiExists_ || !pkgExists_ || !fniExists_;
}

bool TvCalendarDBM::EnsureLoaded() { return loaded_ ? ok_ : Load(); }

bool TvCalendarDBM::Load() {
  ok_ = false;
  loaded_ = true;
  items_.Clear();
  if (filesMissing_) return false;
  pgi_ = std::make_unique<TVCALENDARPGI>(rootPath_, pgiName_);
  pkg_ = std::make_unique<TVCALENDARPKG>(rootPath_, pkgName_);
  fni_ = std::make_unique<TVCALENDARFNI>(rootPath_, fniName_);
  ok_ = pgi_->IsValid() && pkg_->IsValid() && fni_->IsValid() &&
        fni_->NameCount() == pgi_->EntryCount();
  if (ok_) LoadItems();
  pgi_->ReleaseImage();
  pkg_->ReleaseImage();
  fni_->Clear();
  return ok_;
}

void TvCalendarDBM::LoadItems() {
  for (std::uint32_t n = 0; n < pgi_->EntryCount() && GetCount() < kMaxStoreItems; ++n) {
    std::optional<TEVENT> item = ReadItem(n);
    if (!item) continue;
    item->index = static_cast<std::uint16_t>(GetCount());
    std::string summary = item->summary;
    items_.Append(std::move(summary), std::move(*item));
  }
  items_.Sort();
}

// The entry's event, when its record lies inside the package.
std::optional<TEVENT> TvCalendarDBM::ReadItem(std::uint32_t entryNumber) const {
  std::string entryBytes;
  if (!pgi_->ReadEntry(entryNumber, entryBytes)) return std::nullopt;
  const TEventIndexEntry entry = TEventIndexEntry::ReadFrom(Bytes(entryBytes));
  if (entry.firstByte > entry.lastByte) return std::nullopt;
  TEVENT item;
  if (!pkg_->ReadRecord(entry.firstByte, std::uint64_t{entry.lastByte} - entry.firstByte + 1,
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
    const TEVENT& item = items_.At(i).item;
    if (!IsDate(item.start) || !IsDate(item.end)) continue;
    if (DayStart(item.start) <= moment && moment <= DayEnd(item.end)) dayList_.push_back(i);
  }
  return static_cast<int>(dayList_.size());
}

int TvCalendarDBM::DayEventIndex(int i) const { return dayList_[ListIndex(i, dayList_.size())]; }

bool TvCalendarDBM::GetEventRecord(TEVENT& event, int index) const {
  if (index < 0 || index >= GetCount()) {
    platform::messageBox(kEventIndexError, kNoticeCaption, platform::kMbOk);
    return false;
  }
  event = items_.At(index).item;
  return true;
}

void TvCalendarDBM::ImportFile(const std::string& fileName) {
  if (IsFull() || !platform::fileExists(fileName)) return;
  std::istringstream stream(ReadFileImage(fileName));
  ImportStream(stream, fileName.substr(FolderOf(fileName).size()));
}

void TvCalendarDBM::ImportStream(std::istream& stream, const std::string& sourceName) {
  if (IsFull()) return;
  codec_.LoadFromStream(stream);
  if (!codec_.IsValid()) return;
  // The limit is the player's capacity, so it holds for every event, also
  // within one file.
  for (std::size_t e = 0; e < codec_.ItemCount() && !IsFull(); ++e) {
    const TvCalendarEvent& event = *codec_.GetEvent(e);
    platform::SystemTime start;
    platform::SystemTime end;
    event.GetStartTime(start);
    event.GetEndTime(end);
    TEVENT item;
    item.index = static_cast<std::uint16_t>(GetCount());
    // The player's index names are one line.
    const std::string summary = LineBreaksToBlanks(event.Summary);
    item.summary = TruncatedString(summary.c_str(), kSummaryWidth);
    item.start = EventTime(start);
    item.end = EventTime(end);
    item.sourceName = sourceName;
    codec_.WriteEventRecord(e, item.text);
    items_.Insert(summary, std::move(item));
  }
}

bool TvCalendarDBM::Save() {
  if (!pgi_) pgi_ = std::make_unique<TVCALENDARPGI>(rootPath_, pgiName_, kNamesOnly);
  if (!pkg_) pkg_ = std::make_unique<TVCALENDARPKG>(rootPath_, pkgName_, kNamesOnly);
  if (!fni_) fni_ = std::make_unique<TVCALENDARFNI>(rootPath_, fniName_, kNamesOnly);
  pgi_->InitEmpty();
  pkg_->InitEmpty();
  fni_->Reset();
  const bool saved = SavePackage() && SaveIndex() && SaveNames();
  ComputeFilesMissing();
  return saved;
}

bool TvCalendarDBM::SavePackage() {
  std::string package(checked_header::kSize, '\0');
  for (int i = 0; i < GetCount(); ++i) {
    TEVENT& item = items_.At(i).item;
    item.index = static_cast<std::uint16_t>(i);
    item.recordStart = static_cast<std::uint32_t>(package.size() - checked_header::kSize);
    package += item.text;
    item.recordEnd = static_cast<std::uint32_t>(package.size() - checked_header::kSize - 1);
  }
  return pkg_->Save(std::move(package), static_cast<std::uint32_t>(GetCount()));
}

bool TvCalendarDBM::SaveIndex() {
  std::string index(checked_header::kSize + pgi_entry::kSize * GetCount(), '\0');
  for (int i = 0; i < GetCount(); ++i) {
    const TEVENT& item = items_.At(i).item;
    const TEventIndexEntry entry{item.index,          item.summary,     IndexDate(item.start),
                                 IndexDate(item.end), item.recordStart, item.recordEnd};
    entry.WriteTo(reinterpret_cast<std::uint8_t*>(index.data()) + checked_header::kSize +
                  pgi_entry::kSize * i);
  }
  return pgi_->Save(std::move(index), static_cast<std::uint32_t>(GetCount()));
}

bool TvCalendarDBM::SaveNames() {
  for (int i = 0; i < GetCount(); ++i) fni_->AddName(items_.At(i).item.sourceName);
  const bool saved = fni_->Save();
  fni_->Clear();
  return saved;
}

void TvCalendarDBM::Clear() {
  items_.Clear();
  ok_ = true;
  loaded_ = false;
}
