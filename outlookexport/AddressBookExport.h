#pragma once
// Export kind 3: the Outlook Express address book, read through the outside
// address-book library (AblinkLibrary.h). Every operation opens the book on
// its call's context and closes it again before it returns, on an error's
// path too. An entry index names a record the library filled (1 to that
// number); any other gives error 9 before anything is read or written.
#include <cstdint>
#include <string>

#include "outlookexport/ExportContext.h"
#include "platform/com/Date.h"

namespace ostrel {

// itemcount (3): the number of entries the book says it has (error 6 above
// 32767); 0 when the book cannot be opened.
std::int16_t CountAddressBookEntries(ExportContext& context);
// GetItem (…, 3, …): the entry's display name and last modification time;
// the time, also the given one of an entry without a time, is then moved
// from local time to UTC by the zone's bias. Nothing changes when the book
// cannot be opened or is empty.
void GetAddressBookInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                        platform::com::DATE& modifyTime);
// ExportItem2 (…, 3, …): the entry's card as base & ".vcf" (a file of that
// name is replaced). Nothing is written when the book cannot be opened or is empty.
void ExportAddressBookItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base);
// Export2 (…, 3, …): every entry's card as its own file, written in the
// work folder and copied into the destination, with progress events and
// log lines; stopped by BreakRequested before an entry.
void ExportAddressBook(ExportContext& context);

}  // namespace ostrel
