/*
 * Drives Outlook through late-bound IDispatch calls by member name. OpenMapiNamespace must run
 * first; it stores the application and its MAPI namespace in the ExportContext, and every other
 * entry point reaches items through one of the namespace's default folders. The single-item
 * functions count, read or SaveAs one item by its 1-based index. The whole-store loops save each
 * qualifying item to a numbered file in the work folder, copy that file into the destination and
 * delete it, then update the context's counters, raise progress and append lines to its log. The
 * loops stop at a break request, and a failed copy makes that request itself.
 */
#include "outlookexport/OutlookExport.h"

#include <functional>
#include <string_view>
#include <vector>

#include "outlookexport/ExportError.h"
#include "outlookexport/OstrelStrings.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/com/Creation.h"
#include "platform/com/LateBound.h"

namespace ostrel {

namespace {

using platform::com::ComPtr;
using platform::com::IDispatch;
using platform::com::Variant;

// Outlook's constants.
constexpr std::int32_t kFolderCalendar = 9;
constexpr std::int32_t kFolderContacts = 10;
constexpr std::int32_t kClassContact = 40;
constexpr std::int32_t kSaveAsVCard = 6;
constexpr std::int32_t kSaveAsVCalendar = 7;
constexpr std::int32_t kAppointmentItem = 1;
constexpr std::int32_t kNotRecurring = 0;

constexpr std::u16string_view kContactMessageClass = u"IPM.Contact";
constexpr char16_t kLineEnd[] = u"\r\n";

// Every Outlook access goes through this call, so errors raised by the late-bound invocation pass
// straight to the caller.
Variant call(IDispatch* object, std::u16string_view member, std::vector<Variant> arguments = {}) {
  return platform::com::invokeByName(object, member, std::move(arguments));
}

// Converts the returned variant to a dispatch pointer, which walks Outlook's chain of objects:
// namespace, folder, Items, item.
ComPtr<IDispatch> object(IDispatch* owner, std::u16string_view member, std::vector<Variant> arguments = {}) {
  return call(owner, member, std::move(arguments)).toDispatch();
}

// The namespace's default folder of the type; error 91 without a namespace.
ComPtr<IDispatch> defaultFolder(ExportContext& context, std::int32_t type) {
  if (!context.mapiNamespace) throw ExportError(kObjectNotSet);
  return object(context.mapiNamespace.get(), u"GetDefaultFolder", {Variant::i4(type)});
}

ComPtr<IDispatch> itemOf(ExportContext& context, std::int32_t folderType, std::int16_t itemIdx) {
  // Outlook collections are indexed from 1, so itemIdx 1 is the folder's first item; the Integer
  // index is widened to a Long for the call.
  const ComPtr<IDispatch> items = object(defaultFolder(context, folderType).get(), u"Items");
  return object(items.get(), u"Item", {Variant::i4(itemIdx)});
}

// Made before a calendar item is fetched, and dropped unused.
void makeAndDropAppointment(ExportContext& context) {
  // Needs the application object as well as the namespace, so it fails with the same error when
  // OpenMapiNamespace never succeeded.
  if (!context.outlookApp) throw ExportError(kObjectNotSet);
  call(context.outlookApp.get(), u"CreateItem", {Variant::i4(kAppointmentItem)});
}

void readInfo(const ComPtr<IDispatch>& item, std::u16string& title, platform::com::DATE& modifyTime) {
  title = call(item.get(), u"Subject").toText();
  modifyTime = call(item.get(), u"LastModificationTime").toDate();
}

// The sum is formed in 64 bits, so 32767 + 1 reaches toInteger as 32768 and is not wrapped first.
std::int16_t incremented(std::int16_t counter, int step) { return toInteger(std::int64_t{counter} + step); }

// The next file of the export: saved into the work folder, copied into the
// destination, deleted from the work folder.
void saveThroughWorkFolder(ExportContext& context, const ComPtr<IDispatch>& item, std::int32_t format,
                           std::u16string_view extension, const std::function<void()>& afterSave) {
  // The number lives in the context and is raised before use, so the first file is number 1 and
  // files from different folders never share a name. With workFolder u"W/" and exportName u"Book",
  // the third file is W/Book3.vcf.
  ++context.fileNumber;
  const std::u16string workFile =
      context.workFolder + context.exportName + decimal(context.fileNumber) + std::u16string(extension);
  call(item.get(), u"SaveAs", {Variant::text(workFile), Variant::i4(format)});
  // Runs after SaveAs and before the copy; the calendar loop logs its subject here, while the
  // contacts loop has already logged it.
  afterSave();
  CopyIntoDestination(context, workFile);
  // The work file is removed whether or not the copy succeeded.
  if (context.fileSystem.FileExists(workFile)) context.fileSystem.DeleteFile(workFile);
}

void addItemLogLine(ExportContext& context, const std::u16string& subject) {
  // Setting the status text first lets the next raiseProgress carry this item's subject.
  context.statusText = subject;
  context.logItem(subject);
}

// ScanContactFolders: subfolders first, depth first, then the folder's own
// contacts when it is a contacts folder.
void scanContactFolders(ExportContext& context, const ComPtr<IDispatch>& folder) {
  const ComPtr<IDispatch> subfolders = object(folder.get(), u"Folders");
  const std::int32_t subfolderCount = call(subfolders.get(), u"Count").toI4();
  for (std::int32_t i = 1; i <= subfolderCount; ++i) {
    // Recursion happens before the folder's own items, so the deepest subfolders are exported
    // first and the starting folder last.
    scanContactFolders(context, object(subfolders.get(), u"Item", {Variant::i4(i)}));
  }
  // A folder whose default message class is not exactly "IPM.Contact" contributes only its
  // subfolders.
  if (call(folder.get(), u"DefaultMessageClass").toText() != kContactMessageClass) return;

  const std::u16string name = call(folder.get(), u"Name").toText();
  context.statusText = name;
  const ComPtr<IDispatch> items = object(folder.get(), u"Items");
  const std::int32_t count = call(items.get(), u"Count").toI4();
  // An empty contacts folder adds no log lines and raises no progress, although statusText already
  // holds its name.
  if (count == 0) return;
  context.logText += loadString(kFolderLabel) + name + kLineEnd + loadString(kNameLabel) + kLineEnd;
  // Both counters restart for each folder, so the progress totals are per folder.
  context.totalCount = toInteger(count);
  context.currentCount = 0;
  context.raiseProgress();
  for (std::int32_t i = 1; i <= count; ++i) {
    // The break is checked before each item, so the item in progress always finishes. pumpMessages
    // keeps window messages handled during the loop.
    if (breakRequested()) break;
    platform::pumpMessages();
    const ComPtr<IDispatch> item = object(items.get(), u"Item", {Variant::i4(i)});
    if (call(item.get(), u"Class").toI4() == kClassContact) {
      context.currentCount = incremented(context.currentCount, 1);
      addItemLogLine(context, call(item.get(), u"Subject").toText());
      saveThroughWorkFolder(context, item, kSaveAsVCard, u".vcf", [] {});
    } else {
      // Items that are not contacts are removed from the total. For example, 10 items with 2
      // non-contacts end at a total of 8 and a current count of 8.
      context.totalCount = incremented(context.totalCount, -1);
    }
    context.raiseProgress();
  }
}

void closeLog(ExportContext& context, StringId cancelled, StringId finished) {
  // Reads the break flag at the end, so a break seen by a loop yields the cancel text. That text
  // also becomes the log's last line.
  context.statusText = loadString(breakRequested() ? cancelled : finished);
  context.logText += loadString(kExportDataCount) + decimal(context.currentCount) + kLineEnd + context.statusText;
}

}  // namespace

void OpenMapiNamespace(ExportContext& context) {
  // Any failure in the ProgID lookup, the creation, GetNamespace or Logon ends in the catch below.
  try {
    platform::com::CLSID clsid;
    ComPtr<IDispatch> application;
    platform::com::HRESULT hr = platform::com::clsidFromProgId("Outlook.Application", clsid);
    if (platform::com::succeeded(hr)) {
      hr = platform::com::coCreateInstance(clsid, platform::com::IID_IDispatch, application.put());
    }
    // A failed lookup or creation becomes an EOleSysError that carries the system's text for the
    // HRESULT.
    if (platform::com::failed(hr)) throw platform::EOleSysError(platform::com::errorText(hr), hr);
    ComPtr<IDispatch> mapi = object(application.get(), u"GetNamespace", {Variant::text(u"MAPI")});
    call(mapi.get(), u"Logon", {Variant::missing(), Variant::missing(), Variant::boolean(true), Variant::boolean(true)});
    // The context is filled only after Logon succeeds, so a partial failure leaves both pointers
    // unset.
    context.outlookApp = application;
    context.mapiNamespace = mapi;
  } catch (...) {
    const std::u16string text = loadString(kUnableToUseOutlook);
    // The UTF-16 text is converted to the active code page for the message box.
    platform::messageBox(platform::codepage::fromUtf16(text), kBoxCaption, platform::kMbOk);
    context.logText += text;
    // Whatever the first failure was, callers see only error 91.
    throw ExportError(kObjectNotSet);
  }
}

std::int16_t CountContacts(ExportContext& context) {
  // Counts only the default contacts folder itself; ExportOutlookContacts also walks its
  // subfolders.
  const ComPtr<IDispatch> items = object(defaultFolder(context, kFolderContacts).get(), u"Items");
  return toInteger(call(items.get(), u"Count").toI4());
}

std::int16_t CountCalendarItems(ExportContext& context) {
  makeAndDropAppointment(context);
  const ComPtr<IDispatch> items = object(defaultFolder(context, kFolderCalendar).get(), u"Items");
  return toInteger(call(items.get(), u"Count").toI4());
}

void GetContactInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                    platform::com::DATE& modifyTime) {
  readInfo(itemOf(context, kFolderContacts, itemIdx), title, modifyTime);
}

void GetCalendarInfo(ExportContext& context, std::int16_t itemIdx, std::u16string& title,
                     platform::com::DATE& modifyTime) {
  makeAndDropAppointment(context);
  readInfo(itemOf(context, kFolderCalendar, itemIdx), title, modifyTime);
}

void ExportContactItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base) {
  // Writes straight to base + ".vcf", with no work folder, no copy and no log line.
  call(itemOf(context, kFolderContacts, itemIdx).get(), u"SaveAs",
       {Variant::text(base + u".vcf"), Variant::i4(kSaveAsVCard)});
}

void ExportCalendarItem(ExportContext& context, std::int16_t itemIdx, const std::u16string& base) {
  makeAndDropAppointment(context);
  call(itemOf(context, kFolderCalendar, itemIdx).get(), u"SaveAs",
       {Variant::text(base + u".vcs"), Variant::i4(kSaveAsVCalendar)});
}

void ExportOutlookContacts(ExportContext& context) {
  scanContactFolders(context, defaultFolder(context, kFolderContacts));
  closeLog(context, kAddressBookExportCancel, kAddressBookExportFinish);
}

void ExportOutlookCalendar(ExportContext& context) {
  const ComPtr<IDispatch> folder = defaultFolder(context, kFolderCalendar);
  // Only the default calendar folder is read; its subfolders are not visited.
  const ComPtr<IDispatch> items = object(folder.get(), u"Items");
  const std::int32_t count = call(items.get(), u"Count").toI4();
  // An empty calendar returns before closeLog, so no count or finish line is logged.
  if (count == 0) return;
  const std::u16string name = call(folder.get(), u"Name").toText();
  context.statusText = name;
  context.logText += loadString(kFolderLabel) + name + kLineEnd;
  context.totalCount = toInteger(count);
  context.raiseProgress();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (breakRequested()) break;
    platform::pumpMessages();
    const ComPtr<IDispatch> appointment = object(items.get(), u"Item", {Variant::i4(i)});
    // Recurring appointments are dropped from the total, and only non-recurring ones are saved.
    if (call(appointment.get(), u"RecurrenceState").toI4() != kNotRecurring) {
      context.totalCount = incremented(context.totalCount, -1);
    } else {
      context.currentCount = incremented(context.currentCount, 1);
      saveThroughWorkFolder(context, appointment, kSaveAsVCalendar, u".vcs",
                            [&] { addItemLogLine(context, call(appointment.get(), u"Subject").toText()); });
    }
    context.raiseProgress();
  }
  closeLog(context, kCalendarsExportCancel, kCalendarsExportFinish);
}

void CopyIntoDestination(ExportContext& context, const std::u16string& workFile) {
  // A work file that does not exist is skipped silently, without an error box.
  if (!context.fileSystem.FileExists(workFile)) return;
  try {
    context.fileSystem.CopyFile(workFile, context.exportDestination);
  } catch (...) {
    // Turns the exception in flight into an ExportError, whose description the error box shows.
    const ExportError error = currentError();
    platform::messageBox(platform::codepage::fromUtf16(error.description()), kBoxCaption, platform::kMbIconError);
    // The running loop stops at its next check. The caller still deletes the work file.
    setBreakRequested(true);
  }
}

}  // namespace ostrel
