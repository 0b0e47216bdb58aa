// Export kind 3 through the address-book library stand-in: counting,
// titles and times of single entries in several zones, entry numbers
// outside the book, a library that is missing or lacks a function, and the
// whole-book export with its files, events and log. After every call the
// book is closed again.
#include <regex>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/com/Date.h"
#include "tests/outlookexport/AddressBookFixture.h"

namespace ostreltest {
namespace {

using AddressBook = AddressBookFixture;

// Three entries; the second has no modification time.
const std::vector<Entry> kThree = {
    {{kDisplayName, "Ann Lee"}, {kSurname, "Lee"}, {kModified, "2003-10-02 15:20:03"}},
    {{kDisplayName, "Bob Roe"}},
    {{kDisplayName, "Cy Doe"}, {kModified, "2004-02-29 00:10:00"}},
};

platform::com::DATE DateOf(int year, int month, int day, int hour, int minute, int second) {
  return platform::com::dateFromSystemTime({year, month, 0, day, hour, minute, second, 0}).value();
}

// A date as "yyyy-mm-dd hh:mm:ss", to the second.
std::string TextOf(platform::com::DATE date) {
  // Comparing text to the second rather than DATE doubles ignores any fraction left by the minute
  // shift; a DATE that does not convert prints as "<no date>" and fails visibly.
  const auto time = platform::com::systemTimeFromDate(date);
  if (!time) return "<no date>";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time->year, time->month, time->day, time->hour,
                time->minute, time->second);
  return text;
}

TEST_F(AddressBook, ItemcountCountsTheEntriesTheLibraryNames) {
  struct Row {
    const char* what;
    std::function<void()> arrange;
    std::int16_t count;
  };
  // The book's file; the "no book file" row deletes it, so the rows depend on their order and "no
  // book named" must run before any book is set.
  const std::string book = machine.dir() + "/addressbook.ini";
  // A book that fails to open, is missing or is empty counts 0; 32767 is the largest count the
  // 16-bit result holds, so 40000 gives -1.
  const Row rows[] = {
      {"no book named", [] {}, 0},
      {"three entries", [&] { machine.setAddressBook(Book(kThree)); }, 3},
      {"a book that does not open", [&] { machine.setAddressBook(Book(kThree, "open=fail\n")); }, 0},
      {"no book file", [&] { std::filesystem::remove(book); }, 0},
      {"empty", [&] { machine.setAddressBook(Book({})); }, 0},
      {"32767 entries", [&] { machine.setAddressBook(Book(kThree, "entries_override=32767\n")); }, 32767},
      {"40000 entries", [&] { machine.setAddressBook(Book(kThree, "entries_override=40000\n")); }, -1},
  };
  for (const Row& row : rows) {
    row.arrange();
    // itemcount opens and closes the book within the call, so none stays open.
    EXPECT_EQ(itemcount(3), row.count) << row.what;
    EXPECT_EQ(openBooks(), 0) << row.what;
  }
}

TEST_F(AddressBook, AMissingLibraryOrFunctionFailsEveryCall) {
  machine.setAddressBook(Book(kThree));
  connect();
  const std::string beside = ablinkPath;
  // One failure checked on all four calls: itemcount gives -1, GetItem and ExportItem2 the error
  // with title and time untouched, Export2 the error plus its text in the ExportDone event, and no
  // file is written.
  const auto expectFailures = [&](std::int32_t error, const std::u16string& text) {
    EXPECT_EQ(itemcount(3), -1);
    std::u16string title = u"kept";
    DATE modified = 1.5;
    EXPECT_EQ(getItem(1, 3, title, modified), error);
    EXPECT_EQ(title, u"kept");
    EXPECT_EQ(modified, 1.5);
    std::u16string filename = U16(windows(folder("out"))) + u"\\one";
    EXPECT_EQ(exportItem(1, 3, filename), error);
    EXPECT_EQ(exportAll(3, U16(windows(folder("out")))), error);
    EXPECT_EQ(sink->results.back(), text);
    EXPECT_TRUE(FilesIn(folder("out")).empty());
  };

  // Not beside the component: looked for again at every call.
  std::filesystem::rename(beside, beside + ".away");
  // The message names ablink.dll, the Windows name, though the host file is libablink.so.
  expectFailures(ostrel::kFileNotFound, u"File not found: ablink.dll");
  std::filesystem::rename(beside + ".away", beside);
  // Back in place, the library is found at the next call without reloading the component.
  EXPECT_EQ(itemcount(3), 3);

  // A library without AblinkGetNumEntries.
  disconnect();
  // reload unloads the library loaded above, so the copy put beside the component next is the one
  // that loads.
  reload();
  connect();
  // A build of the library without that function, copied over the one beside the component under
  // the same name.
  machine.addBesideComServers(LUMIVOX_ABLINK_WITHOUT_GET_NUM_ENTRIES, "libablink.so");
  expectFailures(ostrel::kDllEntryNotFound, u"Specified DLL function not found");
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressBook, GetItemGivesTheNameAndTheTimeInUtc) {
  machine.setAddressBook(Book(kThree));
  struct Zone {
    const char* tz;
    int minutes;  // from local time to UTC
  };
  // The value passed in for the time: kept for entries out of range, shifted like a real time for
  // an entry without one.
  const platform::com::DATE given = DateOf(2001, 4, 18, 12, 0, 0);
  // Minutes added to turn local time into UTC: UTC+8 gives -480, IST -330, and AAA5BBB, in
  // daylight saving all year at UTC−4, +240.
  for (const Zone& zone : {Zone{"XXX-8", -480}, Zone{"IST-5:30", -330}, Zone{"AAA5BBB,J1/0,J365/25", 240}}) {
    SCOPED_TRACE(zone.tz);
    const sim::ScopedTimeZone inZone(zone.tz);
    struct Row {
      std::int16_t index;
      std::int32_t result;
      std::u16string title;
      platform::com::DATE modified;  // before the shift; given for an entry without a time
    };
    // Index 2 has no modification time, so it expects the given time shifted; indices 0 and 4 lie
    // outside the three entries and give result 9 with title and time untouched.
    for (const Row& row : {Row{1, 0, u"Ann Lee", DateOf(2003, 10, 2, 15, 20, 3)}, Row{2, 0, u"Bob Roe", given},
                           Row{3, 0, u"Cy Doe", DateOf(2004, 2, 29, 0, 10, 0)}, Row{0, 9, u"kept", given},
                           Row{4, 9, u"kept", given}}) {
      std::u16string title = u"kept";
      DATE modified = given;
      EXPECT_EQ(getItem(row.index, 3, title, modified), row.result) << row.index;
      EXPECT_EQ(title, row.title) << row.index;
      // Worked: the first entry's 15:20:03 in UTC+8 becomes 07:20:03 after adding -480 minutes.
      const DATE expected = row.result == 0 ? *platform::com::dateAddMinutes(row.modified, zone.minutes) : given;
      EXPECT_EQ(TextOf(modified), TextOf(expected)) << row.index;
      EXPECT_EQ(openBooks(), 0) << row.index;
    }
  }
}

TEST_F(AddressBook, GetItemReadsWhatTheLibraryGives) {
  struct Row {
    const char* what;
    Entry entry;
    std::u16string title;
  };
  // Every row expects result 0: a getter that fails gives an empty title, not an error.
  const Row rows[] = {
      {"a 200-byte name is cut to the library's 127", {{kDisplayName, std::string(200, 'n')}},
       std::u16string(127, u'n')},
      {"failing getters: the empty title, the given time", {{kDisplayName, "!fail"}, {kModified, "!fail"}}, u""},
      {"the name in the code page", {{kDisplayName, "Zoë Café"}}, u"Zoë Café"},
  };
  const platform::com::DATE given = DateOf(2001, 4, 18, 12, 0, 0);
  for (const Row& row : rows) {
    machine.setAddressBook(Book({row.entry}));
    std::u16string title = u"kept";
    DATE modified = given;
    EXPECT_EQ(getItem(1, 3, title, modified), 0) << row.what;
    EXPECT_EQ(title, row.title) << row.what;
    // No row's time comes from the library, so the given 12:00:00 is shifted by the fixture's
    // zone, eight hours east, to 04:00:00.
    EXPECT_EQ(TextOf(modified), "2001-04-18 04:00:00") << row.what;
  }
}

TEST_F(AddressBook, EntriesOutsideTheFilledOnesWriteNothing) {
  const std::string out = folder("out");
  // The book says it has five entries; the library fills two.
  machine.setAddressBook(Book(kThree, "entries_override=5\nfill_limit=2\n"));
  // The book claims five entries but the library fills two, so 3 and 5 are out of range just as 0
  // and -1 are; both calls leave title and time untouched and close the book.
  for (const std::int16_t index : {0, 3, 5, -1}) {
    std::u16string filename = U16(windows(out)) + u"\\x";
    EXPECT_EQ(exportItem(index, 3, filename), ostrel::kSubscriptOutOfRange) << index;
    std::u16string title = u"kept";
    DATE modified = 2.5;
    EXPECT_EQ(getItem(index, 3, title, modified), ostrel::kSubscriptOutOfRange) << index;
    EXPECT_EQ(title, u"kept");
    EXPECT_EQ(modified, 2.5);
    EXPECT_EQ(openBooks(), 0) << index;
  }
  EXPECT_TRUE(FilesIn(out).empty());
  // Entry 2 is within the filled ones and exports normally, so the failures above came from the
  // index alone.
  EXPECT_NE(card(2).find("FN:Bob Roe\r\n"), std::string::npos);

  // A book that cannot be opened, or is empty: nothing written, and no error.
  for (const std::string& book : {Book(kThree, "open=fail\n"), Book({})}) {
    machine.setAddressBook(book);
    // card() gives "<result n>" on failure, so an empty string here means result 0 with no card
    // text.
    EXPECT_EQ(card(1), "");
    EXPECT_EQ(openBooks(), 0);
  }
  EXPECT_TRUE(FilesIn(out).empty());

  // A write that fails returns its error with the book closed.
  machine.setAddressBook(Book(kThree));
  // The folder nofolder does not exist, so writing fails with kPathNotFound after the book was
  // opened; it must still be closed.
  std::u16string filename = U16(windows(machine.dir())) + u"\\nofolder\\x";
  EXPECT_EQ(exportItem(1, 3, filename), ostrel::kPathNotFound);
  EXPECT_EQ(openBooks(), 0);
}

// The whole book, as Export2 writes it.
class AddressBookExport : public AddressBookFixture {
 protected:
  void SetUp() override {
    AddressBookFixture::SetUp();
    target = folder("target");
    logs = folder("logs");
  }
  // Export named Friends into the target folder with log x.log in the logs folder; the name gives
  // files Friends1.vcf, Friends2.vcf and so on.
  std::int32_t exportFriends() { return exportAll(3, U16(windows(target)), u"Friends", u"x.log", U16(windows(logs))); }
  std::string log() {
    // The first log line holds the export's start time; it becomes "[start]" so logs compare
    // exactly.
    static const std::regex stamp(R"(^\[Export starting time:\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\]\r\n)");
    return std::regex_replace(sim::ReadHostFile(logs + "/x.log"), stamp, "[start]\r\n");
  }
  // The component's work folder inside its own tmp folder; tests expect tmp gone once an export
  // ends.
  std::string workFolder() const { return libraryHost() + "/tmp/Export1"; }

  std::string target;
  std::string logs;
};

TEST_F(AddressBookExport, EveryEntryBecomesAFileOfItsOwn) {
  machine.setAddressBook(Book(kThree));
  EventSink& events = connect();
  // What the work folder holds while each entry is reported.
  std::vector<std::vector<std::string>> working;
  // Records the work folder at each progress event; FilesIn also gives an empty list when the
  // folder does not exist.
  events.onProgress = [&](const Progress&) { working.push_back(FilesIn(workFolder())); };
  int pumped = 0;
  // Counts how often the export pumps messages; the previous pump is restored right after.
  const platform::MessagePump previous = platform::setMessagePump([&pumped] { ++pumped; });
  EXPECT_EQ(exportFriends(), 0);
  platform::setMessagePump(previous);

  // One pump per entry.
  EXPECT_EQ(pumped, 3);
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"Friends1.vcf", "Friends2.vcf", "Friends3.vcf"}));
  EXPECT_EQ(sim::ReadHostFile(target + "/Friends3.vcf"),
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:\r\nFN:Cy Doe\r\nREV:20040228T161000Z\r\nEND:VCARD\r\n");
  EXPECT_EQ(events.progress, (std::vector<Progress>{{3, 0, u"Contact:"},
                                                    {3, 1, u"Ann Lee"},
                                                    {3, 2, u"Bob Roe"},
                                                    {3, 3, u"Cy Doe"},
                                                    {3, 3, u"--Address book export finish--"}}));
  // Each entry is reported before its file is written, and no file stays in the work folder.
  EXPECT_EQ(working, (std::vector<std::vector<std::string>>(5)));
  // A single ExportDone with an empty result text marks success.
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u""}));
  // Each entry's log line is its number, a 0x01 byte and its display name; the literal is split
  // after \x01 because the next letter is a hex digit and would join the escape. The count line
  // follows the entries.
  EXPECT_EQ(log(), "[start]\r\nContact:\r\n1\x01" "Ann Lee\r\n2\x01" "Bob Roe\r\n3\x01" "Cy Doe\r\n"
                   "Export Data Count:3\r\n--Address book export finish--\r\n");
  EXPECT_FALSE(std::filesystem::exists(libraryHost() + "/tmp"));
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressBookExport, CallsMadeWhileItRunsOpenTheBookOnTheirOwn) {
  machine.setAddressBook(Book(kThree));
  EventSink& events = connect();
  const std::string nestedFolder = folder("nested");
  std::vector<std::int32_t> nested;
  std::int32_t openWhileRunning = -1;
  events.onProgress = [&](const Progress& progress) {
    // Acts once, while the first entry is reported.
    if (progress.current != 1 || !nested.empty()) return;
    // The running export holds its book open, so exactly one is open here.
    openWhileRunning = openBooks();
    nested.push_back(exportAll(3, U16(windows(nestedFolder))));
    nested.push_back(itemcount(3));
    std::u16string title;
    DATE modified = 0;
    nested.push_back(getItem(3, 3, title, modified));
    EXPECT_EQ(title, u"Cy Doe");
    std::u16string filename = U16(windows(nestedFolder)) + u"\\two";
    nested.push_back(exportItem(2, 3, filename));
  };
  EXPECT_EQ(exportFriends(), 0);
  EXPECT_EQ(openWhileRunning, 1);
  // A second Export2 during the first is refused with kInvalidCall, while itemcount, GetItem and
  // ExportItem2 open the book on their own and succeed.
  EXPECT_EQ(nested, (std::vector<std::int32_t>{ostrel::kInvalidCall, 3, 0, 0}));
  EXPECT_EQ(FilesIn(nestedFolder), (std::vector<std::string>{"two.vcf"}));
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"Friends1.vcf", "Friends2.vcf", "Friends3.vcf"}));
  EXPECT_EQ(log(), "[start]\r\nContact:\r\n1\x01" "Ann Lee\r\n2\x01" "Bob Roe\r\n3\x01" "Cy Doe\r\n"
                   "Export Data Count:3\r\n--Address book export finish--\r\n");
  // Both the nested calls and the export closed what they opened.
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressBookExport, ABookThatDoesNotOpenOrIsEmptyEndsTheLog) {
  EventSink& events = connect();
  struct Row {
    std::string book;
    std::string reason;
  };
  // A book that fails to open, an empty one and one whose count is -1; the last two share the
  // reason "No Contacts".
  for (const Row& row : {Row{Book(kThree, "open=fail\n"), "Does not exist any address book"},
                         Row{Book({}), "No Contacts"}, Row{Book(kThree, "entries_override=-1\n"), "No Contacts"}}) {
    SCOPED_TRACE(row.reason);
    machine.setAddressBook(row.book);
    // The sink and the log file carry over between rows, so both are cleared first.
    events.progress.clear();
    std::filesystem::remove(logs + "/x.log");
    EXPECT_EQ(exportFriends(), 0);
    // Without entries the log ends with "export end" rather than "finish", and the only progress
    // event carries the reason with total and current 0.
    EXPECT_EQ(log(), "[start]\r\n" + row.reason + "\r\n--Address book export end--\r\n");
    EXPECT_EQ(events.progress, (std::vector<Progress>{{0, 0, U16(row.reason)}}));
    EXPECT_TRUE(FilesIn(target).empty());
    EXPECT_EQ(openBooks(), 0);
  }
}

TEST_F(AddressBookExport, AStaleWorkFileAndAnOldDestinationFileAreReplaced) {
  machine.setAddressBook(Book(kThree));
  EventSink& events = connect();
  const std::string twoCards = "BEGIN:VCARD\r\nFN:Old\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Older\r\nEND:VCARD\r\n";
  // While entry 1 is reported, a two-card file is planted in the work folder under the name entry
  // 2's card will get, before that card is written.
  events.onProgress = [&](const Progress& progress) {
    if (progress.current == 1) sim::WriteHostFile(workFolder() + "/Friends2.vcf", twoCards);
  };
  // The target already holds a two-card Friends1.vcf.
  sim::WriteHostFile(target + "/Friends1.vcf", twoCards);
  EXPECT_EQ(exportFriends(), 0);
  for (const char* name : {"Friends1.vcf", "Friends2.vcf"}) {
    const std::string file = sim::ReadHostFile(target + "/" + name);
    // find equal to rfind means at most one BEGIN:VCARD, so old cards were replaced, not appended
    // to; the check for "Old" also covers "Older".
    EXPECT_EQ(file.find("BEGIN:VCARD"), file.rfind("BEGIN:VCARD")) << file;
    EXPECT_EQ(file.find("Old"), std::string::npos) << file;
  }
}

TEST_F(AddressBookExport, AFileThatCannotBeReplacedStopsTheExportWithABox) {
  machine.setAddressBook(Book(kThree));
  EventSink& events = connect();
  sim::WriteHostFile(target + "/Friends2.vcf", "kept");
  // Read-only makes replacing Friends2.vcf fail.
  ASSERT_TRUE(platform::setFileAttributes(windows(target) + "\\Friends2.vcf", platform::kAttrReadOnly));
  // Export2 still returns 0; the failure shows only as a "Permission denied" error box titled
  // Ostrel.
  EXPECT_EQ(exportFriends(), 0);
  EXPECT_EQ(boxes.boxes(), (std::vector<sim::RecordedBox>{{"Permission denied", "Ostrel", platform::kMbIconError}}));
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"Friends1.vcf", "Friends2.vcf"}));
  EXPECT_EQ(sim::ReadHostFile(target + "/Friends2.vcf"), "kept");
  // Entry 2 is logged and reported before its file write fails; the log then ends with "cancel"
  // and entry 3 is never reached.
  EXPECT_EQ(log(), "[start]\r\nContact:\r\n1\x01" "Ann Lee\r\n2\x01" "Bob Roe\r\n--Address book export cancel--\r\n");
  EXPECT_EQ(events.progress.back(), (Progress{3, 2, u"Bob Roe"}));
  // The work folder is removed on this path too.
  EXPECT_FALSE(std::filesystem::exists(libraryHost() + "/tmp"));
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressBookExport, ExportBreakStopsBeforeTheNextEntry) {
  machine.setAddressBook(Book(kThree));
  EventSink& events = connect();
  events.onProgress = [this](const Progress& progress) {
    // ExportBreak during the report of entry 1 still lets that entry's file be written and stops
    // before entry 2.
    if (progress.current == 1) ostrel->ExportBreak();
  };
  EXPECT_EQ(exportFriends(), 0);
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"Friends1.vcf"}));
  EXPECT_EQ(log(), "[start]\r\nContact:\r\n1\x01" "Ann Lee\r\n--Address book export cancel--\r\n");
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressBookExport, MoreEntriesThanAnIntegerHoldsFailWithTheBookClosed) {
  machine.setAddressBook(Book(kThree, "entries_override=40000\n"));
  EventSink& events = connect();
  // 40000 entries exceed the 16-bit count, so Export2 fails with kOverflow and its ExportDone text
  // is "Overflow"; nothing is written.
  EXPECT_EQ(exportFriends(), ostrel::kOverflow);
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u"Overflow"}));
  EXPECT_TRUE(FilesIn(target).empty());
  EXPECT_EQ(openBooks(), 0);
}

}  // namespace
}  // namespace ostreltest
