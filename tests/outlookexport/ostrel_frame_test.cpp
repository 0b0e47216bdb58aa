// The component's class and its frame: identity, the vtable and IDispatch,
// kinds it does not know, item file names, Export2's destinations, logs,
// events, cancelling, calls made while an export runs, its work folder,
// message pumping and the registration keys.
#include <regex>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/com/LateBound.h"
#include "tests/outlookexport/OstrelFixture.h"

namespace ostreltest {
namespace {

using platform::registry::Hive;

// Adds two helpers to OstrelFixture: seeding numbered contacts, and turning a named test folder
// into the UTF-16 Windows-form path that the component takes as a destination.
class OstrelFrame : public OstrelFixture {
 protected:
  // Contacts "Contact 1" ... "Contact n" in the default contacts folder.
  void addContacts(int n) {
    // Counts from 1 through n, so file i.ini holds "Contact i". Tests that export item 3 and look
    // for "FN:Contact 3" rely on this numbering.
    for (int i = 1; i <= n; ++i) {
      machine.addOutlookItem("Contacts/" + std::to_string(i) + ".ini",
                             {{"FullName", "Contact " + std::to_string(i)}, {"LastName", "Last"}});
    }
  }
  // folder(name) gives the host path, windows() gives its Windows form, and U16 gives the UTF-16
  // text the component's string arguments need.
  std::u16string destination(const std::string& name) { return U16(windows(folder(name))); }
};

// The log without its first line, "[" text 2571, the date and time of the run, "]".
std::string WithoutStartingTime(const std::string& log, const std::string& label = "Export starting time:") {
  // The label goes into the pattern without escaping, and only "[" and "]" are escaped. The labels
  // used here hold no regex metacharacters. The stamp is a four-digit year and two-digit fields
  // separated by slashes and colons, closed by "]" and CRLF.
  const std::regex stamp("\\[" + label + R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\]\r\n)");
  std::smatch found;
  // The stamp must open the log. Otherwise the whole log comes back inside a marker, so a failed
  // EXPECT_EQ shows what was actually read.
  if (!std::regex_search(log, found, stamp) || found.position() != 0) return "<no starting time: " + log + ">";
  // The match starts at position 0, so its length is exactly the prefix to drop.
  return log.substr(found.length());
}

// Checks the identity rule: asking any interface for IUnknown yields one pointer. IDispatch and
// the dual interface both resolve to the object pointer itself.
TEST_F(OstrelFrame, OneObjectBehindEveryInterface) {
  const ComPtr<IConnectionPointContainer> container =
      ComPtr<_Ostrel2>(ostrel.get()).query<IConnectionPointContainer>(IID_IConnectionPointContainer);
  ASSERT_TRUE(container);
  ComPtr<IUnknown> fromDual;
  ComPtr<IUnknown> fromContainer;
  ASSERT_EQ(ostrel->QueryInterface(IID_IUnknown, fromDual.put()), S_OK);
  ASSERT_EQ(container->QueryInterface(IID_IUnknown, fromContainer.put()), S_OK);
  EXPECT_EQ(fromDual.get(), fromContainer.get());
  // The casts to void* compare addresses across different interface types.
  for (const IID& iid : {IID_IDispatch, ostrel::kIidOstrel2}) {
    ComPtr<IUnknown> again;
    ASSERT_EQ(container->QueryInterface(iid, again.put()), S_OK);
    EXPECT_EQ(static_cast<void*>(again.get()), static_cast<void*>(ostrel.get()));
  }
  // The out pointer starts at its own address, so a failing QueryInterface that left it untouched
  // would be caught. The events interface is only sourced, never implemented, and the call must
  // null the pointer.
  void* none = &none;
  EXPECT_EQ(ostrel->QueryInterface(ostrel::kIidOstrel2Events, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  ComPtr<IConnectionPoint> events;
  // Only the events interface has a connection point. Asking with IDispatch must fail rather than
  // fall back.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, reinterpret_cast<IConnectionPoint**>(events.put())),
            CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(ostrel::kIidOstrel2Events,
                                           reinterpret_cast<IConnectionPoint**>(events.put())),
            S_OK);
  IID source{};
  EXPECT_EQ(events->GetConnectionInterface(&source), S_OK);
  EXPECT_EQ(source, ostrel::kIidOstrel2Events);
  ComPtr<IConnectionPointContainer> owner;
  // The connection point must hand back the same container it came from.
  ASSERT_EQ(events->GetConnectionPointContainer(reinterpret_cast<IConnectionPointContainer**>(owner.put())), S_OK);
  EXPECT_EQ(owner.get(), container.get());
  // An unknown cookie is refused rather than ignored.
  EXPECT_EQ(events->Unadvise(12345), CONNECT_E_NOCONNECTION);

  // The result comes through the last pointer, which must be there.
  std::int16_t kind = 1;
  EXPECT_EQ(ostrel->itemcount(&kind, nullptr), E_POINTER);
  EXPECT_EQ(ostrel->ExportItem2(nullptr, &kind, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(ostrel->GetItem(nullptr, &kind, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(ostrel->Export2(nullptr, nullptr, &kind, nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(OstrelFrame, VtableAndInvokeAgree) {
  // Names are given in mixed case, so the lookup must ignore case. Each name must map to the same
  // DISPID whatever its spelling.
  const std::pair<const char16_t*, DISPID> names[] = {{u"EXPORTITEM2", 0x60030000}, {u"getitem", 0x60030005},
                                                      {u"ITEMCOUNT", 0x60030009},   {u"export2", 0x6003000D},
                                                      {u"ExportBreak", 0x6003000E}};
  for (const auto& [name, expected] : names) {
    std::u16string text = name;
    // GetIDsOfNames takes an array of writable name pointers, so the name is first copied into a
    // modifiable string.
    char16_t* list[] = {text.data()};
    DISPID id = 0;
    EXPECT_EQ(ostrel->GetIDsOfNames(IID_NULL, list, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, expected) << Utf8(text);
  }
  addContacts(2);
  IDispatch* const object = ostrel.get();

  std::int16_t kind = ostrel::kOutlookContacts;
  // The kind is passed by reference, matching the vtable's short pointer. The late-bound result
  // must have the same type and value as a direct call.
  const Variant count = invokeByName(object, u"itemcount", {Variant::reference(VT_I2, &kind)});
  EXPECT_EQ(count.type(), VT_I2);
  EXPECT_EQ(count.toI2(), itemcount(kind));

  // With no file name given, the component fills the BSTR. The caller owns it and frees it below.
  // The returned name has no extension, while the file on disk gets ".vcf".
  std::int16_t index = 2;
  BSTR name = nullptr;
  EXPECT_EQ(invokeByName(object, u"ExportItem2",
                         {Variant::reference(VT_I2, &index), Variant::reference(VT_I2, &kind),
                          Variant::reference(VT_BSTR, &name)})
                .toI4(),
            0);
  EXPECT_EQ(bstrView(name), libraryFolder() + u"OutlookvCard2");
  sysFreeString(name);
  EXPECT_TRUE(std::filesystem::exists(libraryHost() + "/OutlookvCard2.vcf"));

  // Export2 with the optional arguments left off, and with one too many.
  const std::string target = folder("invoked");
  // Only folder, base name and kind are given; the other arguments take their defaults. Files are
  // named base name plus item index plus ".vcf", e.g. "Via1.vcf" and "Via2.vcf" for two contacts.
  EXPECT_EQ(invokeByName(object, u"Export2", {Variant::text(U16(windows(target))), Variant::text(u"Via"), Variant::i2(1)})
                .toI4(),
            0);
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"Via1.vcf", "Via2.vcf"}));
  // Seven arguments are more than Export2 accepts, so Invoke answers DISP_E_BADPARAMCOUNT, which
  // invokeByName raises as EOleSysError. Reaching ADD_FAILURE means the call was taken.
  try {
    invokeByName(object, u"Export2",
                 {Variant::text(u""), Variant::text(u""), Variant::i2(1), Variant::i2(0), Variant::text(u""),
                  Variant::text(u""), Variant::text(u"")});
    ADD_FAILURE() << "seven arguments were taken";
  } catch (const platform::EOleSysError& error) {
    EXPECT_EQ(error.errorCode(), DISP_E_BADPARAMCOUNT);
  }
}

TEST_F(OstrelFrame, KindsItDoesNotKnowDoNothing) {
  EventSink& events = connect();
  // 0 and 4 lie on either side of the known kinds, and -1 checks that a negative value is not
  // taken for one.
  for (const std::int16_t kind : {0, 4, -1}) {
    EXPECT_EQ(itemcount(kind), 0) << kind;
    std::u16string title = u"untouched";
    DATE modified = 1.5;
    // Preset in/out values show that an unknown kind writes nothing back, rather than clearing the
    // values.
    EXPECT_EQ(getItem(1, kind, title, modified), 0);
    EXPECT_EQ(title, u"untouched");
    EXPECT_EQ(modified, 1.5);
    std::u16string filename;
    EXPECT_EQ(exportItem(1, kind, filename), 0);
    EXPECT_EQ(filename, u"");
    EXPECT_EQ(exportAll(kind, u""), 0);
  }
  // Each of the three exportAll calls still raises one progress event with empty values and one
  // result event with empty text.
  EXPECT_EQ(events.progress, (std::vector<Progress>(3, Progress{})));
  EXPECT_EQ(events.results, (std::vector<std::u16string>(3)));
  // The library folder holds only the two libraries, so no file, log or work folder was made.
  EXPECT_EQ(FilesIn(libraryHost()), (std::vector<std::string>{"libOstrel.so", "libOutlookStandIn.so"}));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OstrelFrame, ItemFileNamesFollowTheGivenName) {
  addContacts(3);
  const std::string out = folder("out");
  const std::u16string outFolder = U16(windows(out));
  const std::u16string missingFolder = U16(windows(machine.dir())) + u"\\nofolder\\";
  struct Row {
    std::int16_t kind;
    std::u16string given;
    std::u16string expected;
    std::int32_t result;
    std::string written;  // host path of the file, or empty
  };
  // Kind 1 exports a contact. An empty name gives the default base name plus the index in the
  // library folder. A bare name is put in the library folder. An existing folder gets a separator
  // and the default name. A folder plus "\x" is taken as the full path. Kind 9 still builds the
  // name but writes nothing. It leaves an empty name empty and ends a folder with a separator.
  const Row rows[] = {
      {1, u"", libraryFolder() + u"OutlookvCard3", 0, libraryHost() + "/OutlookvCard3.vcf"},
      {1, u"Bob", libraryFolder() + u"Bob", 0, libraryHost() + "/Bob.vcf"},
      {1, outFolder, outFolder + u"\\OutlookvCard3", 0, out + "/OutlookvCard3.vcf"},
      {1, outFolder + u"\\x", outFolder + u"\\x", 0, out + "/x.vcf"},
      // Outlook cannot save into a folder that is not there: its error comes back.
      {1, missingFolder, missingFolder + u"OutlookvCard3", static_cast<std::int32_t>(0x80070003), ""},
      {9, u"", u"", 0, ""},
      {9, outFolder, outFolder + u"\\", 0, ""},
      {9, u"Bob", libraryFolder() + u"Bob", 0, ""},
  };
  for (const Row& row : rows) {
    std::u16string filename = row.given;
    EXPECT_EQ(exportItem(3, row.kind, filename), row.result) << Utf8(row.given);
    EXPECT_EQ(filename, row.expected) << Utf8(row.given);
    if (!row.written.empty()) {
      // The file must hold the third contact's vCard formatted-name line, not merely exist.
      EXPECT_NE(sim::ReadHostFile(row.written).find("FN:Contact 3"), std::string::npos) << row.written;
    }
  }
  // A failed save must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(machine.dir() + "/nofolder"));
}

TEST_F(OstrelFrame, Export2Destinations) {
  addContacts(2);
  EventSink& events = connect();
  // An empty destination puts the files in the library folder.
  EXPECT_EQ(exportAll(1, u""), 0);
  EXPECT_TRUE(std::filesystem::exists(libraryHost() + "/OutlookvCard1.vcf"));
  EXPECT_TRUE(std::filesystem::exists(libraryHost() + "/OutlookvCard2.vcf"));

  const std::string parent = folder("parent");
  // One missing level, "made", under an existing parent is created.
  EXPECT_EQ(exportAll(1, U16(windows(parent)) + u"\\made", u"Friends"), 0);
  EXPECT_EQ(FilesIn(parent + "/made"), (std::vector<std::string>{"Friends1.vcf", "Friends2.vcf"}));

  const std::string logs = folder("logs");
  const std::u16string noParent = U16(windows(machine.dir())) + u"\\none\\made";
  // Two missing levels fail with kPathNotFound. Nothing is created, and no log is written even
  // though a log name and folder are given.
  EXPECT_EQ(exportAll(1, noParent, u"", u"never.log", U16(windows(logs))), ostrel::kPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(machine.dir() + "/none"));
  EXPECT_TRUE(FilesIn(logs).empty());
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u"", u"", u"Path not found"}));
  // None of the three runs reports a log file: the first two asked for none, and the third failed.
  EXPECT_EQ(events.logFiles, (std::vector<std::u16string>(3)));
}

TEST_F(OstrelFrame, LogsAreAppendedAndOnlyWhenAskedFor) {
  addContacts(1);
  EventSink& events = connect();
  const std::string logs = folder("logs");
  const std::u16string target = destination("target");
  // The same log name and folder twice must append, each run under its own header, rather than
  // overwrite.
  EXPECT_EQ(exportAll(1, target, u"", u"run.log", U16(windows(logs))), 0);
  EXPECT_EQ(exportAll(1, target, u"", u"run.log", U16(windows(logs))), 0);
  EXPECT_EQ(exportAll(1, target), 0);
  // A log name without a folder puts the log in the library folder.
  EXPECT_EQ(exportAll(1, target, u"", u"beside.log"), 0);

  // The literal is split after "\x01" because a hex escape takes every following hex digit, and
  // "\x01C" would read the "C" into the escape. Each item line is its index, a 0x01 byte, then its
  // name.
  const std::string body = "Folder:Contacts\r\nName:\r\n1\x01" "Contact 1\r\nExport Data Count:1\r\n"
                           "--Address book export finish--\r\n";
  const std::string log = sim::ReadHostFile(logs + "/run.log");
  // The search starts at 1 to step past the first header and find where the second run begins.
  const std::size_t second = log.find("[Export", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(WithoutStartingTime(log.substr(0, second)), body);
  EXPECT_EQ(WithoutStartingTime(log.substr(second)), body);
  EXPECT_EQ(WithoutStartingTime(sim::ReadHostFile(libraryHost() + "/beside.log")), body);
  // The third and fourth runs wrote nothing into this folder.
  EXPECT_EQ(FilesIn(logs), (std::vector<std::string>{"run.log"}));
  const std::u16string runLog = U16(windows(logs)) + u"\\run.log";
  EXPECT_EQ(events.logFiles,
            (std::vector<std::u16string>{runLog, runLog, u"", libraryFolder() + u"beside.log"}));
}

TEST_F(OstrelFrame, TheLogIsInTheCodePageAndItsLanguage) {
  struct Row {
    int codePage;
    std::string name;  // UTF-8
    std::string header;
    std::string labels;
  };
  const Row rows[] = {
      {1252, "Zoë", "Export starting time:",
       "Folder:Contacts\r\nName:\r\n1\x01Zoë\r\nExport Data Count:1\r\n--Address book export finish--"},
      {950, "張三", "匯出開始時間:", "資料夾:Contacts\r\n名稱:\r\n1\x01張三\r\n匯出資料筆數:1\r\n--通訊錄匯出完成--"},
      {936, "张三", "导出开始时间:", "文件夹:Contacts\r\n名称:\r\n1\x01张三\r\n导出数据笔数:1\r\n--通讯录导出完成--"},
  };
  const std::string logs = folder("logs");
  for (const Row& row : rows) {
    // The component reads the configuration when it is loaded.
    ostrel.reset();
    freeUnusedLibraries();
    machine.setCodePage(row.codePage);
    ASSERT_EQ(coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, ostrel.put()), S_OK);
    machine.addOutlookItem("Contacts/1.ini", {{"FullName", row.name}});
    // Each code page gets its own log, so the rows do not append to one another.
    const std::string log = logs + "/" + std::to_string(row.codePage) + ".log";
    EXPECT_EQ(exportAll(1, destination("out"), u"", U16(std::to_string(row.codePage) + ".log"), U16(windows(logs))),
              0);
    // Header and labels are converted from UTF-8 into the row's code page, because the log holds
    // that code page's bytes.
    EXPECT_EQ(WithoutStartingTime(sim::ReadHostFile(log), platform::codepage::fromUtf8(row.header, row.codePage)),
              platform::codepage::fromUtf8(row.labels + "\r\n", row.codePage))
        << row.codePage;
  }
}

TEST_F(OstrelFrame, ASinkStopsTheExportAndTheNextRunIsWhole) {
  addContacts(5);
  EventSink& events = connect();
  // Breaking from inside the sink during item 2's progress stops the export once that item is
  // written. The export still returns 0.
  events.onProgress = [this](const Progress& progress) {
    if (progress.current == 2) ostrel->ExportBreak();
  };
  const std::string target = folder("target");
  const std::string logs = folder("logs");
  EXPECT_EQ(exportAll(1, U16(windows(target)), u"", u"x.log", U16(windows(logs))), 0);
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf"}));
  // The first event carries the folder name at current 0, then one event per item. A final event
  // gives the cancel line with the count reached.
  EXPECT_EQ(events.progress, (std::vector<Progress>{{5, 0, u"Contacts"},
                                                    {5, 1, u"Contact 1"},
                                                    {5, 2, u"Contact 2"},
                                                    {5, 2, u"--Address book export cancel--"}}));
  const std::string stopped = sim::ReadHostFile(logs + "/x.log");
  EXPECT_TRUE(stopped.ends_with("2\x01" "Contact 2\r\nExport Data Count:2\r\n--Address book export cancel--\r\n"))
      << stopped;

  // With the handler gone and the old log removed, a second run must export all five items. This
  // shows the break does not carry into the next run.
  events.onProgress = nullptr;
  std::filesystem::remove(logs + "/x.log");
  EXPECT_EQ(exportAll(1, U16(windows(target)), u"", u"x.log", U16(windows(logs))), 0);
  EXPECT_EQ(FilesIn(target).size(), 5u);
  EXPECT_TRUE(sim::ReadHostFile(logs + "/x.log").ends_with("Export Data Count:5\r\n--Address book export finish--\r\n"));
}

TEST_F(OstrelFrame, CallsMadeWhileAnExportRunsKeepTheirOwnState) {
  addContacts(3);
  EventSink& events = connect();
  std::vector<std::int32_t> nested;
  // The nested calls run during the outer export's first item. The nested.empty() check keeps them
  // from running again if a nested call raises progress itself.
  events.onProgress = [&](const Progress& progress) {
    if (progress.current != 1 || !nested.empty()) return;
    nested.push_back(exportAll(1, destination("nested")));
    nested.push_back(itemcount(1));
    std::u16string filename;
    nested.push_back(exportItem(2, 1, filename));
    std::u16string title;
    DATE modified = 0;
    nested.push_back(getItem(3, 1, title, modified));
    EXPECT_EQ(title, u"Contact 3");
  };
  const std::string target = folder("target");
  const std::string logs = folder("logs");
  EXPECT_EQ(exportAll(1, U16(windows(target)), u"", u"x.log", U16(windows(logs))), 0);
  // A whole export started inside another is refused with kInvalidCall. Counting, single-item
  // export and lookup still work and return their usual results.
  EXPECT_EQ(nested, (std::vector<std::int32_t>{ostrel::kInvalidCall, 3, 0, 0}));
  // The refused nested export leaves its destination empty.
  EXPECT_TRUE(FilesIn(folder("nested")).empty());
  EXPECT_TRUE(std::filesystem::exists(libraryHost() + "/OutlookvCard2.vcf"));
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf", "OutlookvCard3.vcf"}));
  // The outer export is untouched: all three items reach the target and the log.
  EXPECT_EQ(WithoutStartingTime(sim::ReadHostFile(logs + "/x.log")),
            "Folder:Contacts\r\nName:\r\n1\x01" "Contact 1\r\n2\x01" "Contact 2\r\n3\x01" "Contact 3\r\n"
            "Export Data Count:3\r\n--Address book export finish--\r\n");
  // Only the outer export raises a result event.
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u""}));
}

TEST_F(OstrelFrame, EachExportWorksInAFolderOfItsOwn) {
  addContacts(2);
  EventSink& events = connect();
  const std::string tmp = libraryHost() + "/tmp";
  std::vector<std::string> seen;
  // The snapshot is taken at the first progress event, while the export is still running.
  events.onProgress = [&](const Progress&) {
    if (seen.empty()) seen = FilesIn(tmp);
  };
  // Without "tmp": made for the export, and gone after it.
  EXPECT_EQ(exportAll(1, destination("one")), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Export1"}));
  EXPECT_FALSE(std::filesystem::exists(tmp));

  // Another's files in "tmp", and a folder another export works in: both stay.
  sim::WriteHostFile(folder("com/tmp") + "/keep.txt", "keep");
  std::filesystem::create_directories(tmp + "/Export1");
  seen.clear();
  EXPECT_EQ(exportAll(1, destination("two")), 0);
  // Export1 already exists, so this run takes Export2.
  EXPECT_EQ(seen, (std::vector<std::string>{"Export1", "Export2", "keep.txt"}));
  // Only the run's own subfolder is removed. The existing Export1, the other file and "tmp" itself
  // stay.
  EXPECT_EQ(FilesIn(tmp), (std::vector<std::string>{"Export1", "keep.txt"}));
  EXPECT_EQ(sim::ReadHostFile(tmp + "/keep.txt"), "keep");
  EXPECT_EQ(FilesIn(folder("two")), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf"}));
}

TEST_F(OstrelFrame, AFileNamedTmpStopsTheExportBeforeAnythingIsWritten) {
  addContacts(1);
  EventSink& events = connect();
  // A plain file occupies the name the work folder needs.
  sim::WriteHostFile(libraryHost() + "/tmp", "not a folder");
  const std::string logs = folder("logs");
  // The export fails with kFileAlreadyExists before writing any item or log, and it leaves the
  // file as it was.
  EXPECT_EQ(exportAll(1, destination("target"), u"", u"x.log", U16(windows(logs))), ostrel::kFileAlreadyExists);
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u"File already exists"}));
  EXPECT_TRUE(FilesIn(folder("target")).empty());
  EXPECT_TRUE(FilesIn(logs).empty());
  EXPECT_EQ(sim::ReadHostFile(libraryHost() + "/tmp"), "not a folder");
}

TEST_F(OstrelFrame, TheHostsMessagesRunOncePerItem) {
  addContacts(4);
  int pumped = 0;
  // The counting pump captures a local by reference. It is swapped back right after the export, so
  // no later code calls it once this test returns.
  const platform::MessagePump previous = platform::setMessagePump([&pumped] { ++pumped; });
  EXPECT_EQ(exportAll(1, destination("target")), 0);
  platform::setMessagePump(previous);
  // Four contacts give exactly four pumps: one per item, with none for the folder or the finish.
  EXPECT_EQ(pumped, 4);
}

// Every key below HKEY_CLASSES_ROOT, as "path".
std::set<std::string> ClassesRootKeys(const std::string& key = "") {
  // Walks the tree depth first. An empty key stands for the root, and child paths are joined with
  // a backslash.
  std::set<std::string> keys;
  std::vector<std::string> names;
  platform::registry::subKeys(Hive::ClassesRoot, key, names);
  for (const std::string& name : names) {
    const std::string path = key.empty() ? name : key + "\\" + name;
    keys.insert(path);
    for (const std::string& below : ClassesRootKeys(path)) keys.insert(below);
  }
  return keys;
}

std::string DefaultOf(const std::string& key, const std::string& name = "") {
  std::string value;
  // An empty name reads the key's default value. A value name reads that value instead, as with
  // "Version" below.
  platform::registry::readString(Hive::ClassesRoot, key, name, value);
  return value;
}

TEST_F(OstrelFrame, RegistrationWritesItsKeysAndTakesExactlyThemAway) {
  // Both servers are unregistered first, so the only keys present are the ones this test creates.
  ASSERT_EQ(unregisterServer(standInPath), S_OK);
  ASSERT_EQ(unregisterServer(ostrelPath), S_OK);
  // These keys are not the component's. There are shared parents, a foreign class and interface,
  // and another version of the same type library. Registration must add to them and unregistration
  // must leave them, including the library's own GUID key that the other version still needs.
  const std::set<std::string> foreign = {"CLSID", "CLSID\\{00000000-1111-2222-3333-444444444444}", "Interface",
                                         "Interface\\{00000000-1111-2222-3333-555555555555}", "TypeLib",
                                         "TypeLib\\{2C8653C1-3481-420C-813A-6A7A7DE9A431}",
                                         "TypeLib\\{2C8653C1-3481-420C-813A-6A7A7DE9A431}\\2.0"};
  for (const std::string& key : foreign) platform::registry::createKey(Hive::ClassesRoot, key);

  ASSERT_EQ(registerServer(ostrelPath), S_OK);
  const std::string clsid = "CLSID\\{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF73}";
  const std::string dual = "Interface\\{2DAFEC86-1925-40AA-887A-E44D49135AB5}";
  const std::string events = "Interface\\{14A070F7-D997-4FAC-BD8C-F9B98F4E8D10}";
  const std::string typeLib = "TypeLib\\{2C8653C1-3481-420C-813A-6A7A7DE9A431}\\1.0";
  std::set<std::string> expected = foreign;
  // The comparison is exact, so any extra key written by registration also fails the test.
  for (const std::string& key :
       {clsid, clsid + "\\InprocServer32", clsid + "\\ProgID", clsid + "\\TypeLib", clsid + "\\Version",
        std::string("Ostrel.Ostrel2"), std::string("Ostrel.Ostrel2\\CLSID"), dual, dual + "\\ProxyStubClsid32",
        dual + "\\TypeLib", events, events + "\\ProxyStubClsid32", events + "\\TypeLib", typeLib,
        typeLib + "\\0", typeLib + "\\0\\win32", typeLib + "\\FLAGS", typeLib + "\\HELPDIR"}) {
    expected.insert(key);
  }
  EXPECT_EQ(ClassesRootKeys(), expected);
  EXPECT_EQ(DefaultOf(clsid + "\\InprocServer32"), ostrelPath);
  EXPECT_EQ(DefaultOf(clsid + "\\ProgID"), "Ostrel.Ostrel2");
  EXPECT_EQ(DefaultOf(clsid + "\\TypeLib"), "{2C8653C1-3481-420C-813A-6A7A7DE9A431}");
  EXPECT_EQ(DefaultOf(clsid + "\\Version"), "1.0");
  EXPECT_EQ(DefaultOf("Ostrel.Ostrel2\\CLSID"), "{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF73}");
  EXPECT_EQ(DefaultOf(dual), "_Ostrel2");
  EXPECT_EQ(DefaultOf(events), "__Ostrel2");
  EXPECT_EQ(DefaultOf(dual + "\\TypeLib", "Version"), "1.0");
  EXPECT_EQ(DefaultOf(typeLib), "Ostrel");
  EXPECT_EQ(DefaultOf(typeLib + "\\0\\win32"), ostrelPath);

  ASSERT_EQ(unregisterServer(ostrelPath), S_OK);
  // Unregistration must remove every key it wrote and no foreign one.
  EXPECT_EQ(ClassesRootKeys(), foreign);
}

}  // namespace
}  // namespace ostreltest
