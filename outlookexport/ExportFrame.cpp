#include "outlookexport/ExportFrame.h"

#include <functional>
#include <optional>
#include <string>

#include "outlookexport/AddressBookExport.h"
#include "outlookexport/ExportError.h"
#include "outlookexport/OstrelStrings.h"
#include "outlookexport/OstrelTypeLib.h"
#include "outlookexport/OutlookExport.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/LocalTime.h"
#include "platform/WinError.h"

namespace ostrel {

namespace {

constexpr char16_t kTmpFolder[] = u"tmp\\";
constexpr char16_t kWorkFolderStem[] = u"Export";
// How often "tmp" may vanish under a starting export before it gives up:
// each time another export ended and took it away, so this many would have to
// end while this one starts.
constexpr int kTmpRetries = 100;

// The kind's name: file prefix and default export name; empty for an unknown kind.
std::u16string kindName(std::int16_t exportType) {
  switch (exportType) {
    case kOutlookContacts: return u"OutlookvCard";
    case kOutlookCalendar: return u"OutlookvCal";
    case kExpressAddressBook: return u"ExpressvCard";
    default: return {};
  }
}

bool isKnownKind(std::int16_t exportType) { return !kindName(exportType).empty(); }

// The work of one call for each kind; an unknown kind does nothing.
struct KindWork {
  std::function<void()> outlookContacts;
  std::function<void()> outlookCalendar;
  std::function<void()> addressBook;
};

// Runs the kind's work, Outlook's kinds after opening its namespace.
void runForKind(ExportContext& context, std::int16_t exportType, const KindWork& work) {
  switch (exportType) {
    case kOutlookContacts:
      OpenMapiNamespace(context);
      work.outlookContacts();
      break;
    case kOutlookCalendar:
      OpenMapiNamespace(context);
      work.outlookCalendar();
      break;
    case kExpressAddressBook:
      work.addressBook();
      break;
    default:
      break;
  }
}

void createFolderWhenMissing(const FileSystemObject& fileSystem, const std::u16string& folder) {
  if (!fileSystem.FolderExists(folder)) fileSystem.CreateFolder(folder);
}

// "tmp" made when it is missing; another export may make it at the same
// moment, but a file of that name is no work folder's parent (58).
void makeTmpFolder(const FileSystemObject& fileSystem, const std::u16string& tmp) {
  if (fileSystem.FolderExists(tmp)) return;
  try {
    fileSystem.CreateFolder(tmp);
  } catch (const ExportError& error) {
    if (error.number() != kFileAlreadyExists || fileSystem.FileExists(tmp)) throw;
  }
}

// The export's own folder inside "tmp", numbered so that no two exports
// share one; made again when another export takes "tmp" away meanwhile.
void makeWorkFolder(ExportContext& context) {
  const FileSystemObject& fileSystem = context.fileSystem;
  const std::u16string tmp = libraryFolder() + kTmpFolder;
  int tmpVanished = 0;
  for (std::int32_t n = 1;;) {
    makeTmpFolder(fileSystem, tmp);
    const std::u16string folder = tmp + kWorkFolderStem + decimal(n);
    try {
      fileSystem.CreateFolder(folder);
      context.workFolder = folder + u"\\";
      return;
    } catch (const ExportError& error) {
      if (error.number() == kFileAlreadyExists) {
        ++n;
      } else if (error.number() != kPathNotFound || ++tmpVanished > kTmpRetries) {
        throw;
      }
    }
  }
}

// RemoveWorkFolder, errors ignored; "tmp" goes too when no other export
// works in it any more, so the last one to end takes it away.
void removeWorkFolder(const ExportContext& context) noexcept {
  if (context.workFolder.empty()) return;
  ignoringErrors([&] {
    std::u16string folder = context.workFolder;
    folder.pop_back();
    context.fileSystem.DeleteFolder(folder);
    context.fileSystem.RemoveEmptyFolder(libraryFolder() + kTmpFolder);
  });
}

void writeLog(ExportContext& context) {
  if (!context.logEnabled || context.logTried) return;
  context.logTried = true;
  WriteTextFile(context.logFolder + context.logFileName, context.logText);
  context.logWritten = true;
}

// "[" text 2571, the date and time, "]" and CR LF; appended piece by piece
// (GCC 12 warns falsely of an overlap when a literal leads the sum).
std::u16string startingTimeLine() {
  const platform::SystemTime now = platform::localTime();
  std::u16string line(u"[");
  line += loadString(kExportStartingTime);
  line += platform::codepage::utf8ToUtf16(platform::shortDateText(now) + " " + platform::longTimeText(now));
  line += u"]\r\n";
  return line;
}

// Steps 1 to 8 of Export2.
void runExport(ExportContext& context, const ExportRequest& request) {
  const FileSystemObject& fileSystem = context.fileSystem;
  context.exportDestination = withBackslash(request.destination.empty() ? libraryFolder() : request.destination);
  createFolderWhenMissing(fileSystem, context.exportDestination);
  makeWorkFolder(context);
  if (!request.logName.empty()) {
    context.logEnabled = true;
    context.logFileName = request.logName;
    context.logFolder = withBackslash(request.logPath.empty() ? libraryFolder() : request.logPath);
    createFolderWhenMissing(fileSystem, context.logFolder);
  }
  setBreakRequested(false);
  context.logText = startingTimeLine();
  context.exportName = request.exportName.empty() ? kindName(request.exportType) : request.exportName;
  runForKind(context, request.exportType,
             {[&] { ExportOutlookContacts(context); }, [&] { ExportOutlookCalendar(context); },
              [&] { ExportAddressBook(context); }});
  writeLog(context);
}

// The base path an item of the kind is written to, from the caller's filename:
// empty, the library folder & the kind's name & itemIdx; a bare name that is
// no folder, the library folder & the name; a folder (or a path ending in
// "\"), that folder & the kind's name & itemIdx; else the name as it is.
std::u16string PrepareItemExport(ExportContext& context, std::int16_t itemIdx, std::int16_t exportType,
                                 const std::u16string& filename) {
  const FileSystemObject& fileSystem = context.fileSystem;
  const std::u16string itemName = isKnownKind(exportType) ? kindName(exportType) + decimal(itemIdx) : u"";
  if (filename.empty()) return isKnownKind(exportType) ? withBackslash(libraryFolder()) + itemName : u"";
  const bool isFolder = fileSystem.FolderExists(filename);
  if (fileSystem.GetParentFolderName(filename).empty() && !isFolder) return withBackslash(libraryFolder()) + filename;
  if (isFolder || filename.back() == u'\\') return withBackslash(filename) + itemName;
  return filename;
}

}  // namespace

std::u16string libraryFolder() { return platform::codepage::toUtf16(platform::programFolder()); }

void WriteTextFile(const std::u16string& path, const std::u16string& text) {
  WriteTextFile(path, platform::codepage::fromUtf16(text));
}

void WriteTextFile(const std::u16string& path, const std::string& codePageText) {
  const std::string bytes = codePageText + "\r\n";
  platform::File file = platform::File::open(platform::codepage::fromUtf16(path), platform::kAccessWrite,
                                             platform::kShareRead, platform::Disposition::OpenAlways);
  const auto end = file.isOpen() ? file.size() : std::nullopt;
  if (!end || !file.seek(*end)) {
    throw ExportError(platform::lastError() == platform::kErrorPathNotFound ? kPathNotFound : kPermissionDenied);
  }
  const auto written = file.write(bytes.data(), bytes.size());
  if (!written || *written != bytes.size()) throw ExportError(kPermissionDenied);
}

std::int32_t ExportItem2(std::int16_t itemIdx, std::int16_t exportType, std::u16string& filename) {
  ExportContext context;
  try {
    filename = PrepareItemExport(context, itemIdx, exportType, filename);
    runForKind(context, exportType,
               {[&] { ExportContactItem(context, itemIdx, filename); },
                [&] { ExportCalendarItem(context, itemIdx, filename); },
                [&] { ExportAddressBookItem(context, itemIdx, filename); }});
    return 0;
  } catch (...) {
    return currentError().number();
  }
}

std::int32_t GetItem(std::int16_t itemIdx, std::int16_t exportType, std::u16string& title,
                     platform::com::DATE& modifyTime) {
  ExportContext context;
  try {
    runForKind(context, exportType,
               {[&] { GetContactInfo(context, itemIdx, title, modifyTime); },
                [&] { GetCalendarInfo(context, itemIdx, title, modifyTime); },
                [&] { GetAddressBookInfo(context, itemIdx, title, modifyTime); }});
    return 0;
  } catch (...) {
    return currentError().number();
  }
}

std::int16_t itemcount(std::int16_t exportType) {
  ExportContext context;
  std::int16_t count = 0;
  try {
    runForKind(context, exportType,
               {[&] { count = CountContacts(context); }, [&] { count = CountCalendarItems(context); },
                [&] { count = CountAddressBookEntries(context); }});
    return count;
  } catch (...) {
    return -1;
  }
}

std::int32_t Export2(const platform::com::SourceConnectionPoint* events, const ExportRequest& request) {
  if (exportRunning()) return kInvalidCall;
  const RunningExport running;
  ExportContext context(events);
  std::optional<ExportError> failure;
  try {
    runExport(context, request);
  } catch (...) {
    failure = currentError();
    // The log as far as it got, unless writing it is what failed.
    ignoringErrors([&] { writeLog(context); });
  }
  ignoringErrors([&] {
    context.raiseProgress();
    context.raiseDone(failure ? failure->description() : std::u16string());
  });
  removeWorkFolder(context);
  return failure ? failure->number() : 0;
}

void ExportBreak() { setBreakRequested(true); }

}  // namespace ostrel
