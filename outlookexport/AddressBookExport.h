#pragma once
// Export kind 3: the Outlook Express address book, read through the outside
// address-book library ("ablink.dll"). The calls into that library are not
// made yet, so every operation fails as it does when the library is missing:
// error 53 (itemcount then answers -1). The operations take the call's
// context, which will hold the book's handle and entry list.
#include <cstdint>
#include <string>

#include "outlookexport/ExportContext.h"
#include "platform/com/Date.h"

namespace ostrel {

// itemcount (3).
std::int16_t CountAddressBookEntries(ExportContext& context);
// GetItem (…, 3, …).
void GetAddressBookInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                        platform::com::DATE& modifyTime);
// ExportItem2 (…, 3, …): the entry as base & ".vcf".
void ExportAddressBookItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base);
// Export2 (…, 3, …): the whole book into the destination, with log and events.
void ExportAddressBook(ExportContext& context);

}  // namespace ostrel
