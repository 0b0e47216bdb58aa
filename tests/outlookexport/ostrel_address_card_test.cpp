// The vCard of an address-book entry: the exact text of each kind of entry,
// REV in several zones, LABEL values in single- and double-byte code pages,
// the single-entry card against the whole-book one, and whole books read
// back by Debian's python3-vobject and by the player's own vCard reader.
#include <sstream>

#include "player/pim/vCardManager.h"
#include "tests/outlookexport/AddressBookFixture.h"
#include "tests/support/DebianPython.h"

namespace ostreltest {
namespace {

using AddressCard = AddressBookFixture;

// The file of a card: its lines, each ended by CR LF.
std::string CardFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines every card has around the ones a row names.
std::string Around(const std::vector<std::string>& middle) {
  std::vector<std::string> lines = {"BEGIN:VCARD", "VERSION:2.1"};
  lines.insert(lines.end(), middle.begin(), middle.end());
  lines.push_back("END:VCARD");
  return CardFile(lines);
}

// Prefixes of the work and home LABEL lines; although they announce quoted-printable, the rows
// expect plain ASCII text, an equals sign included ("Gate=3"), to stand unencoded.
const std::string kWorkLabel = "LABEL;WORK;ENCODING=QUOTED-PRINTABLE:";
const std::string kHomeLabel = "LABEL;HOME;ENCODING=QUOTED-PRINTABLE:";

// Trailing semicolons of FN are dropped when FN is the card's last line but kept when NICKNAME
// follows. The email rows expect the preferred address first, an other address equal to it skipped
// only on an exact match (case counts), and an empty EMAIL line after the others whenever a
// preferred address is present.
TEST_F(AddressCard, EachKindOfEntryGivesItsCard) {
  struct Row {
    const char* what;
    Entry entry;
    std::vector<std::string> lines;  // between VERSION and END
  };
  // Each row is one entry in a book of its own: N and FN appear even when empty, N, ORG and ADR
  // keep leading empty fields as semicolons, CR, LF and CR LF each become one space (so
  // "one\ntwo\r\n\r\nthree" gives two spaces before three), a 200-byte value is cut to 127 bytes,
  // the later of two values for a tag wins, and failing getters or tags of another type give no
  // line.
  const Row rows[] = {
      {"nothing", {}, {"N:", "FN:"}},
      {"surname and given name",
       {{kSurname, "Doe"}, {kGivenName, "Jane"}, {kModified, "2003-10-02 15:20:03"}},
       {"N:Doe;Jane", "FN:", "REV:20031002T072003Z"}},
      {"a generation alone", {{kGeneration, "Jr"}}, {"N:;;;;Jr", "FN:"}},
      {"a company alone", {{kCompany, "Acme"}}, {"N:", "FN:", "ORG:Acme"}},
      {"a department alone", {{kDepartment, "Sales"}}, {"N:", "FN:", "ORG:;Sales"}},
      {"a name ending in semicolons, last", {{kDisplayName, "Team;;"}}, {"N:", "FN:Team"}},
      {"a name ending in a semicolon, a nickname after it",
       {{kDisplayName, "Team;"}, {kNickname, "T"}},
       {"N:", "FN:Team;", "NICKNAME:T"}},
      {"the later of a name given twice", {{kDisplayName, "First"}, {kDisplayName, "Second"}}, {"N:", "FN:Second"}},
      {"a business street and city",
       {{kStreet, "1 Main St"}, {kLocality, "Springfield"}},
       {"N:", "FN:", "ADR;WORK:;;1 Main St;Springfield", kWorkLabel + "1 Main St Springfield"}},
      {"with a state",
       {{kStreet, "1 Main St"}, {kLocality, "Springfield"}, {kState, "CA"}},
       {"N:", "FN:", "ADR;WORK:;;1 Main St;Springfield;CA", kWorkLabel + "1 Main St Springfield, CA"}},
      {"an office alone", {{kOffice, "Room 4"}}, {"N:", "FN:", "ADR;WORK:;Room 4", kWorkLabel + "Room 4"}},
      {"a home country alone",
       {{kHomeCountry, "Norway"}},
       {"N:", "FN:", "ADR;HOME:;;;;;;Norway", kHomeLabel + "Norway"}},
      {"a label with an equals sign", {{kStreet, "Gate=3"}}, {"N:", "FN:", "ADR;WORK:;;Gate=3", kWorkLabel + "Gate=3"}},
      {"a two-line street",
       {{kStreet, "1 Main St\r\nBuilding 2"}, {kLocality, "Springfield"}},
       {"N:", "FN:", "ADR;WORK:;;1 Main St Building 2;Springfield", kWorkLabel + "1 Main St Building 2 Springfield"}},
      {"line breaks in any value",
       {{kDisplayName, "Ann\rLee"}, {kComment, "one\ntwo\r\n\r\nthree"}},
       {"N:", "FN:Ann Lee", "NOTE:one two  three"}},
      {"gender 0", {{kGender, "0"}}, {"N:", "FN:"}},
      {"gender 1", {{kGender, "1"}}, {"N:", "FN:", "X-WAB-GENDER:1"}},
      {"gender 2", {{kGender, "2"}}, {"N:", "FN:", "X-WAB-GENDER:2"}},
      {"an address and other addresses",
       {{kEmail, "a@x"}, {kEmails, "a@x"}, {kEmails, "b@x"}},
       {"N:", "FN:", "EMAIL;PREF;INTERNET:a@x", "EMAIL;INTERNET:b@x", "EMAIL;INTERNET:"}},
      {"another address differing in case only",
       {{kEmail, "a@x"}, {kEmails, "A@x"}},
       {"N:", "FN:", "EMAIL;PREF;INTERNET:a@x", "EMAIL;INTERNET:A@x", "EMAIL;INTERNET:"}},
      {"other addresses a, empty and b alone",
       {{kEmails, "a"}, {kEmails, ""}, {kEmails, "b"}},
       {"N:", "FN:", "EMAIL;INTERNET:a", "EMAIL;INTERNET:b"}},
      {"a 200-byte note", {{kComment, std::string(200, 'x')}}, {"N:", "FN:", "NOTE:" + std::string(127, 'x')}},
      {"values the library does not give",
       {{kDisplayName, "!fail"}, {kModified, "!fail"}, {kEmails, "!fail"}, {kGender, "!fail"}},
       {"N:", "FN:"}},
      {"tags of other types", {{0x3001001F, "Wide"}, {0x3A4D0003, "2"}, {0x3A420003, "7"}}, {"N:", "FN:"}},
      {"a birthday", {{kBirthday, "1984-05-17 00:00:00"}}, {"N:", "FN:", "BDAY:19840517"}},
      {"every line",
       {{kModified, "2003-10-02 15:20:03"}, {kEmails, "jane@acme.example"}, {kEmails, "jane@home.example"},
        {kEmail, "jane@acme.example"}, {kBirthday, "1970-03-05 00:00:00"}, {kProfession, "Chemist"},
        {kBusinessHomePage, "http://acme.example/"}, {kPersonalHomePage, "http://jane.example/"}, {kGender, "2"},
        {kHomeCountry, "USA"}, {kHomePostalCode, "62565"}, {kHomeState, "IL"}, {kHomeCity, "Shelbyville"},
        {kHomeStreet, "7 Elm Rd"}, {kCountry, "USA"}, {kPostalCode, "62701"}, {kState, "IL"},
        {kLocality, "Springfield"}, {kStreet, "1 Main St"}, {kOffice, "Room 4"}, {kHomeFax, "+1 555 0105"},
        {kBusinessFax, "+1 555 0104"}, {kPager, "+1 555 0103"}, {kMobilePhone, "+1 555 0102"},
        {kHomePhone, "+1 555 0101"}, {kBusinessPhone, "+1 555 0100"}, {kComment, "Met at the fair"},
        {kTitle, "Engineer"}, {kDepartment, "R&D"}, {kCompany, "Acme"}, {kNickname, "JD"},
        {kDisplayName, "Dr. Jane Doe Jr."}, {kGeneration, "Jr."}, {kPrefix, "Dr."}, {kGivenName, "Jane"},
        {kSurname, "Doe"}},
       {"N:Doe;Jane;;Dr.;Jr.", "FN:Dr. Jane Doe Jr.", "NICKNAME:JD", "ORG:Acme;R&D", "TITLE:Engineer",
        "NOTE:Met at the fair", "TEL;WORK;VOICE:+1 555 0100", "TEL;HOME;VOICE:+1 555 0101",
        "TEL;CELL;VOICE:+1 555 0102", "TEL;PAGER;VOICE:+1 555 0103", "TEL;WORK;FAX:+1 555 0104",
        "TEL;HOME;FAX:+1 555 0105", "ADR;WORK:;Room 4;1 Main St;Springfield;IL;62701;USA",
        kWorkLabel + "Room 4 1 Main St Springfield, IL 62701 USA", "ADR;HOME:;;7 Elm Rd;Shelbyville;IL;62565;USA",
        kHomeLabel + "7 Elm Rd Shelbyville, IL 62565 USA", "X-WAB-GENDER:2", "URL;HOME:http://jane.example/",
        "URL;WORK:http://acme.example/", "ROLE:Chemist", "BDAY:19700305", "EMAIL;PREF;INTERNET:jane@acme.example",
        "EMAIL;INTERNET:jane@home.example", "EMAIL;INTERNET:", "REV:20031002T072003Z"}},
  };
  // Each row replaces the book and card() deletes the file it read, so no row sees another's
  // output. Worked: 15:20:03 in the fixture's zone, eight hours east, becomes REV 07:20:03Z.
  for (const Row& row : rows) {
    machine.setAddressBook(Book({row.entry}));
    EXPECT_EQ(card(1), Around(row.lines)) << row.what;
  }
  // After all the single exports no book is left open: each call closes what it opened.
  EXPECT_EQ(openBooks(), 0);
}

TEST_F(AddressCard, RevIsTheModificationTimeInUtcInEveryZone) {
  // The second entry falls on 1 March 2004, so a zone east of UTC moves it back to 29 February, a
  // leap day.
  machine.setAddressBook(Book({{{kModified, "2003-10-02 15:20:03"}}, {{kModified, "2004-03-01 01:00:00"}}}));
  struct Row {
    const char* zone;
    const char* first;
    const char* second;
  };
  // Worked: 15:20:03 at UTC+8 is 07:20:03Z and at IST (UTC+5:30) 09:50:03Z. AAA5BBB runs daylight
  // saving from day 1 to past day 365, so all of 2003 and 2004 are at UTC−4, giving 19:20:03Z and,
  // for the 01:00 entry, 05:00:00Z.
  for (const Row& row : {Row{"XXX-8", "20031002T072003Z", "20040229T170000Z"},
                         Row{"IST-5:30", "20031002T095003Z", "20040229T193000Z"},
                         Row{"AAA5BBB,J1/0,J365/25", "20031002T192003Z", "20040301T050000Z"}}) {
    // The object made in SetUp is kept across rows, so the REV text follows the zone in force at
    // each call.
    const sim::ScopedTimeZone zone(row.zone);
    EXPECT_EQ(card(1), Around({"N:", "FN:", std::string("REV:") + row.first})) << row.zone;
    EXPECT_EQ(card(2), Around({"N:", "FN:", std::string("REV:") + row.second})) << row.zone;
  }
}

TEST_F(AddressCard, LabelsKeepSingleByteCharactersAndEncodeTheRest) {
  struct Row {
    int codePage;
    std::string street;  // UTF-8
    std::string label;   // the LABEL value's bytes
  };
  // Each row gives a UTF-8 street and the exact LABEL bytes expected in that code page; literals
  // are split after a hex escape where the next character is itself a hex digit and would
  // otherwise be read into the escape.
  const Row rows[] = {
      {1252, "Straße ÿ", "Stra\xDF" "e =FF"},
      {950, "乙窗", "=A4A=B5=A1"},
      {950, "A 乙", "A =A4A"},
      {932, "日ｱア", "=93=FA\xB1\x83" "A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePage);
    machine.setCodePage(row.codePage);
    // The component and the library read the code page when loaded, so reload() follows the
    // change; it also asserts the library was let go.
    reload();
    machine.setAddressBook(Book({{{kStreet, row.street}}}));
    // The ADR line carries the street converted to the code page with no encoding, so its expected
    // text is built by the same conversion.
    const std::string adr = "ADR;WORK:;;" + platform::codepage::fromUtf8(row.street, row.codePage);
    EXPECT_EQ(card(1), Around({"N:", "FN:", adr, kWorkLabel + row.label}));
  }
}

TEST_F(AddressCard, TheSingleCardIsTheOneTheWholeBookGetsWithoutItsReport) {
  machine.setAddressBook(
      Book({{{kDisplayName, "Ann Lee"}, {kStreet, "1 Main St"}, {kModified, "2003-10-02 15:20:03"}}}));
  // Connected before the single export so the check below shows that ExportItem2 raises no
  // progress events.
  EventSink& events = connect();
  const std::string single = card(1);
  EXPECT_TRUE(events.progress.empty());
  const std::string all = folder("all");
  // With no name given, Export2 names the file ExpressvCard1.vcf; its bytes must equal the single
  // card's.
  EXPECT_EQ(exportAll(3, U16(windows(all))), 0);
  EXPECT_EQ(sim::ReadHostFile(all + "/ExpressvCard1.vcf"), single);
  // For a book of one: the header with current 0, the entry's display name with current 1, and the
  // finish line repeating current 1.
  EXPECT_EQ(events.progress, (std::vector<Progress>{{1, 0, u"Contact:"},
                                                    {1, 1, u"Ann Lee"},
                                                    {1, 1, u"--Address book export finish--"}}));
}

// The fields both readers give back, as Python prints them.
struct ReadBack {
  std::string name;   // [family, given, prefix, suffix, FN, ORG]
  std::string tels;   // [(number, sorted types), ...]
  std::string emails;
  std::string adrs;  // [(street, city, region, code, country), ...]
};

// One code page and book exported whole; name also names the output folder, and expected[i] is
// compared with ExpressvCard{i+1}.vcf.
struct DataSet {
  int codePage;
  const char* name;
  std::vector<Entry> entries;
  std::vector<ReadBack> expected;
};

// Both sets use code page 1252, matching the script's cp1252 read. In the ASCII set the second
// entry has no surname or company, so N is empty fields and ORG keeps an empty first part; a home
// country alone gives an address of empty fields but the country.
const DataSet kDataSets[] = {
    {1252,
     "ASCII",
     {{{kSurname, "Doe"}, {kGivenName, "Jane"}, {kPrefix, "Dr."}, {kGeneration, "Jr."}, {kDisplayName, "Jane Doe"},
       {kCompany, "Acme"}, {kDepartment, "R&D"}, {kBusinessPhone, "+1 555 0100"}, {kMobilePhone, "+1 555 0102"},
       {kHomeFax, "+1 555 0105"}, {kStreet, "1 Main St\r\nSuite 5"}, {kLocality, "Springfield"}, {kState, "IL"},
       {kPostalCode, "62701"}, {kCountry, "USA"}, {kHomeCity, "Shelbyville"}, {kEmail, "jane@acme.example"},
       {kEmails, "jane@acme.example"}, {kEmails, "jd@home.example"}, {kModified, "2003-10-02 15:20:03"}},
      {{kDisplayName, "Bob"}, {kDepartment, "Sales"}, {kHomePhone, "555 0200"}, {kHomeCountry, "Norway"}}},
     {{"['Doe', 'Jane', 'Dr.', 'Jr.', 'Jane Doe', ['Acme', 'R&D']]",
       "[('+1 555 0100', ['VOICE', 'WORK']), ('+1 555 0102', ['CELL', 'VOICE']), ('+1 555 0105', ['FAX', 'HOME'])]",
       "['jane@acme.example', 'jd@home.example', '']",
       "[('1 Main St Suite 5', 'Springfield', 'IL', '62701', 'USA'), ('', 'Shelbyville', '', '', '')]"},
      {"['', '', '', '', 'Bob', ['', 'Sales']]", "[('555 0200', ['HOME', 'VOICE'])]", "[]",
       "[('', '', '', '', 'Norway')]"}}},
    {1252,
     "Western",
     {{{kSurname, "Müller"}, {kGivenName, "Jürgen"}, {kDisplayName, "Jürgen Müller"}, {kCompany, "Café Ölberg"},
       {kBusinessPhone, "+41 44 555 01 00"}, {kStreet, "Bahnhofstraße 1"}, {kLocality, "Zürich"},
       {kPostalCode, "8001"}, {kCountry, "Schweiz"}, {kEmail, "jm@olberg.example"}},
      {{kSurname, "Åström"}, {kGivenName, "Zoë"}, {kDisplayName, "Zoë Åström"}, {kHomeStreet, "Storgatan 3"},
       {kHomeCity, "Göteborg"}, {kHomeCountry, "Sverige"}, {kEmails, "zoe@example.se"}}},
     {{"['Müller', 'Jürgen', '', '', 'Jürgen Müller', ['Café Ölberg']]",
       "[('+41 44 555 01 00', ['VOICE', 'WORK'])]", "['jm@olberg.example']",
       "[('Bahnhofstraße 1', 'Zürich', '', '8001', 'Schweiz')]"},
      {"['Åström', 'Zoë', '', '', 'Zoë Åström', []]", "[]", "['zoe@example.se']",
       "[('Storgatan 3', 'Göteborg', '', '', 'Sverige')]"}}},
};

TEST_F(AddressCard, BothReadersAgreeOnEveryCard) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  for (const DataSet& set : kDataSets) {
    SCOPED_TRACE(set.name);
    machine.setCodePage(set.codePage);
    // reload so the set's code page is taken up before the book is exported.
    reload();
    machine.setAddressBook(Book(set.entries));
    const std::string out = folder(set.name);
    ASSERT_EQ(exportAll(3, U16(windows(out))), 0);
    for (std::size_t i = 0; i < set.expected.size(); ++i) {
      const std::string path = out + "/ExpressvCard" + std::to_string(i + 1) + ".vcf";
      // newline="" hands CR LF to vobject unchanged and allowQP lets it accept the
      // quoted-printable LABEL lines; absent properties print as empty lists. The script prints
      // four repr lines in ReadBack's field order.
      const auto python = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding="cp1252", newline="").read(), allowQP=True)
n = c.n.value
org = c.org.value if hasattr(c, "org") else []
print(repr([n.family, n.given, n.prefix, n.suffix, c.fn.value, org]))
print(repr([(t.value, sorted(t.singletonparams)) for t in getattr(c, "tel_list", [])]))
print(repr([e.value for e in getattr(c, "email_list", [])]))
print(repr([(a.value.street, a.value.city, a.value.region, a.value.code, a.value.country)
            for a in getattr(c, "adr_list", [])]))
)",
                                               {path});
      ASSERT_TRUE(python.has_value()) << path;
      const ReadBack& expected = set.expected[i];
      // The four printed lines, each ended by a newline, in the order name, phones, emails,
      // addresses.
      EXPECT_EQ(*python, expected.name + "\n" + expected.tels + "\n" + expected.emails + "\n" + expected.adrs + "\n");
    }
  }
}

TEST_F(AddressCard, ThePlayersReaderReadsTheSameFields) {
  machine.setCodePage(1252);
  reload();
  // The Western set; only its first card, the one for Jürgen Müller, is read back.
  machine.setAddressBook(Book(kDataSets[1].entries));
  const std::string out = folder("cards");
  ASSERT_EQ(exportAll(3, U16(windows(out))), 0);
  std::istringstream file(sim::ReadHostFile(out + "/ExpressvCard1.vcf"));
  TvCardManager card;
  card.LoadFromStream(file);
  ASSERT_TRUE(card.IsValid());
  // Expected names are converted to 1252 bytes because the card holds the code page's bytes, not
  // UTF-8; the ASCII-only values below are compared directly.
  const auto ansi = [](const std::string& utf8) { return platform::codepage::fromUtf8(utf8, 1252); };
  EXPECT_EQ(card.GetFamilyName(), ansi("Müller"));
  EXPECT_EQ(card.GetGivenName(), ansi("Jürgen"));
  EXPECT_EQ(card.GetFormattedName(), ansi("Jürgen Müller"));
  EXPECT_EQ(card.GetOrgName(), ansi("Café Ölberg"));
  ASSERT_EQ(card.TelephoneCount(), 1);
  TTelephone phone;
  card.GetTelephone(0, phone);
  EXPECT_EQ(phone.number, "+41 44 555 01 00");
  // The business phone comes back with both its WORK and VOICE flags set.
  EXPECT_TRUE(phone.flags[kTelWork] && phone.flags[kTelVoice]);
  ASSERT_EQ(card.AddressCount(), 1);
  TAddress work;
  card.GetAddress(0, work);
  EXPECT_TRUE(work.flags[kAdrWork]);
  EXPECT_EQ(work.street, ansi("Bahnhofstraße 1"));
  EXPECT_EQ(work.locality, ansi("Zürich"));
  EXPECT_EQ(work.postalCode, "8001");
  EXPECT_EQ(work.country, "Schweiz");
  ASSERT_EQ(card.EMailCount(), 1);
  TElectronicMail mail;
  card.GetEMail(0, mail);
  EXPECT_EQ(mail.address, "jm@olberg.example");
}

}  // namespace
}  // namespace ostreltest
