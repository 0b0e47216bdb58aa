/*
 * Splits the attribute list of an ASF metadata object into views of its bytes, and writes string
 * attributes and whole objects back in the same layout. Reading goes through TAsfReader, whose
 * failure is sticky, so one check after the loop covers every field. Writing appends to a
 * TAsfWriter; the caller passes the finished attributes' bytes and their count to
 * WriteAsfAttributeObject.
 */
#include "player/tags/AsfAttributes.h"

namespace {

// A description record opens with its language (or reserved) index and its
// stream number.
constexpr std::size_t kRecordPlace = 4;

}  // namespace

std::optional<std::vector<TAsfAttribute>> SplitAsfAttributes(std::string_view object, TAsfAttributeList list) {
  TAsfReader reader(object, kAsfObjectData);
  const std::uint16_t count = reader.U16();
  std::vector<TAsfAttribute> attributes;
  // The loop stops at the first read past the object, and the result is then nothing rather than a
  // partial list.
  for (std::uint16_t i = 0; i < count && reader.Ok(); ++i) {
    const std::size_t start = reader.Position();
    TAsfAttribute attribute;
    if (list == TAsfAttributeList::kDescriptors) {
      attribute.Name = reader.Bytes(reader.U16());
      attribute.Type = reader.U16();
      attribute.Value = reader.Bytes(reader.U16());
    } else {
      // A record gives both lengths before its name, while a descriptor gives each length right
      // before its bytes.
      attribute.Place = reader.Bytes(kRecordPlace);
      const std::uint16_t nameLength = reader.U16();
      attribute.Type = reader.U16();
      const std::uint32_t valueLength = reader.U32();
      attribute.Name = reader.Bytes(nameLength);
      attribute.Value = reader.Bytes(valueLength);
    }
    // The views point into object, so they stay usable only while the bytes behind it live.
    attribute.Whole = object.substr(start, reader.Position() - start);
    attributes.push_back(attribute);
  }
  if (!reader.Ok()) return std::nullopt;
  return attributes;
}

std::optional<std::uint64_t> AsfNumber(const TAsfAttribute& attribute) {
  TAsfReader reader(attribute.Value);
  std::uint64_t value = 0;
  switch (attribute.Type) {
    case kAsfWord: value = reader.U16(); break;
    case kAsfDword: value = reader.U32(); break;
    case kAsfQword: value = reader.U64(); break;
    default: return std::nullopt;
  }
  // The value must be exactly the type's size: a DWORD with 8 value bytes gives nothing.
  if (!reader.Ok() || reader.Position() != attribute.Value.size()) return std::nullopt;
  return value;
}

void WriteAsfStringAttribute(TAsfWriter& out, TAsfAttributeList list, std::string_view place,
                             std::string_view name, std::string_view value) {
  if (list == TAsfAttributeList::kDescriptors) {
    out.U16(static_cast<std::uint16_t>(name.size()));
    out.Bytes(name);
    out.U16(kAsfUnicodeString);
    out.U16(static_cast<std::uint16_t>(value.size()));
    out.Bytes(value);
    return;
  }
  out.Bytes(place);
  out.U16(static_cast<std::uint16_t>(name.size()));
  out.U16(kAsfUnicodeString);
  out.U32(static_cast<std::uint32_t>(value.size()));
  out.Bytes(name);
  out.Bytes(value);
}

void WriteAsfAttributeObject(TAsfWriter& out, const TAsfGuid& guid, std::size_t count,
                             std::string_view attributes) {
  out.Guid(guid);
  // The size counts the object head, the 2-byte count and the attributes.
  out.U64(kAsfObjectData + 2 + attributes.size());
  out.U16(static_cast<std::uint16_t>(count));
  out.Bytes(attributes);
}
