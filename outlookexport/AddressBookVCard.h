#pragma once
// The vCard 2.1 text of one address-book entry, and the two text steps that
// serve only it. The card is built in the code page, as the library gives
// the values and as the file is written.
#include <cstdint>
#include <string>
#include <string_view>

#include "outlookexport/ExportContext.h"

namespace ostrel {

// WriteAddressBookVCard: the card of entry entryIndex (from 1) of the
// context's filled list, its lines joined by CR LF, without a line end after
// "END:VCARD". Of the entry's properties it keeps 35 (the later of a tag
// named twice); every line break inside a value becomes one blank, so that
// no value splits the card. zoneHours (GetTimeZoneBiasHours) turns the
// modification time into REV's UTC.
//
// With singleEntry 0 (a whole-store export) the entry is counted
// (CurrentCount), and after its FN line the status text becomes its display
// name, ExportProgress is raised and the log gains "<count> \x01 <name>";
// with any other value the context is not changed.
//
// Entries without properties, values the library does not give and times
// that are no dates only leave lines out; errors of the library itself (53,
// 453) are raised.
std::string WriteAddressBookVCard(ExportContext& context, std::int32_t entryIndex, float zoneHours,
                                  std::int16_t singleEntry);

// EncodeLabelValue: each character of the code-page text (a lead byte and
// the byte after it are one character; a lone lead byte at the end is one
// byte) by its code as a signed 16-bit number: 1 to 254 as it is; any other
// code's upper-case hexadecimal digits (a negative code as the four of its
// 16 bits) taken in pairs from the left, a pair starting with "1" to "8" as
// the byte of that value, any other as "=" and the pair.
std::string EncodeLabelValue(std::string_view text);

// TrimTrailingSemicolons: every ";" at the text's end removed, in place.
std::string& TrimTrailingSemicolons(std::string& text);

}  // namespace ostrel
