#pragma once
// The state of one call of the component's public methods: what the
// component kept in module variables, one set per call, so that a call made
// while an export lets messages run (from an event handler or a window
// message) never resets the running export's objects, counters and texts.
// Two flags outlive a call, one pair per thread: BreakRequested, which
// ExportBreak sets for the running export's loop, and whether an Export2
// runs. They are plain thread_locals (trivially destructible), so they never
// keep the library from unloading.
#include <cstdint>
#include <string>
#include <vector>

#include "outlookexport/FileSystemObject.h"
#include "outlookexport/standin/ablink/Ablink.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"

namespace ostrel {

bool breakRequested();
void setBreakRequested(bool requested);
bool exportRunning();

// Marks the thread's Export2 as running while it lives.
class RunningExport {
 public:
  RunningExport();
  ~RunningExport();
  RunningExport(const RunningExport&) = delete;
  RunningExport& operator=(const RunningExport&) = delete;
};

struct ExportContext {
  // The events go to the sinks of that connection point; none for the calls that raise no events.
  explicit ExportContext(const platform::com::SourceConnectionPoint* events = nullptr) : events(events) {}

  // RaiseExportEvent: kind 0, ExportProgress (TotalCount, CurrentCount,
  // StatusText), by reference, so a sink's changes are kept; kind 1,
  // ExportDone (result, the log file when this export wrote one).
  void raiseProgress();
  void raiseDone(const std::u16string& result);
  // The log gains an exported item's line: "<CurrentCount>", "\x01", the
  // item's name, CR LF.
  void logItem(const std::u16string& name);

  const platform::com::SourceConnectionPoint* events;
  FileSystemObject fileSystem;
  platform::com::ComPtr<platform::com::IDispatch> outlookApp;
  platform::com::ComPtr<platform::com::IDispatch> mapiNamespace;
  // The address book (kind 3) while a call has it open: the library's
  // handle, the entry list as it was sized, and how many records the
  // library filled (from the first on). Entry n of the book is element n - 1.
  std::int32_t addressBookHandle = 0;
  std::vector<AblinkEntry> addressBookEntries;
  std::int32_t addressBookFilled = 0;

  std::u16string exportDestination;  // ends in "\"
  std::u16string workFolder;         // this export's own folder in "tmp", ends in "\"
  std::u16string exportName;
  bool logEnabled = false;
  std::u16string logFileName;
  std::u16string logFolder;  // ends in "\"
  bool logTried = false;
  bool logWritten = false;
  std::u16string logText;
  std::u16string statusText;
  std::int16_t currentCount = 0;
  std::int16_t totalCount = 0;
  // The running number of the files of a whole-store export, so that no
  // later folder's file replaces an earlier one's.
  std::int32_t fileNumber = 0;
};

}  // namespace ostrel
