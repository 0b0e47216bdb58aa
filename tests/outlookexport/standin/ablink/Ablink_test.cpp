// The address-book library stand-in as its callers use it: loaded by bare
// name (the copy beside the test program), its functions looked up by name.
// The library reads the platform configuration once per load, so each test
// makes its machine first and loads the library afterwards.
#include "outlookexport/standin/ablink/Ablink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimPlayer.h"

namespace {

// Loads the library by name and looks up each exported function into a member whose pointer type
// comes from the header's declaration; a name the library lacks leaves its member null and is
// added to missing() instead of failing the constructor.
class Ablink {
 public:
  // Binding runs in the body, after library_ has been loaded in the initializer list.
  explicit Ablink(const std::string& name = "libablink.so") : library_(name) {
    bind(Open, "AblinkOpen");
    bind(Close, "AblinkClose");
    bind(GetNumEntries, "AblinkGetNumEntries");
    bind(GetEntries, "AblinkGetEntries");
    bind(FreeEntries, "AblinkFreeEntries");
    bind(GetNumProps, "AblinkGetNumProps");
    bind(GetPropTag, "AblinkGetPropTag");
    bind(GetPropType, "AblinkGetPropType");
    bind(GetString, "AblinkGetProp_String");
    bind(GetShort, "AblinkGetProp_Short");
    bind(GetSysTime, "AblinkGetProp_SysTime");
    bind(GetMultiCount, "AblinkGetProp_MV_String_Count");
    bind(GetMultiData, "AblinkGetProp_MV_String_Data");
    bind(TestOpenCount, "AblinkTestOpenCount");
  }

  // Each missing name followed by a space, e.g. "AblinkGetNumEntries "; empty when all are bound.
  const std::string& missing() const { return missing_; }

  decltype(&::AblinkOpen) Open = nullptr;
  decltype(&::AblinkClose) Close = nullptr;
  decltype(&::AblinkGetNumEntries) GetNumEntries = nullptr;
  decltype(&::AblinkGetEntries) GetEntries = nullptr;
  decltype(&::AblinkFreeEntries) FreeEntries = nullptr;
  decltype(&::AblinkGetNumProps) GetNumProps = nullptr;
  decltype(&::AblinkGetPropTag) GetPropTag = nullptr;
  decltype(&::AblinkGetPropType) GetPropType = nullptr;
  decltype(&::AblinkGetProp_String) GetString = nullptr;
  decltype(&::AblinkGetProp_Short) GetShort = nullptr;
  decltype(&::AblinkGetProp_SysTime) GetSysTime = nullptr;
  decltype(&::AblinkGetProp_MV_String_Count) GetMultiCount = nullptr;
  decltype(&::AblinkGetProp_MV_String_Data) GetMultiData = nullptr;
  decltype(&::AblinkTestOpenCount) TestOpenCount = nullptr;

 private:
  template <class Function>
  void bind(Function& function, const char* name) {
    // A symbol that is not found gives null, which the next line records in missing_.
    function = reinterpret_cast<Function>(library_.symbol(name));
    if (function == nullptr) missing_ += std::string(name) + " ";
  }

  // The library stays loaded for the object's lifetime; the bound pointers are usable only while
  // the object lives.
  platform::DynamicLibrary library_;
  std::string missing_;
};

// The low 16 bits of a tag are its type, as GetPropType shows; the tests read kDisplayName and
// kProfession with the string getter, kGender with the short one, kModified with the time one and
// kEmails with the multi-valued ones.
constexpr std::int32_t kDisplayName = 0x3001001E;
constexpr std::int32_t kGender = 0x3A4D0002;
constexpr std::int32_t kModified = 0x30080040;
constexpr std::int32_t kEmails = 0x3A56101E;
constexpr std::int32_t kProfession = 0x3A46001E;
constexpr std::int32_t kLong = 0x3A000003;  // a type no getter serves

// 2003-10-02 15:20:03 as a FILETIME.
constexpr std::uint64_t kModifiedTicks = 127095816030000000;

// An entry with a property of every type, and two more entries.
const char* const kThreeEntries =
    "[address book]\n"
    "[entry 1]\n"
    "0x3001001E=Jane Doe\n"
    "0x3A4D0002=2\n"
    "0x30080040=2003-10-02 15:20:03\n"
    "0x3A56101E=a\n"
    "0x3A000003=7\n"
    "0x3A56101E=\n"
    "0x3A56101E=b\n"
    "[entry 2]\n"
    "0x3001001E=John Roe\n"
    "not a tag=x\n"
    "[Entry 3]\n";

// The answers of every call about one entry, and whether the outputs stayed
// as they were given.
struct Outcome {
  std::int32_t props;
  std::int32_t tag;
  std::int16_t string;
  std::int16_t number;
  std::int16_t time;
  std::int16_t count;
  std::int16_t data;
  // True only when every buffer and variable still holds the sentinel that callAll put in it.
  bool outputsUntouched;
};

// Calls each getter once on index 0 with a fixed tag, whatever the earlier calls returned; handle
// and record are copies, so the library gets pointers to these locals.
Outcome callAll(const Ablink& ab, std::int32_t handle, AblinkEntry record) {
  // Sentinels: a getter that fails must leave them as they are.
  char text[16] = "untouched";
  char item[16] = "untouched";
  std::int16_t number = -7;
  AblinkFileTime time{1, 2};
  std::int32_t count = -7;
  Outcome outcome{};
  outcome.props = ab.GetNumProps(&handle, &record);
  outcome.tag = ab.GetPropTag(&handle, &record, 0, 0);
  outcome.string = ab.GetString(&handle, &record, kDisplayName, text, sizeof text, 0);
  outcome.number = ab.GetShort(&handle, &record, kGender, &number);
  outcome.time = ab.GetSysTime(&handle, &record, kModified, &time);
  outcome.count = ab.GetMultiCount(&handle, &record, kEmails, &count);
  outcome.data = ab.GetMultiData(&handle, &record, kEmails, item, sizeof item, 0, 0);
  outcome.outputsUntouched = std::string(text) == "untouched" && std::string(item) == "untouched" &&
                             number == -7 && time.low == 1 && time.high == 2 && count == -7;
  return outcome;
}

// The pattern of a rejected handle or record: zero from every call and nothing written.
bool allFailed(const Outcome& o) {
  return o.props == 0 && o.tag == 0 && o.string == 0 && o.number == 0 && o.time == 0 && o.count == 0 &&
         o.data == 0 && o.outputsUntouched;
}

// The buffer is one byte longer than the size passed and filled with '#'; "<failed>" stands for a
// zero return, so a test can compare a single string in either case.
std::string readString(const Ablink& ab, std::int32_t handle, AblinkEntry record, std::int32_t tag,
                       std::int32_t size = 128) {
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
  if (ab.GetString(&handle, &record, tag, buffer.data(), size, 0) == 0) return "<failed>";
  return buffer.data();
}

// A machine serving a data file, the library loaded, the book opened and
// its first entries filled.
struct OpenBook {
  // Open's result decides whether a fill is tried at all; after a failed open, filled stays 0 and
  // the handle keeps kNotOpened.
  OpenBook(const std::string& dataFile, std::int32_t fill, int codePage = 1252) : entries(fill) {
    machine.setCodePage(codePage);
    machine.setAddressBook(dataFile);
    opened = ab.Open(&handle) != 0;
    filled = opened ? ab.GetEntries(&handle, entries.data(), fill) : 0;
  }
  // Close runs even when Open failed or the test has already closed the handle; a second Close
  // returns 0, as the first test shows.
  ~OpenBook() { ab.Close(&handle); }

  // A sentinel that lets a test see that a failed Open leaves the handle as it was.
  static constexpr std::int32_t kNotOpened = -5;

  sim::Machine machine;  // before the library, which reads its configuration once
  Ablink ab;
  std::int32_t handle = kNotOpened;
  std::vector<AblinkEntry> entries;
  bool opened = false;
  std::int32_t filled = 0;
};

// A second fill makes the records of the first one stale; a freed record and a closed handle fail
// too, and every call on a closed handle returns 0.
TEST(Ablink, StaleHandleOrUnfilledRecordGivesZero) {
  OpenBook book(kThreeEntries, 3);
  const Ablink& ab = book.ab;
  std::int32_t handle = book.handle;
  const std::vector<AblinkEntry>& first = book.entries;
  ASSERT_EQ(ab.missing(), "");
  ASSERT_EQ(book.filled, 3);
  // A record of the current fill works, so the failures below come from staleness and not from the
  // setup.
  EXPECT_FALSE(allFailed(callAll(ab, handle, first[0])));

  std::vector<AblinkEntry> second(3);
  ASSERT_EQ(ab.GetEntries(&handle, second.data(), 1), 1);
  struct Case {
    const char* what;
    std::int32_t handle;
    AblinkEntry record;
  };
  // The second fill reached only index 0, so index 1 of its generation is out of range, as is -1.
  for (const Case& c : {Case{"a record of an earlier fill", handle, first[0]},
                        Case{"a record the fill did not reach", handle, AblinkEntry{second[0].generation, 1}},
                        Case{"a record never filled", handle, AblinkEntry{0, 0}},
                        Case{"a negative index", handle, AblinkEntry{second[0].generation, -1}},
                        Case{"a handle never opened", handle + 1000, second[0]}}) {
    EXPECT_TRUE(allFailed(callAll(ab, c.handle, c.record))) << c.what;
  }
  EXPECT_FALSE(allFailed(callAll(ab, handle, second[0])));

  // Freeing succeeds, and from then on the freed record is rejected.
  ASSERT_NE(ab.FreeEntries(&handle, second.data(), 1), 0);
  EXPECT_TRUE(allFailed(callAll(ab, handle, second[0]))) << "a freed record";
  // Refilled, so that the failure after Close comes from the handle alone.
  ASSERT_EQ(ab.GetEntries(&handle, second.data(), 1), 1);
  ASSERT_NE(ab.Close(&handle), 0);
  EXPECT_TRUE(allFailed(callAll(ab, handle, second[0]))) << "a closed handle";
  EXPECT_EQ(ab.GetNumEntries(&handle), 0);
  EXPECT_EQ(ab.GetEntries(&handle, second.data(), 3), 0);
  EXPECT_EQ(ab.FreeEntries(&handle, second.data(), 3), 0);
  EXPECT_EQ(ab.Close(&handle), 0);
  // Open with no place to put the handle fails.
  EXPECT_EQ(ab.Open(nullptr), 0);
}

// Two opens give distinct handles and a count of 2; a second Close of the same handle returns 0
// and leaves the count at 1.
TEST(Ablink, OpenCountFollowsOpenAndClose) {
  sim::Machine machine;
  machine.setAddressBook(kThreeEntries);
  Ablink ab;
  std::int32_t a = 0;
  std::int32_t b = 0;
  EXPECT_EQ(ab.TestOpenCount(), 0);
  ASSERT_NE(ab.Open(&a), 0);
  ASSERT_NE(ab.Open(&b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(ab.TestOpenCount(), 2);
  EXPECT_NE(ab.Close(&a), 0);
  EXPECT_EQ(ab.Close(&a), 0);
  EXPECT_EQ(ab.TestOpenCount(), 1);
  EXPECT_NE(ab.Close(&b), 0);
  EXPECT_EQ(ab.TestOpenCount(), 0);
}

// Entry 1's tags come in first-occurrence order: the three kEmails lines form one property at the
// place of the first, so kLong, read between them, comes last. The "not a tag" line is skipped,
// "[Entry 3]", though spelled with another case, still counts as an empty entry, and "[address
// book]" is no entry.
TEST(Ablink, EntriesAndTheirPropertiesComeInFileOrder) {
  OpenBook book(kThreeEntries, 3);
  const Ablink& ab = book.ab;
  std::int32_t handle = book.handle;
  std::vector<AblinkEntry>& entries = book.entries;
  EXPECT_EQ(ab.GetNumEntries(&handle), 3);
  ASSERT_EQ(book.filled, 3);

  std::vector<std::int32_t> tags;
  for (std::int32_t i = 0; i < ab.GetNumProps(&handle, &entries[0]); ++i) {
    tags.push_back(ab.GetPropTag(&handle, &entries[0], i, 0));
  }
  EXPECT_EQ(tags, (std::vector<std::int32_t>{kDisplayName, kGender, kModified, kEmails, kLong}));
  // Index 5 is one past entry 1's five properties.
  EXPECT_EQ(ab.GetPropTag(&handle, &entries[0], 5, 0), 0);
  EXPECT_EQ(ab.GetPropType(kEmails), 0x101E);
  // Only the low 16 bits are kept, whatever the high ones hold.
  EXPECT_EQ(ab.GetPropType(static_cast<std::int32_t>(0x8001001Eu)), 0x001E);
  EXPECT_EQ(readString(ab, handle, entries[1], kDisplayName), "John Roe");
  EXPECT_EQ(ab.GetNumProps(&handle, &entries[1]), 1);
  EXPECT_EQ(ab.GetNumProps(&handle, &entries[2]), 0);

  std::int16_t gender = 0;
  EXPECT_EQ(ab.GetShort(&handle, &entries[0], kGender, &gender), 1);
  EXPECT_EQ(gender, 2);
  // A tag the entry lacks, and a getter of another type than the tag's.
  EXPECT_EQ(readString(ab, handle, entries[0], kProfession), "<failed>");
  EXPECT_EQ(readString(ab, handle, entries[0], kLong), "<failed>");
  EXPECT_EQ(ab.GetShort(&handle, &entries[0], kLong, &gender), 0);
}

// Strings are written in the active code page and cut so that the terminating null fits within the
// size, without splitting a double-byte character.
TEST(Ablink, StringsAreCutToTheBufferInTheActiveCodePage) {
  struct Case {
    int codePage;
    std::string value;  // as the data file holds it (UTF-8, escapes)
    std::int32_t size;
    std::string expected;
  };
  const std::string longValue(200, 'x');
  // 200 x's in 128 bytes give 127; a two-byte UTF-8 character is one byte in 1252, but "Caf" plus
  // it plus the null needs 5; size 1 holds only the null; escaped CR LF and backslash are
  // unescaped; six UTF-8 bytes become four in 932, and size 4 keeps only the first two-byte
  // character; in 950, size 3 holds "a" and the null but not a two-byte character.
  for (const Case& c : {Case{1252, longValue, 128, std::string(127, 'x')},
                        Case{1252, "Caf\xC3\xA9", 128, "Caf\xE9"},
                        Case{1252, "Caf\xC3\xA9", 4, "Caf"},
                        Case{1252, "abc", 1, ""},
                        Case{1252, "two\\r\\nlines \\\\n", 128, "two\r\nlines \\n"},
                        Case{932, "\xE6\x97\xA5\xE6\x9C\xAC", 128, "\x93\xFA\x96\x7B"},
                        Case{932, "\xE6\x97\xA5\xE6\x9C\xAC", 4, "\x93\xFA"},
                        Case{950, "a\xE5\xA4\xA7", 3, "a"}}) {
    SCOPED_TRACE(c.codePage);
    SCOPED_TRACE(c.value);
    // The same value as a single-valued kEmails property shows that GetMultiData cuts strings the
    // same way.
    OpenBook book("[entry 1]\n0x3001001E=" + c.value + "\n0x3A56101E=" + c.value + "\n", 1, c.codePage);
    const Ablink& ab = book.ab;
    std::int32_t handle = book.handle;
    AblinkEntry entry = book.entries[0];
    ASSERT_EQ(book.filled, 1);
    EXPECT_EQ(readString(ab, handle, entry, kDisplayName, c.size), c.expected);
    std::vector<char> buffer(static_cast<std::size_t>(c.size) + 1, '#');
    ASSERT_EQ(ab.GetMultiData(&handle, &entry, kEmails, buffer.data(), c.size, 0, 0), 1);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    // A size of 0 has no room even for the null, so the call fails.
    EXPECT_EQ(readString(ab, handle, entry, kDisplayName, 0), "<failed>");
  }
}

// Repeated lines of one tag keep every value, an empty one included, in file order.
TEST(Ablink, MultiValuedPropertiesKeepEveryValueInOrder) {
  OpenBook book(kThreeEntries, 1);
  const Ablink& ab = book.ab;
  std::int32_t handle = book.handle;
  AblinkEntry entry = book.entries[0];
  ASSERT_EQ(book.filled, 1);
  std::int32_t count = 0;
  ASSERT_EQ(ab.GetMultiCount(&handle, &entry, kEmails, &count), 1);
  ASSERT_EQ(count, 3);
  std::vector<std::string> values;
  for (std::int32_t i = 0; i < count; ++i) {
    char buffer[256];
    ASSERT_EQ(ab.GetMultiData(&handle, &entry, kEmails, buffer, sizeof buffer, 0, i), 1);
    values.push_back(buffer);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"a", "", "b"}));
  char buffer[256];
  // Index 3 is past the three values; the string getter rejects the multi-valued tag, and the
  // count getter rejects the single-valued one.
  EXPECT_EQ(ab.GetMultiData(&handle, &entry, kEmails, buffer, sizeof buffer, 0, 3), 0);
  EXPECT_EQ(readString(ab, handle, entry, kEmails), "<failed>");
  EXPECT_EQ(ab.GetMultiCount(&handle, &entry, kDisplayName, &count), 0);
}

// Every readable case gives the same ticks in every zone, including a half-hour offset and a zone
// with a daylight rule, so the stored wall time is taken as it is. The unreadable ones are a 29th
// of February in a non-leap year, a date alone, a "T" separator, a year before FILETIME's first
// day, and a sign inside the seconds.
TEST(Ablink, TimesAreTheFileTimeOfTheStoredLocalWallTime) {
  struct Case {
    const char* zone;
    const char* stored;
    bool readable;
  };
  for (const Case& c : {Case{"XXX-8", "2003-10-02 15:20:03", true}, Case{"IST-5:30", "2003-10-02 15:20:03", true},
                        Case{"AAA5BBB,J1/0,J365/25", "2003-10-02 15:20:03", true},
                        Case{"UTC", "2003-02-29 00:00:00", false}, Case{"UTC", "2003-10-02", false},
                        Case{"UTC", "2003-10-02T15:20:03", false}, Case{"UTC", "1600-12-31 23:59:59", false},
                        Case{"UTC", "2003-10-02 15:20:+3", false}}) {
    SCOPED_TRACE(c.zone);
    SCOPED_TRACE(c.stored);
    const sim::ScopedTimeZone zone(c.zone);
    OpenBook book(std::string("[entry 1]\n0x30080040=") + c.stored + "\n", 1);
    ASSERT_EQ(book.filled, 1);
    AblinkFileTime time{};
    ASSERT_EQ(book.ab.GetSysTime(&book.handle, &book.entries[0], kModified, &time), c.readable ? 1 : 0);
    if (c.readable) {
      // The 64-bit tick count puts high above low.
      EXPECT_EQ(std::uint64_t{time.high} << 32 | time.low, kModifiedTicks);
    }
  }
}

// A "!fail" value makes the getter that would read it fail, while the entry's other values still
// read.
TEST(Ablink, FailingValuesMakeTheirGetterFail) {
  OpenBook book(
      "[entry 1]\n"
      "0x3001001E=!fail\n"
      "0x3A4D0002=!fail\n"
      "0x30080040=!fail\n"
      "0x3A56101E=!fail\n"
      "0x3A56101E=!fail\n"
      "[entry 2]\n"
      "0x3A56101E=a\n"
      "0x3A56101E=!fail\n"
      "0x3A4D0002=70000\n"
      "0x3001001E=fine\n",
      2);
  const Ablink& ab = book.ab;
  std::int32_t handle = book.handle;
  std::vector<AblinkEntry>& entries = book.entries;
  ASSERT_EQ(book.filled, 2);
  Outcome first = callAll(ab, handle, entries[0]);
  // Entry 1's two kEmails lines form one property, so it has four; props and tag are then zeroed
  // so that allFailed judges only the getters.
  EXPECT_EQ(first.props, 4);
  first.props = 0;
  first.tag = 0;
  EXPECT_TRUE(allFailed(first)) << "every getter of the entry";

  std::int32_t count = 0;
  ASSERT_EQ(ab.GetMultiCount(&handle, &entries[1], kEmails, &count), 1);
  // The failing value is still counted; only reading it fails.
  EXPECT_EQ(count, 2);
  char buffer[256];
  EXPECT_EQ(ab.GetMultiData(&handle, &entries[1], kEmails, buffer, sizeof buffer, 0, 0), 1);
  EXPECT_EQ(ab.GetMultiData(&handle, &entries[1], kEmails, buffer, sizeof buffer, 0, 1), 0);
  std::int16_t number = 0;
  // 70000 is beyond a 16-bit short, so the getter fails.
  EXPECT_EQ(ab.GetShort(&handle, &entries[1], kGender, &number), 0) << "beyond 16 bits";
  EXPECT_EQ(readString(ab, handle, entries[1], kDisplayName), "fine");
}

// An override changes only what GetNumEntries reports, not how many entries a fill returns;
// fill_limit caps the fill, an override that is not a number is ignored, and a failed open leaves
// the count at 0.
TEST(Ablink, BookSettingsShapeOpeningCountingAndFilling) {
  struct Case {
    const char* settings;
    bool opens;
    std::int32_t count;
    std::int32_t filled;  // of a fill asked for 4
  };
  for (const Case& c : {Case{"open=fail\n", false, 0, 0}, Case{"entries_override=40000\n", true, 40000, 3},
                        Case{"entries_override=-1\n", true, -1, 3}, Case{"fill_limit=2\n", true, 3, 2},
                        Case{"fill_limit=0\n", true, 3, 0}, Case{"entries_override=x\n", true, 3, 3}}) {
    SCOPED_TRACE(c.settings);
    std::string text = kThreeEntries;
    // Inserting after the first newline puts the settings inside the "[address book]" section that
    // the first line opens.
    text.insert(text.find('\n') + 1, c.settings);
    OpenBook book(text, 4);
    ASSERT_EQ(book.opened, c.opens);
    if (!c.opens) {
      EXPECT_EQ(book.handle, OpenBook::kNotOpened);
    }
    EXPECT_EQ(book.ab.TestOpenCount(), c.opens ? 1 : 0);
    EXPECT_EQ(book.ab.GetNumEntries(&book.handle), c.count);
    EXPECT_EQ(book.filled, c.filled);
    // entries[filled] is the first slot the fill left alone, which no call accepts; entries has
    // four slots, so the index stays in range in every case.
    EXPECT_EQ(book.ab.GetNumProps(&book.handle, &book.entries[static_cast<std::size_t>(c.filled)]), 0);
  }
}

// The inner scope unloads the first library before the second one loads, since the library reads
// its configuration once per load: first with no address book set, then with the data file removed
// after setAddressBook names it.
TEST(Ablink, MissingDataFileFailsTheOpen) {
  sim::Machine machine;
  {
    Ablink ab;
    std::int32_t handle = 0;
    EXPECT_EQ(ab.Open(&handle), 0) << "no registry value";
  }
  std::filesystem::remove(machine.setAddressBook(kThreeEntries));
  Ablink ab;
  std::int32_t handle = 0;
  EXPECT_EQ(ab.Open(&handle), 0) << "no file";
  // The failed open is not counted.
  EXPECT_EQ(ab.TestOpenCount(), 0);
}

// A build of the library named by LUMIVOX_ABLINK_WITHOUT_GET_NUM_ENTRIES lacks exactly that one
// function.
TEST(Ablink, TestBuildLacksGetNumEntries) {
  const Ablink ab(LUMIVOX_ABLINK_WITHOUT_GET_NUM_ENTRIES);
  EXPECT_EQ(ab.missing(), "AblinkGetNumEntries ");
}

}  // namespace
