#pragma once
// The address-book library (the system's "ablink.dll", here libablink.so) as
// its callers see it: an address book opened by handle, its entries handed
// out as opaque records, and the entries' properties read by MAPI property
// tag (the property's type in the low 16 bits).
//
// Every call checks the handle and the record it is given: a handle that is
// not open (never opened, or closed) and a record that the open book did not
// fill (never filled, filled by an earlier fill, or freed) make the call fail
// with 0, so a caller's mistake shows as an empty value.
//
// Strings come in the active code page: at most size - 1 bytes, cut on a
// character boundary, and a NUL. Times are the FILETIME of the stored local
// wall time. What the library serves comes from its data file
// (AddressBookFile.h).
#include <cstdint>

// Property types the getters serve.
constexpr std::uint32_t kAblinkTypeShort = 0x0002;       // PT_I2
constexpr std::uint32_t kAblinkTypeString = 0x001E;      // PT_STRING8
constexpr std::uint32_t kAblinkTypeTime = 0x0040;        // PT_SYSTIME
constexpr std::uint32_t kAblinkTypeMultiString = 0x101E;  // PT_MV_STRING8

extern "C" {

// One entry of an open book, as AblinkGetEntries fills it.
struct AblinkEntry {
  std::int32_t generation;  // the fill that wrote the record; 0 never is one
  std::int32_t index;       // the entry's position in the book, from 0
};

// A FILETIME: 100-nanosecond intervals since 1601-01-01.
struct AblinkFileTime {
  std::uint32_t low;
  std::uint32_t high;
};

#define ABLINK_EXPORT __attribute__((visibility("default")))

// Opens the book named by the data file; nonzero with *handle written, or 0
// (data file missing, or its book refuses to open).
ABLINK_EXPORT std::int32_t AblinkOpen(std::int32_t* handle);
// Closes the book; its records go stale. Nonzero when it was open.
ABLINK_EXPORT std::int32_t AblinkClose(std::int32_t* handle);
// The number of entries the book says it has; 0 for a stale handle.
ABLINK_EXPORT std::int32_t AblinkGetNumEntries(std::int32_t* handle);
// Fills up to count records from first on, in book order, and returns how
// many it filled; the records of an earlier fill go stale.
ABLINK_EXPORT std::int32_t AblinkGetEntries(std::int32_t* handle, AblinkEntry* first, std::int32_t count);
// Gives the filled records back; they go stale. Nonzero when the handle is open.
ABLINK_EXPORT std::int32_t AblinkFreeEntries(std::int32_t* handle, AblinkEntry* first, std::int32_t upperBound);
// The number of properties of the entry.
ABLINK_EXPORT std::int32_t AblinkGetNumProps(std::int32_t* handle, AblinkEntry* entry);
// The tag of the entry's property at index (from 0); 0 outside.
ABLINK_EXPORT std::int32_t AblinkGetPropTag(std::int32_t* handle, AblinkEntry* entry, std::int32_t index,
                                            std::int32_t reserved);
// The type of a tag: its low 16 bits.
ABLINK_EXPORT std::int32_t AblinkGetPropType(std::int32_t tag);

// The getters: nonzero with the value written, 0 when the entry lacks the
// tag, the tag's type is not the getter's, or the value cannot be read.
ABLINK_EXPORT std::int16_t AblinkGetProp_String(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag,
                                                char* buffer, std::int32_t size, std::int32_t reserved);
ABLINK_EXPORT std::int16_t AblinkGetProp_Short(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag,
                                               std::int16_t* value);
ABLINK_EXPORT std::int16_t AblinkGetProp_SysTime(std::int32_t* handle, AblinkEntry* entry, std::int32_t tag,
                                                 AblinkFileTime* value);
ABLINK_EXPORT std::int16_t AblinkGetProp_MV_String_Count(std::int32_t* handle, AblinkEntry* entry,
                                                         std::int32_t tag, std::int32_t* count);
ABLINK_EXPORT std::int16_t AblinkGetProp_MV_String_Data(std::int32_t* handle, AblinkEntry* entry,
                                                        std::int32_t tag, char* buffer, std::int32_t size,
                                                        std::int32_t reserved, std::int32_t valueIndex);

// For tests: the number of books open now in this process.
ABLINK_EXPORT std::int32_t AblinkTestOpenCount();

}  // extern "C"
