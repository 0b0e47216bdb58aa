#pragma once
// The contact and event rebuild worker: empties the first player's calendar
// and contact stores, imports every ".VCS" file of its calendar folder and
// every ".VCF" file of its contact folder again, and saves both stores, so
// that the window stays responsive meanwhile. It touches no window: it posts
// WM_PIMTHREAD_DONE once at the end, wParam 1 when it was told to stop.
// While it runs, only its terminated flag is shared with the window; the
// window uses the stores again after the end message.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"
#include "player/workers/WorkerMessages.h"
#include "platform/Thread.h"
#include "player/pim/vCalendarDBM.h"
#include "player/pim/vCardDBM.h"

// What the worker rebuilds: the stores of the first recognised player and
// the folders of their source files, as the device object holds them
// (its folder paths 11 and 10).
struct TPimRebuildTarget {
  TvCalendarDBM* events = nullptr;
  std::string calendarFolder;  // "X:\MYMUSIC\PIM\VCALENDAR\"
  TvCardDBM* contacts = nullptr;
  std::string contactFolder;  // "X:\MYMUSIC\PIM\VCARD\"
};

class TZqPimThread : public platform::Thread {
 public:
  // ReturnValue while the worker runs and once it has posted its message.
  static constexpr int kRunning = 1;
  static constexpr int kPosted = 3;

  // Made suspended: the owner resumes it. Without a player (nothing as
  // device) it rebuilds nothing, counts as failed and still posts.
  static platform::ThreadPtr<TZqPimThread> Create(platform::WindowHandle window,
                                                  std::optional<TPimRebuildTarget> device);

  TZqPimThread(platform::WindowHandle window, std::optional<TPimRebuildTarget> device);

  // True when a source file could not be read, a store could not be saved
  // or there was no player: the window tells the user the synchronisation
  // failed. Read after the end message.
  bool Failed() const { return failed_.load(); }
  // True when the store's limit left source files or events of one out:
  // the window tells the user the store is full. Read after the end message.
  bool EventsLeftOut() const { return eventsLeftOut_.load(); }
  bool ContactsLeftOut() const { return contactsLeftOut_.load(); }

 protected:
  void Execute() override;

 private:
  void RebuildEvents();
  void RebuildContacts();
  // True when the store's limit left something out.
  template <class Store>
  bool Rebuild(Store& store, const std::string& folder, std::string_view extension);
  // Runs the step; an error it raises, or a False result, marks the worker
  // failed and is not passed on.
  template <class Step>
  void Attempt(const Step& step);

  const platform::WindowHandle window_;
  const std::optional<TPimRebuildTarget> device_;
  std::atomic<bool> failed_{false};
  std::atomic<bool> eventsLeftOut_{false};
  std::atomic<bool> contactsLeftOut_{false};
};

