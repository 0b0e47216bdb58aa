#pragma once
// Export kinds 1 (Outlook's default contacts folder, vCard files) and 2 (its
// default calendar folder, vCalendar files) through Outlook's object model,
// called late bound. Outlook writes the files itself (SaveAs); this part
// chooses the items, names and folders. Errors raise ExportError.
#include <cstdint>
#include <string>

#include "outlookexport/ExportContext.h"
#include "platform/com/Date.h"

namespace ostrel {

// A new Outlook application object and its "MAPI" namespace, logged on
// without profile name or password (the profile dialog allowed, a new
// session), kept in the context. When Outlook cannot be used: a box with
// text 2567, the text added to the log, error 91.
void OpenMapiNamespace(ExportContext& context);

// Items of the default folder, narrowed to an Integer (error 6 above 32767).
std::int16_t CountContacts(ExportContext& context);
std::int16_t CountCalendarItems(ExportContext& context);

// The Subject and LastModificationTime of item itemIdx (from 1), whatever its class.
void GetContactInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                    platform::com::DATE& modifyTime);
void GetCalendarInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                     platform::com::DATE& modifyTime);

// Saves item itemIdx as base & ".vcf" (vCard) or base & ".vcs" (vCalendar).
void ExportContactItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base);
void ExportCalendarItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base);

// The whole-store loops of Export2: each item saved into the work folder,
// copied into the destination and deleted there, with progress events and
// log lines; stopped by BreakRequested before an item.
void ExportOutlookContacts(ExportContext& context);
void ExportOutlookCalendar(ExportContext& context);

// Copies a work file, when it exists, into the destination (over a file of
// the same name). A failure shows its text in an error box and asks the
// running loop to stop; it raises nothing.
void CopyIntoDestination(ExportContext& context, const std::u16string& workFile);

}  // namespace ostrel
