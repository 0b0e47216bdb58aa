#pragma once
// The attribute lists of a WMA file's header: the descriptors of the Extended
// Content Description Object and the description records of the Metadata and
// Metadata Library Objects (which live in the Header Extension Object), split
// from their bytes and written again. Every length is bounded by the object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/tags/AsfHeader.h"

// Which list an object holds: descriptors (16-bit lengths) or description
// records (a language and stream number first, a 32-bit value length).
enum class TAsfAttributeList { kDescriptors, kRecords };

// Value types of both lists.
inline constexpr std::uint16_t kAsfUnicodeString = 0;
inline constexpr std::uint16_t kAsfDword = 3;
inline constexpr std::uint16_t kAsfQword = 4;
inline constexpr std::uint16_t kAsfWord = 5;

// One attribute as stored.
struct TAsfAttribute {
  std::string_view Whole;  // every byte of it
  std::string_view Place;  // a record's language (or reserved) and stream number; empty for a descriptor
  std::string_view Name;   // UTF-16LE
  std::uint16_t Type = 0;
  std::string_view Value;
};

// The attributes of the whole object (its head included); nothing when one
// runs past the object.
std::optional<std::vector<TAsfAttribute>> SplitAsfAttributes(std::string_view object, TAsfAttributeList list);
// The value of a WORD, DWORD or QWORD attribute; nothing for other types or
// a value of the wrong size.
std::optional<std::uint64_t> AsfNumber(const TAsfAttribute& attribute);
// Appends a Unicode string attribute of the list's kind: its place (records
// only, 4 bytes), name and value as UTF-16LE bytes.
void WriteAsfStringAttribute(TAsfWriter& out, TAsfAttributeList list, std::string_view place,
                             std::string_view name, std::string_view value);
// Appends the object: GUID, size, 16-bit count, the attributes' bytes.
void WriteAsfAttributeObject(TAsfWriter& out, const TAsfGuid& guid, std::size_t count,
                             std::string_view attributes);
