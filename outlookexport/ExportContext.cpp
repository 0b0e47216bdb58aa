/*
 * Keeps the per-thread break and running flags, and raises the component's two events from a
 * call's context. Counters and texts are passed by reference, so the sinks' changes flow back into
 * the context.
 */
#include "outlookexport/ExportContext.h"

#include <vector>

#include "outlookexport/OstrelStrings.h"
#include "outlookexport/OstrelTypeLib.h"

namespace ostrel {

namespace {

// One pair of flags per thread; RunningExport sets the running flag for as long as it lives.
thread_local bool tBreakRequested = false;
thread_local bool tExportRunning = false;

using platform::com::BSTR;
using platform::com::Variant;

// Raises the event with by-reference String arguments made from the texts,
// which take back what the sinks left in them.
void raiseWithTexts(const platform::com::SourceConnectionPoint& events, platform::com::DISPID event,
                    std::vector<Variant> leading, std::vector<std::u16string*> texts) {
  // Each text is copied into a BSTR that an event argument points at. After the raise, each BSTR's
  // current text is copied back into its string and the BSTR is freed.
  std::vector<BSTR> held;
  for (const std::u16string* text : texts) held.push_back(platform::com::sysAllocString(*text));
  std::vector<Variant> arguments = std::move(leading);
  // The text arguments follow the leading ones, in the order given.
  for (BSTR& text : held) arguments.push_back(Variant::reference(platform::com::VT_BSTR, &text));
  events.raise(event, arguments);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    *texts[i] = platform::com::bstrView(held[i]);
    platform::com::sysFreeString(held[i]);
  }
}

}  // namespace

bool breakRequested() { return tBreakRequested; }
void setBreakRequested(bool requested) { tBreakRequested = requested; }
bool exportRunning() { return tExportRunning; }

RunningExport::RunningExport() { tExportRunning = true; }
RunningExport::~RunningExport() { tExportRunning = false; }

void ExportContext::raiseProgress() {
  // Without a connection point no event is raised, and the counters and status text stay as they
  // are.
  if (events == nullptr) return;
  raiseWithTexts(*events, kDispidExportProgress,
                 {Variant::reference(platform::com::VT_I2, &totalCount),
                  Variant::reference(platform::com::VT_I2, &currentCount)},
                 {&statusText});
}

void ExportContext::raiseDone(const std::u16string& result) {
  if (events == nullptr) return;
  std::u16string resultText = result;
  // The log file's path is passed only when this export wrote its log; otherwise an empty text is
  // passed.
  std::u16string logFile = logWritten ? logFolder + logFileName : std::u16string();
  raiseWithTexts(*events, kDispidExportDone, {}, {&resultText, &logFile});
}

void ExportContext::logItem(const std::u16string& name) {
  logText += decimal(currentCount) + u'\x01' + name + u"\r\n";
}

}  // namespace ostrel
