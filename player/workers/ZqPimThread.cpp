#include "player/workers/ZqPimThread.h"

#include <cstdint>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "player/files/ZqUtil.h"

namespace {

// FindFirstFileA's volume-label bit; the listing has no constant of its own.
constexpr std::uint32_t kAttrVolumeLabel = 0x08;
constexpr std::uint32_t kPassedOver = platform::kAttrDirectory | kAttrVolumeLabel |
                                      platform::kAttrHidden | platform::kAttrSystem;

// The plain files of the folder whose long name has the extension, ignoring
// case, in the listing's order. The long name decides, not the short one:
// "x.vcsx" is listed as X~1.VCS but is no calendar file.
std::vector<std::string> SourceFiles(const std::string& folder, std::string_view extension) {
  std::vector<std::string> names;
  for (const platform::DirEntry& entry : platform::listDirectory(folder + "*")) {
    if ((entry.attributes & kPassedOver) != 0) continue;
    if (platform::text::equalCaseFolded(ExtensionOf(entry.longName), extension)) {
      names.push_back(entry.longName);
    }
  }
  return names;
}

}  // namespace

platform::ThreadPtr<TZqPimThread> TZqPimThread::Create(platform::WindowHandle window,
                                                       std::optional<TPimRebuildTarget> device) {
  return platform::CreateThread<TZqPimThread>(true, window, std::move(device));
}

TZqPimThread::TZqPimThread(platform::WindowHandle window, std::optional<TPimRebuildTarget> device)
    : window_(window), device_(std::move(device)) {}

void TZqPimThread::Execute() {
  SetReturnValue(kRunning);
  if (!device_) failed_.store(true);
  if (device_ && !Terminated()) RebuildEvents();
  if (device_ && !Terminated()) RebuildContacts();
  platform::postMessage(window_, WM_PIMTHREAD_DONE, Terminated() ? 1 : 0, 0);
  SetReturnValue(kPosted);
}

void TZqPimThread::RebuildEvents() {
  eventsLeftOut_.store(Rebuild(*device_->events, device_->calendarFolder, ".VCS"));
}

void TZqPimThread::RebuildContacts() {
  contactsLeftOut_.store(Rebuild(*device_->contacts, device_->contactFolder, ".VCF"));
}

// Emptied, refilled file by file and saved, also when nothing was found or
// the worker was told to stop: the store then holds the files taken so far.
template <class Store>
bool TZqPimThread::Rebuild(Store& store, const std::string& folder, std::string_view extension) {
  store.ClearItems();
  std::vector<std::string> files;
  Attempt([&] {
    files = SourceFiles(folder, extension);
    return true;
  });
  bool leftOut = false;
  for (std::size_t i = 0; i < files.size() && !leftOut; ++i) {
    if (i > 0 && Terminated()) break;
    Attempt([&] {
      leftOut = !store.ImportFile(folder + files[i]);
      return true;
    });
  }
  Attempt([&] { return store.Save(); });
  return leftOut;
}

template <class Step>
void TZqPimThread::Attempt(const Step& step) {
  bool done = false;
  try {
    done = step();
  } catch (...) {
    // Whatever went wrong, the worker goes on and its end message goes out.
    done = false;
  }
  if (!done) failed_.store(true);
}
