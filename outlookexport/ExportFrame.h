#pragma once
// The public operations of Ostrel2 and the frame of a whole-store export.
// Each call works on a context of its own (ExportContext.h); none raises:
// a failure comes back as its error number (itemcount: -1), and the error is
// cleared. Kinds other than 1 to 3 do nothing and give 0.
#include <cstdint>
#include <string>

#include "outlookexport/ExportContext.h"
#include "platform/com/Date.h"

namespace ostrel {

// Writes item itemIdx (from 1) of the kind as a file; filename comes back
// resolved to the base path the file was written to (without extension).
std::int32_t ExportItem2(std::int16_t itemIdx, std::int16_t exportType, std::u16string& filename);
// The title and last modification time of item itemIdx; what was set before
// an error stays set.
std::int32_t GetItem(std::int16_t itemIdx, std::int16_t exportType, std::u16string& title,
                     platform::com::DATE& modifyTime);
std::int16_t itemcount(std::int16_t exportType);

struct ExportRequest {
  std::u16string destination;  // empty: the library folder
  std::u16string exportName;   // empty: the kind's name
  std::int16_t exportType = 0;
  std::u16string logName;      // empty: no log
  std::u16string logPath;      // empty: the library folder
};
// The whole store of the kind into the destination, one file per item, with
// progress events on the sinks of `events` and a log when asked for. Each
// export works in a folder of its own inside the library folder's "tmp" and
// removes only that, and "tmp" when it is left empty; a file named "tmp"
// fails the export with 58 before any file or log is written. A second
// Export2 while one runs on the thread returns 5 at once.
std::int32_t Export2(const platform::com::SourceConnectionPoint* events, const ExportRequest& request);
// Asks the running export to stop before its next item.
void ExportBreak();

// The folder that holds the library, ending in "\".
std::u16string libraryFolder();
// Appends the text and CR LF, in the code page, to the file (made when missing).
void WriteTextFile(const std::u16string& path, const std::u16string& text);
// The same for text that is in the code page already (the address book's cards).
void WriteTextFile(const std::u16string& path, const std::string& codePageText);

}  // namespace ostrel
