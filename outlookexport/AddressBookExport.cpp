#include "outlookexport/AddressBookExport.h"

#include "outlookexport/ExportError.h"

namespace ostrel {

namespace {

[[noreturn]] void libraryMissing() { throw ExportError(kFileNotFound); }

}  // namespace

std::int16_t CountAddressBookEntries(ExportContext&) { libraryMissing(); }

void GetAddressBookInfo(ExportContext&, std::int16_t, std::u16string&, platform::com::DATE&) { libraryMissing(); }

void ExportAddressBookItem(ExportContext&, std::int16_t, const std::u16string&) { libraryMissing(); }

void ExportAddressBook(ExportContext&) { libraryMissing(); }

}  // namespace ostrel
