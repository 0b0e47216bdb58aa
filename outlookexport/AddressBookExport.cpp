/*
 * Runs the four address-book operations of export kind 3, each on its own OpenAddressBook, so the
 * book is opened on the call's context and closed before the call returns. Each operation reads
 * the entry count, fills the context's list with fillEntries and then works on entries by position
 * from 1. The explicit close() calls let closing errors surface; on an exception's path the
 * destructor closes the book silently.
 */
#include "outlookexport/AddressBookExport.h"

#include "outlookexport/AblinkLibrary.h"
#include "outlookexport/AddressBook.h"
#include "outlookexport/AddressBookTimes.h"
#include "outlookexport/AddressBookVCard.h"
#include "outlookexport/ExportError.h"
#include "outlookexport/ExportFrame.h"
#include "outlookexport/OstrelStrings.h"
#include "outlookexport/OutlookExport.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

namespace ostrel {

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";
// The singleEntry argument of WriteAddressBookVCard: 0 counts the entry and reports progress, 1
// leaves the context's counters and texts unchanged.
constexpr std::int16_t kWholeStore = 0;
constexpr std::int16_t kSingleEntry = 1;

void deleteFileIfExists(const ExportContext& context, const std::u16string& path) {
  if (context.fileSystem.FileExists(path)) context.fileSystem.DeleteFile(path);
}

// The export's end when there is nothing to export: the reason as status
// text, and the reason and the end text in the log.
void endWithNothing(ExportContext& context, StringId reason) {
  context.statusText = loadString(reason);
  context.logText += loadString(reason) + kLineEnd + loadString(kAddressBookExportEnd);
}

void exportEntry(ExportContext& context, std::int32_t position, float zoneHours) {
  const std::string card = WriteAddressBookVCard(context, position, zoneHours, kWholeStore);
  // WriteAddressBookVCard has already raised currentCount for this entry, so the first entry's
  // work file is <exportName>1.vcf and the second is <exportName>2.vcf.
  const std::u16string workFile = context.workFolder + context.exportName + decimal(context.currentCount) + u".vcf";
  // Deleted first so that a leftover file of the same name is replaced, and deleted again after
  // the copy so the work folder does not keep it.
  deleteFileIfExists(context, workFile);
  WriteTextFile(workFile, card);
  CopyIntoDestination(context, workFile);
  deleteFileIfExists(context, workFile);
}

}  // namespace

std::int16_t CountAddressBookEntries(ExportContext& context) {
  OpenAddressBook book(context);
  // toInteger raises the overflow error when the book reports more than 32767 entries; the book's
  // destructor then closes it.
  const std::int16_t count = book.isOpen() ? toInteger(book.entryCount()) : 0;
  book.close();
  return count;
}

void GetAddressBookInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                        platform::com::DATE& modifyTime) {
  OpenAddressBook book(context);
  if (!book.isOpen()) return;
  const std::int32_t count = book.entryCount();
  if (count > 0) {
    // Lets pending messages run before the library fills the list.
    platform::pumpMessages();
    const float zoneHours = GetTimeZoneBiasHours();
    book.fillEntries(count);
    AblinkEntry& entry = AddressBookEntry(context, itemIdx);
    const std::int32_t properties = ablink::GetNumProps(context.addressBookHandle, entry);
    for (std::int32_t i = 0; i < properties; ++i) {
      const std::int32_t tag = ablink::GetPropTag(context.addressBookHandle, entry, i);
      if (tag == kTagDisplayName) {
        title = platform::codepage::toUtf16(ReadEntryProperty(context, tag, itemIdx));
      } else if (tag == kTagLastModificationTime) {
        // A time the library does not give leaves the given one, as any unreadable property is passed over.
        if (const auto date = EntryDateFromText(ReadEntryProperty(context, tag, itemIdx))) modifyTime = *date;
      }
    }
    // The time is shifted by the zone's bias even when no modification time was read, so the
    // caller's given time comes back shifted too. A result outside the range of dates raises the
    // invalid-call error.
    const auto shifted = ShiftedByZone(modifyTime, zoneHours);
    if (!shifted) throw ExportError(kInvalidCall);
    modifyTime = *shifted;
  }
  book.close();
}

void ExportAddressBookItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base) {
  OpenAddressBook book(context);
  if (!book.isOpen()) return;
  const std::int32_t count = book.entryCount();
  if (count > 0) {
    platform::pumpMessages();
    book.fillEntries(count);
    const float zoneHours = GetTimeZoneBiasHours();
    const std::string card = WriteAddressBookVCard(context, itemIdx, zoneHours, kSingleEntry);
    const std::u16string file = base + u".vcf";
    deleteFileIfExists(context, file);
    WriteTextFile(file, card);
  }
  book.close();
}

void ExportAddressBook(ExportContext& context) {
  OpenAddressBook book(context);
  if (!book.isOpen()) {
    endWithNothing(context, kNoAddressBook);
    return;
  }
  const std::int32_t count = book.entryCount();
  if (count <= 0) {
    endWithNothing(context, kNoContacts);
    book.close();
    return;
  }
  context.statusText = loadString(kContactLabel);
  context.logText += loadString(kContactLabel) + kLineEnd;
  const float zoneHours = GetTimeZoneBiasHours();
  context.totalCount = toInteger(count);
  context.raiseProgress();
  // The loop runs to the number the library filled, which can be fewer than the entry count
  // already shown as the progress total.
  const std::int32_t filled = book.fillEntries(count);
  for (std::int32_t position = 1; position <= filled; ++position) {
    if (breakRequested()) break;
    platform::pumpMessages();
    exportEntry(context, position, zoneHours);
  }
  // Checked again after the loop so that an interrupted export logs only the cancel text, not the
  // count and the finish text.
  if (breakRequested()) {
    context.logText += loadString(kAddressBookExportCancel);
  } else {
    context.statusText = loadString(kAddressBookExportFinish);
    context.logText += loadString(kExportDataCount) + decimal(context.currentCount) + kLineEnd +
                       loadString(kAddressBookExportFinish);
  }
  book.close();
}

}  // namespace ostrel
