/*
 * Reads an address book through the ablink wrappers, keeping its state in the shared
 * ExportContext. OpenAddressBook opens the book on the context's handle when constructed.
 * fillEntries loads the records into the context and stores how many were filled. close, also run
 * by the destructor with errors ignored, gives the records back and closes the book.
 * AddressBookEntry and ReadEntryProperty then take a 1-based index into the filled records and
 * turn each property into text according to the type the library reports for its tag.
 */
#include "outlookexport/AddressBook.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "outlookexport/AblinkLibrary.h"
#include "outlookexport/AddressBookTimes.h"
#include "outlookexport/ExportError.h"
#include "player/tags/TagText.h"

namespace ostrel {

namespace {

// The buffers the library fills: a string, and one value of a multi-valued string.
constexpr std::size_t kStringBufferSize = 128;
// Both sizes are passed to the library as the room it may fill.
constexpr std::size_t kMultiValueBufferSize = 256;
// The most values of a multi-valued string that are read.
constexpr std::int32_t kMostValues = 4096;
// The most records asked for, 32767.
constexpr std::int32_t kMostEntries = std::numeric_limits<std::int16_t>::max();

template <std::size_t Size>
std::string bufferText(const std::array<char, Size>& buffer) {
  // Only the text before the first NUL is copied, so leftover bytes in the buffer are dropped.
  return std::string(UpToNul(std::string_view(buffer.data(), buffer.size())));
}

std::string readString(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag) {
  std::array<char, kStringBufferSize> buffer{};
  // A zero return means no value, which reads as the empty string.
  if (ablink::GetPropString(handle, entry, tag, buffer.data(), buffer.size()) == 0) return {};
  return bufferText(buffer);
}

std::string readShort(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag) {
  std::int16_t value = 0;
  // A value of -5, for example, reads as "-5"; a failed read gives the empty string.
  return ablink::GetPropShort(handle, entry, tag, value) != 0 ? std::to_string(value) : std::string();
}

std::string readTime(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag) {
  AblinkFileTime fileTime{};
  platform::com::DATE date = 0;
  // A failed read and a date that cannot be converted both give the empty string.
  if (ablink::GetPropSysTime(handle, entry, tag, fileTime) == 0 || !FileTimeToDate(fileTime, date)) return {};
  return EntryDateText(date);
}

std::string readMultiString(std::int32_t& handle, AblinkEntry& entry, std::int32_t tag) {
  std::int32_t count = 0;
  if (ablink::GetPropMultiStringCount(handle, entry, tag, count) == 0) return {};
  std::string joined;
  // Stops at 4096 values even when the library reports more; a negative count reads none.
  for (std::int32_t i = 0; i < std::min(count, kMostValues); ++i) {
    std::array<char, kMultiValueBufferSize> buffer{};
    // A value that fails to read is skipped, and the values after it are still read.
    if (ablink::GetPropMultiStringData(handle, entry, tag, buffer.data(), buffer.size(), i) == 0) continue;
    const std::string value = bufferText(buffer);
    // Empty values are dropped, and each kept one ends with ";", so two values read as "a;b;".
    if (!value.empty()) joined += value + ";";
  }
  return joined;
}

}  // namespace

OpenAddressBook::OpenAddressBook(ExportContext& context) : context_(context) {
  // When the open fails, open_ stays false and close does nothing.
  open_ = ablink::Open(context_.addressBookHandle) != 0;
}

OpenAddressBook::~OpenAddressBook() {
  // The destructor never throws; errors from closing are dropped here.
  ignoringErrors([this] { close(); });
}

std::int32_t OpenAddressBook::entryCount() { return ablink::GetNumEntries(context_.addressBookHandle); }

std::int32_t OpenAddressBook::fillEntries(std::int32_t count) {
  std::vector<AblinkEntry>& entries = context_.addressBookEntries;
  // Always at least one record, so front() is valid: a count of 0 gives 1 record, and 40000 gives
  // 32767.
  entries.assign(static_cast<std::size_t>(std::clamp(count, 1, kMostEntries)), AblinkEntry{});
  const auto size = static_cast<std::int32_t>(entries.size());
  // A library that claims more records than it was given room for filled none beyond it.
  const std::int32_t filled = ablink::GetEntries(context_.addressBookHandle, entries.front(), size);
  // A negative count becomes 0, and a count above the room becomes the room.
  context_.addressBookFilled = std::clamp(filled, 0, size);
  return context_.addressBookFilled;
}

void OpenAddressBook::close() {
  if (!open_) return;
  open_ = false;
  // The context is cleared before any library call, so AddressBookEntry rejects every index
  // afterwards, even when the calls below throw.
  const std::int32_t filled = std::exchange(context_.addressBookFilled, 0);
  std::vector<AblinkEntry> entries = std::exchange(context_.addressBookEntries, {});
  // The book is closed also when giving the entries back fails; that first error is the one raised.
  try {
    if (filled > 0) {
      // Records are given back only when some were filled, and the whole vector's size is passed,
      // not the filled count.
      ablink::FreeEntries(context_.addressBookHandle, entries.front(), static_cast<std::int32_t>(entries.size()));
    }
  } catch (...) {
    ignoringErrors([this] { ablink::Close(context_.addressBookHandle); });
    throw;
  }
  ablink::Close(context_.addressBookHandle);
}

AblinkEntry& AddressBookEntry(ExportContext& context, std::int32_t index) {
  // With 3 records filled, index 3 gives entries[2], while index 0 or 4 throws.
  if (index < 1 || index > context.addressBookFilled) throw ExportError(kSubscriptOutOfRange);
  return context.addressBookEntries[static_cast<std::size_t>(index - 1)];
}

std::string ReadEntryProperty(ExportContext& context, std::int32_t tag, std::int32_t index) {
  // The type is fetched before the index is checked, so a failure of that call is raised even for
  // an index that is out of range.
  const std::int32_t type = ablink::GetPropType(tag);
  AblinkEntry& entry = AddressBookEntry(context, index);
  std::int32_t& handle = context.addressBookHandle;
  switch (static_cast<std::uint32_t>(type)) {
    case kAblinkTypeString: return readString(handle, entry, tag);
    case kAblinkTypeShort: return readShort(handle, entry, tag);
    case kAblinkTypeTime: return readTime(handle, entry, tag);
    case kAblinkTypeMultiString: return readMultiString(handle, entry, tag);
    // A type not listed here reads as the empty string.
    default: return {};
  }
}

}  // namespace ostrel
