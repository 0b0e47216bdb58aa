#pragma once
// The vCard 2.1 text of one address-book entry. The card is built in the
// code page, as the library gives the values and as the file is written.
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

}  // namespace ostrel
