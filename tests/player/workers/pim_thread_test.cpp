// The contact and event rebuild worker on a simulated player, with a
// capturing window: which files it takes, limits, failures, cancellation,
// and exactly one end message every time.
#include "player/workers/ZqPimThread.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;

// Paths as the player sees them on drive F: the stores load and save under kDb, and the worker
// reads .vcs and .vcf files from the other two. The trailing backslash lets a file name be
// appended directly.
constexpr const char* kDb = "F:\\MYMUSIC\\DB\\";
constexpr const char* kEvents = "F:\\MYMUSIC\\PIM\\VCALENDAR\\";
constexpr const char* kCards = "F:\\MYMUSIC\\PIM\\VCARD\\";

// One VEVENT per summary, with CRLF line ends and fixed times. The summaries go in verbatim, so
// tests pass plain text.
std::string Calendar(const std::vector<std::string>& summaries) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  for (const std::string& s : summaries) {
    text += "BEGIN:VEVENT\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:" + s +
            "\r\nDTSTART:20240301T100000\r\nDTEND:20240301T110000\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// Opens the pipe for writing once a reader has it open (or waits in its open
// for a writer): from then on that reader waits in its read until the pipe
// is written and closed. -1 when no reader came within half a minute.
int OpenOnceRead(const std::string& pipe) {
  // 30000 tries of 1 ms is about half a minute. A nonblocking write-open of a FIFO fails while no
  // reader has it open, so success means the worker has opened the pipe.
  for (int tries = 0; tries < 30000; ++tries) {
    const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// A minimal vCard that carries only a formatted name.
std::string Card(const std::string& name) { return "BEGIN:VCARD\r\nFN:" + name + "\r\nEND:VCARD\r\n"; }

// What one run of the worker left: its end messages and its state.
struct Outcome {
  std::vector<platform::Message> messages;
  int returnValue = 0;
  bool failed = false;
  bool eventsLeftOut = false;
  bool contactsLeftOut = false;

  // Exactly one end message, with the cancel flag as given.
  bool EndedOnceWith(std::uintptr_t wParam) const {
    // Also requires the thread's return value to be kPosted and lParam to be 0, so "one message"
    // also pins what the worker reports.
    return messages.size() == 1 && messages[0].msg == WM_PIMTHREAD_DONE &&
           messages[0].wParam == wParam && messages[0].lParam == 0 &&
           returnValue == TZqPimThread::kPosted;
  }
};

class PimThread : public ::testing::Test {
 protected:
  PimThread() {
    machine_.addPlayer('F');
    // Both PIM folders exist by default because the tests write into them; one test removes them
    // to cover missing folders.
    fs::create_directories(host("MYMUSIC/PIM/VCALENDAR"));
    fs::create_directories(host("MYMUSIC/PIM/VCARD"));
  }

  std::string host(const std::string& relative) const {
    return machine_.hostRoot('F') + "/" + relative;
  }
  void writeEvents(const std::string& name, const std::string& text) const {
    sim::WriteHostFile(host("MYMUSIC/PIM/VCALENDAR/" + name), text);
  }
  void writeCard(const std::string& name, const std::string& text) const {
    sim::WriteHostFile(host("MYMUSIC/PIM/VCARD/" + name), text);
  }
  // The worker fills these fixture-owned stores, so after a run the tests read events_ and
  // contacts_ directly.
  TPimRebuildTarget target() { return {&events_, kEvents, &contacts_, kCards}; }

  // Starts the worker (after the preparation, when given), waits for its end
  // message and frees it; then takes whatever else came.
  template <class Prepare>
  Outcome run(std::optional<TPimRebuildTarget> device, const Prepare& prepare) {
    // The capture window exists before the worker does, so no message can be posted before it is
    // there to receive it.
    sim::MessageCapture window;
    auto worker = TZqPimThread::Create(window.handle(), std::move(device));
    // The preparation decides when the worker starts and whether Terminate comes first; each
    // caller here calls Resume in it.
    prepare(*worker);
    Outcome result;
    result.messages = window.until(
        [](const platform::Message& m) { return m.msg == WM_PIMTHREAD_DONE; });
    // The flags are read after WaitFor, so they hold the worker's final state.
    result.returnValue = worker->WaitFor();
    result.failed = worker->Failed();
    result.eventsLeftOut = worker->EventsLeftOut();
    result.contactsLeftOut = worker->ContactsLeftOut();
    // The worker is freed before the drain, so a message posted while it is torn down is caught
    // and makes EndedOnceWith fail.
    worker.reset();
    for (const platform::Message& m : window.drain()) result.messages.push_back(m);
    return result;
  }
  Outcome run() {
    return run(target(), [](TZqPimThread& worker) { worker.Resume(); });
  }

  static std::vector<std::string> Summaries(const TvCalendarDBM& store) {
    std::vector<std::string> summaries;
    for (int i = 0; i < store.GetCount(); ++i) summaries.push_back(store.GetSummary(i));
    return summaries;
  }
  static std::vector<std::string> Names(const TvCardDBM& store) {
    std::vector<std::string> names;
    for (int i = 0; i < store.GetCount(); ++i) names.push_back(store.GetName(i));
    return names;
  }
  // Both stores as a fresh load from the player's files gives them.
  std::pair<std::vector<std::string>, std::vector<std::string>> saved() const {
    // Fresh stores loaded from the player's files show what was actually saved, to compare with
    // what the worker left in memory.
    TvCalendarDBM events(kDb, "F:\\");
    TvCardDBM contacts(kDb, "F:\\");
    events.Load();
    contacts.Load();
    return {Summaries(events), Names(contacts)};
  }
  // One old record in each store lets a test tell a rebuilt store, where the old record is gone,
  // from one left alone, where it stays.
  void seedStores() {
    std::istringstream event(Calendar({"Old event"}));
    events_.ImportStream(event, "old.vcs");
    std::istringstream card(Card("Old contact"));
    contacts_.ImportStream(card, "OLD");
  }

  sim::Machine machine_;
  TvCalendarDBM events_{kDb, "F:\\"};
  TvCardDBM contacts_{kDb, "F:\\"};
};

TEST_F(PimThread, RebuildsBothStoresFromTheFilesOfTheirFolders) {
  writeEvents("a.vcs", Calendar({"beta", "Alpha"}));
  writeEvents("B.VCS", Calendar({"Gamma"}));
  writeEvents("hidden.vcs", Calendar({"Hidden"}));
  writeEvents("notes.txt", Calendar({"Text"}));
  writeEvents("x.vcsx", Calendar({"Longer extension"}));
  // A folder named like an event file, with a file inside it; neither becomes an event.
  fs::create_directories(host("MYMUSIC/PIM/VCALENDAR/folder.vcs"));
  writeEvents("folder.vcs/inside.vcs", Calendar({"Inside"}));
  ASSERT_TRUE(platform::setFileAttributes(std::string(kEvents) + "hidden.vcs", platform::kAttrHidden));
  // A read-only file is still taken, as Gamma in the expected summaries shows.
  ASSERT_TRUE(platform::setFileAttributes(std::string(kEvents) + "B.VCS", platform::kAttrReadOnly | 64));
  writeCard("ann.vcf", Card("Ann"));
  writeCard("BOB.VCF", Card("Bob"));
  writeCard("plain.vcf", "no card\r\n");
  writeCard("sys.vcf", Card("System"));
  // Expected: hidden and system files, other extensions, x.vcsx and folders are skipped, and
  // plain.vcf adds no contact. B.VCS and BOB.VCF show that the extension matches in any case.
  ASSERT_TRUE(platform::setFileAttributes(std::string(kCards) + "sys.vcf", platform::kAttrSystem));
  seedStores();

  const Outcome result = run();
  EXPECT_TRUE(result.EndedOnceWith(0));
  EXPECT_FALSE(result.failed);
  // Old event and Old contact are gone, so the rebuild replaces the seeded records rather than
  // adding to them.
  EXPECT_EQ(Summaries(events_), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(Names(contacts_), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(saved(), std::make_pair(Summaries(events_), Names(contacts_)));
}

TEST_F(PimThread, EmptyFoldersLeaveEmptyStoresWritten) {
  // With both folders gone the rebuild does not fail; both stores are emptied and still written,
  // at the file sizes an empty store gives.
  fs::remove_all(host("MYMUSIC/PIM"));
  seedStores();
  const Outcome result = run();
  EXPECT_TRUE(result.EndedOnceWith(0));
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(events_.GetCount() + contacts_.GetCount(), 0);
  for (const char* file : {"CALENDAR.PGI", "CALENDAR.PKG", "VCARD.PGI", "VCARD.PKG"}) {
    EXPECT_EQ(platform::fileSize(kDb + std::string(file)), 512u) << file;
  }
  EXPECT_EQ(platform::fileSize(kDb + std::string("CALENDAR.FNI")), 12u);
}

TEST_F(PimThread, TheSearchStopsAtTheStoresLimit) {
  // The cards are written out of name order, d a c b; with room for 2 the store keeps a and b, so
  // files are taken in name order.
  for (const char* name : {"d", "a", "c", "b"}) writeCard(std::string(name) + ".vcf", Card(name));
  writeEvents("two.vcs", Calendar({"1", "2"}));
  writeEvents("three.vcs", Calendar({"3", "4", "5"}));
  contacts_.SetMaxCount(2);
  // Five events in two files exceed the limit of 4, so one is left out and the flag is set.
  events_.SetMaxCount(4);
  const Outcome result = run();
  EXPECT_TRUE(result.EndedOnceWith(0));
  EXPECT_EQ(Names(contacts_), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Summaries(events_), (std::vector<std::string>{"1", "3", "4", "5"}));
  // Both stores left something out: files, and an event within a file.
  EXPECT_TRUE(result.contactsLeftOut);
  EXPECT_TRUE(result.eventsLeftOut);

  // Stores that take every file to the last leave nothing out.
  contacts_.SetMaxCount(4);
  events_.SetMaxCount(5);
  const Outcome exact = run();
  EXPECT_EQ(Names(contacts_), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(events_.GetCount(), 5);
  EXPECT_FALSE(exact.contactsLeftOut);
  EXPECT_FALSE(exact.eventsLeftOut);
}

TEST_F(PimThread, AFileThatCannotBeReadIsSkippedAndMarksTheRunFailed) {
  writeCard("ann.vcf", Card("Ann"));
  writeCard("bob.vcf", Card("Bob"));
  // An exclusive open held for the whole run makes the worker's read of ann.vcf fail. The run goes
  // on, Bob is taken and saved, and the failed flag is set.
  const platform::File holder =
      platform::File::open(std::string(kCards) + "ann.vcf", platform::kAccessReadWrite,
                           platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(holder.isOpen());
  const Outcome result = run();
  EXPECT_TRUE(result.EndedOnceWith(0));
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(Names(contacts_), std::vector<std::string>{"Bob"});
  EXPECT_EQ(saved().second, std::vector<std::string>{"Bob"});
}

TEST_F(PimThread, AFullDiskFailsTheSavesAndTheMessageStillComesOnce) {
  writeEvents("a.vcs", Calendar({"1", "2", "3", "4"}));
  writeCard("ann.vcf", Card("Ann"));
  // The worker runs under the helper's file size limit, so the saves cannot complete; the result
  // comes back as a string and is checked outside the helper.
  const std::string outcome = sim::RunWithFileSizeLimit(600, [this] {
    const Outcome result = run();
    return std::string(result.EndedOnceWith(0) ? "one end message" : "messages wrong") +
           (result.failed ? ", failed" : ", not failed");
  });
  EXPECT_EQ(outcome, "one end message, failed");
}

TEST_F(PimThread, CancelledWhileEventsAreRebuiltKeepsTheFilesTakenAndSkipsTheContacts) {
  writeEvents("a.vcs", Calendar({"A"}));
  const std::string pipe = host("MYMUSIC/PIM/VCALENDAR/b.vcs");
  // b.vcs is a named pipe: the worker's read of it waits until the test writes and closes it,
  // which pins the stop between the second file and the third.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  writeEvents("c.vcs", Calendar({"C"}));
  writeCard("ann.vcf", Card("Ann"));
  seedStores();

  // The worker reads b.vcs while the test writes it: the stop request comes
  // while the second file is being imported, before the third is looked at.
  const Outcome result = run(target(), [&](TZqPimThread& worker) {
    worker.Resume();
    const int writer = OpenOnceRead(pipe);
    ASSERT_GE(writer, 0) << "the worker never opened b.vcs";
    // Terminate is called while the worker waits inside b.vcs. Writing and closing then lets that
    // import finish: A and B are kept and saved, c.vcs is never taken, and the contacts are not
    // rebuilt or written.
    worker.Terminate();
    const std::string text = Calendar({"B"});
    EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(writer);
  });
  EXPECT_TRUE(result.EndedOnceWith(1));
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(Summaries(events_), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(saved().first, Summaries(events_));
  EXPECT_EQ(Names(contacts_), std::vector<std::string>{"Old contact"});
  EXPECT_FALSE(platform::fileExists(std::string(kDb) + "VCARD.PKG"));
}

TEST_F(PimThread, StoppedBeforeItRunsTouchesNothing) {
  writeEvents("a.vcs", Calendar({"A"}));
  seedStores();
  // A stop requested before the worker runs leaves the stores and files as they were, but the end
  // message still comes, with wParam 1.
  const Outcome result = run(target(), [](TZqPimThread& worker) {
    worker.Terminate();
    worker.Resume();
  });
  EXPECT_TRUE(result.EndedOnceWith(1));
  EXPECT_EQ(Summaries(events_), std::vector<std::string>{"Old event"});
  EXPECT_FALSE(platform::fileExists(std::string(kDb) + "CALENDAR.PKG"));
}

TEST_F(PimThread, WithoutAPlayerItRebuildsNothingAndStillPosts) {
  // Without a target nothing is rebuilt; the run counts as failed and still posts its one end
  // message, with wParam 0.
  const Outcome result = run(std::nullopt, [](TZqPimThread& worker) { worker.Resume(); });
  EXPECT_TRUE(result.EndedOnceWith(0));
  EXPECT_TRUE(result.failed);
}

}  // namespace
