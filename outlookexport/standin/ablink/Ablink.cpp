/*
 * Serves the C address-book calls from an AddressBookFile whose path is read from the registry.
 * Open books live in one process-wide map keyed by handle and guarded by a mutex; each call takes
 * the lock, finds the book and copies out what it returns. The records that AblinkGetEntries
 * writes carry the fill's generation and an index. entryOf accepts a record only while its
 * generation matches the book's latest fill, so a new fill, a free or a close makes earlier
 * records fail. The getters check the tag's type, treat kFailingValue as unreadable and convert
 * the text into the caller's buffer or number.
 */
#include "outlookexport/standin/ablink/Ablink.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outlookexport/standin/ablink/AddressBookFile.h"
#include "platform/CodePage.h"
#include "platform/FileTime.h"
#include "platform/LocalTime.h"
#include "platform/Registry.h"

namespace {

using ablink::AddressBookFile;
using ablink::Entry;
using ablink::Property;

struct OpenBook {
  AddressBookFile file;
  // Together with filled, describes only the latest fill; entryOf checks records against these two
  // values.
  std::int32_t fillGeneration = 0;  // 0 while no records are handed out
  std::int32_t filled = 0;
};

// Every book open in the process. Callers may come from any thread, so each
// call looks at this under the lock and copies out what it answers.
struct Library {
  std::mutex mutex;
  std::map<std::int32_t, OpenBook> books;
  std::int32_t lastHandle = 0;
  std::int32_t lastGeneration = 0;
};

Library& library() {
  // A function-local static, created on first use with initialisation that is thread-safe in C++.
  static Library instance;
  return instance;
}

// The next number of a counter that never hands out 0 or a negative number.
std::int32_t next(std::int32_t& counter) {
  // Wraps from INT32_MAX to 1, so 0 keeps its meaning of "no fill" and handles stay positive.
  counter = counter == INT32_MAX ? 1 : counter + 1;
  return counter;
}

// The open book of a handle; the caller holds the lock.
OpenBook* bookOf(Library& lib, const std::int32_t* handle) {
  if (handle == nullptr) return nullptr;
  const auto found = lib.books.find(*handle);
  return found == lib.books.end() ? nullptr : &found->second;
}

// The entry of a record the book filled in its current fill; the caller holds the lock.
const Entry* entryOf(Library& lib, const std::int32_t* handle, const AblinkEntry* record) {
  const OpenBook* book = bookOf(lib, handle);
  if (book == nullptr || record == nullptr || book->fillGeneration == 0 ||
      record->generation != book->fillGeneration || record->index < 0 || record->index >= book->filled) {
    return nullptr;
  }
  return &book->file.entries[static_cast<std::size_t>(record->index)];
}

// Keeps the low 16 bits; tag 0x0037001E gives type 0x001E.
std::uint32_t typeOf(std::int32_t tag) { return static_cast<std::uint32_t>(tag) & 0xFFFF; }

// The values of the entry's property with the tag.
std::optional<std::vector<std::string>> valuesOf(const std::int32_t* handle, const AblinkEntry* record,
                                                 std::int32_t tag) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  const Entry* entry = entryOf(lib, handle, record);
  if (entry == nullptr) return std::nullopt;
  for (const Property& property : entry->properties) {
    // Matches all 32 bits of the tag, and the values are copied, so the lock is released before
    // the caller converts them.
    if (property.tag == static_cast<std::uint32_t>(tag)) return property.values;
  }
  return std::nullopt;
}

// The value of a single-valued property of the getter's type: the last one
// when the file names the tag more than once.
std::optional<std::string> valueOf(const std::int32_t* handle, const AblinkEntry* record, std::int32_t tag,
                                   std::uint32_t type) {
  if (typeOf(tag) != type) return std::nullopt;
  auto values = valuesOf(handle, record, tag);
  if (!values || values->back() == ablink::kFailingValue) return std::nullopt;
  return std::move(values->back());
}

bool copyString(std::string_view value, char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  // Cuts at a character boundary no later than size - 1 bytes so the NUL fits; size 1 gives only
  // the NUL.
  const std::size_t length = platform::codepage::boundaryAtOrBefore(value, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return true;
}

std::optional<int> parseDecimal(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, overflow, a leading '+' or space, and trailing characters such as "12x";
  // "-5" is accepted.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

extern "C" {

std::int32_t AblinkOpen(std::int32_t* handle) {
  if (handle == nullptr) return 0;
  std::string path;
  namespace registry = platform::registry;
  // A missing registry value fails before the library is touched.
  if (registry::readString(registry::Hive::CurrentUser, ablink::kRegistryKey, ablink::kRegistryValue, path) !=
      platform::kErrorSuccess) {
    return 0;
  }
  std::optional<AddressBookFile> file = ablink::readAddressBookFile(path);
  // A file that cannot be read and a file marked to refuse opening both give 0.
  if (!file || file->openFails) return 0;
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  std::int32_t id = next(lib.lastHandle);
  while (lib.books.contains(id)) id = next(lib.lastHandle);
  // A new book starts with fillGeneration 0, so no record is valid until the first
  // AblinkGetEntries.
  lib.books.emplace(id, OpenBook{std::move(*file)});
  *handle = id;
  return 1;
}

std::int32_t AblinkClose(std::int32_t* handle) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  // Erasing the book makes its handle and records fail, because bookOf no longer finds it.
  return handle != nullptr && lib.books.erase(*handle) != 0 ? 1 : 0;
}

#ifndef ABLINK_WITHOUT_GET_NUM_ENTRIES
std::int32_t AblinkGetNumEntries(std::int32_t* handle) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  const OpenBook* book = bookOf(lib, handle);
  if (book == nullptr) return 0;
  const std::size_t count = std::min<std::size_t>(book->file.entries.size(), INT32_MAX);
  // When the file sets an override, it is returned in place of the real count, which can then
  // differ from what a fill yields.
  return book->file.entriesOverride.value_or(static_cast<std::int32_t>(count));
}
#endif

std::int32_t AblinkGetEntries(std::int32_t* handle, AblinkEntry* first, std::int32_t count) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  OpenBook* book = bookOf(lib, handle);
  if (book == nullptr || first == nullptr || count <= 0) return 0;
  std::size_t filled = std::min(static_cast<std::size_t>(count), book->file.entries.size());
  // For example, count 10 with 7 entries and a fill limit of 5 fills 5 records; a negative limit
  // fills none.
  if (book->file.fillLimit) filled = std::min(filled, static_cast<std::size_t>(std::max(0, *book->file.fillLimit)));
  // A new generation is taken even when nothing is filled, so every call makes earlier records
  // stale.
  book->fillGeneration = next(lib.lastGeneration);
  book->filled = static_cast<std::int32_t>(filled);
  // Record i points at entry i, so each fill starts from the book's first entry.
  for (std::size_t i = 0; i < filled; ++i) first[i] = AblinkEntry{book->fillGeneration, static_cast<std::int32_t>(i)};
  return book->filled;
}

std::int32_t AblinkFreeEntries(std::int32_t* handle, AblinkEntry* /*first*/, std::int32_t /*upperBound*/) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  OpenBook* book = bookOf(lib, handle);
  if (book == nullptr) return 0;
  // Frees the whole fill; the record pointer and bound are ignored.
  book->fillGeneration = 0;
  book->filled = 0;
  return 1;
}

std::int32_t AblinkGetNumProps(std::int32_t* handle, AblinkEntry* entry) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  const Entry* found = entryOf(lib, handle, entry);
  // A stale record reports 0 properties, the same as an entry that has none.
  return found == nullptr ? 0 : static_cast<std::int32_t>(found->properties.size());
}

std::int32_t AblinkGetPropTag(std::int32_t* handle, AblinkEntry* entry, std::int32_t index,
                              std::int32_t /*reserved*/) {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  const Entry* found = entryOf(lib, handle, entry);
  if (found == nullptr || index < 0 || static_cast<std::size_t>(index) >= found->properties.size()) return 0;
  return static_cast<std::int32_t>(found->properties[static_cast<std::size_t>(index)].tag);
}

std::int32_t AblinkGetPropType(std::int32_t tag) { return static_cast<std::int32_t>(typeOf(tag)); }

std::int16_t AblinkGetProp_String(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag, char* buffer,
                                  std::int32_t size, std::int32_t /*reserved*/) {
  const auto value = valueOf(handle, entry, tag, kAblinkTypeString);
  return value && copyString(*value, buffer, size) ? 1 : 0;
}

std::int16_t AblinkGetProp_Short(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag, std::int16_t* value) {
  const auto text = valueOf(handle, entry, tag, kAblinkTypeShort);
  const auto number = text ? parseDecimal(*text) : std::nullopt;
  // A null pointer, missing or unparsable text, or a number outside -32768..32767 gives 0 and
  // leaves *value untouched.
  if (value == nullptr || !number || *number < INT16_MIN || *number > INT16_MAX) return 0;
  *value = static_cast<std::int16_t>(*number);
  return 1;
}

std::int16_t AblinkGetProp_SysTime(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag,
                                   AblinkFileTime* value) {
  const auto text = valueOf(handle, entry, tag, kAblinkTypeTime);
  // The data file writes times "yyyy-mm-dd hh:mm:ss".
  const auto time = text ? platform::dateTimeFromText(*text, '-') : std::nullopt;
  const auto fileTime = time ? platform::fileTimeFromSystemTime(*time) : std::nullopt;
  if (value == nullptr || !fileTime) return 0;
  *value = AblinkFileTime{static_cast<std::uint32_t>(*fileTime), static_cast<std::uint32_t>(*fileTime >> 32)};
  return 1;
}

std::int16_t AblinkGetProp_MV_String_Count(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag,
                                           std::int32_t* count) {
  if (count == nullptr || typeOf(tag) != kAblinkTypeMultiString) return 0;
  const auto values = valuesOf(handle, entry, tag);
  // A property all of whose values fail fails as a whole.
  if (!values || std::all_of(values->begin(), values->end(),
                             [](const std::string& value) { return value == ablink::kFailingValue; })) {
    return 0;
  }
  *count = static_cast<std::int32_t>(std::min<std::size_t>(values->size(), INT32_MAX));
  return 1;
}

std::int16_t AblinkGetProp_MV_String_Data(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag, char* buffer,
                                          std::int32_t size, std::int32_t /*reserved*/, std::int32_t valueIndex) {
  if (typeOf(tag) != kAblinkTypeMultiString) return 0;
  const auto values = valuesOf(handle, entry, tag);
  if (!values || valueIndex < 0 || static_cast<std::size_t>(valueIndex) >= values->size()) return 0;
  const std::string& value = (*values)[static_cast<std::size_t>(valueIndex)];
  // A single failing value gives 0, while the property's other values can still be read.
  return value != ablink::kFailingValue && copyString(value, buffer, size) ? 1 : 0;
}

std::int32_t AblinkTestOpenCount() {
  Library& lib = library();
  const std::lock_guard<std::mutex> lock(lib.mutex);
  return static_cast<std::int32_t>(lib.books.size());
}

}  // extern "C"
