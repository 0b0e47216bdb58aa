// What the Outlook stand-in's SaveAs writes, read back by Debian's
// python3-vobject (in the file's code page) and by the player's own vCard
// and vCalendar readers: the same fields, times in UTC.
#include <sstream>

#include "player/pim/vCalendarManager.h"
#include "player/pim/vCardManager.h"
#include "tests/outlookexport/OstrelFixture.h"
#include "tests/support/DebianPython.h"

namespace ostreltest {
namespace {

// One code page's test strings; the UTF-8 texts are converted to the code page to build the bytes
// the saved files must hold.
struct Texts {
  int codePage;
  const char* python;  // the code page's name in Python
  std::string name;    // UTF-8
  std::string place;
};

// A single-byte and a double-byte code page, each with names outside ASCII.
const Texts kTexts[] = {
    {1252, "cp1252", "Zoë", "Café Ä"},
    {936, "gbk", "张三", "会议室"},
};

class OutlookStandIn : public OstrelFixture {
 protected:
  // The component and the stand-in read the code page when they are loaded.
  void useCodePage(int codePage) {
    // The object is released before unused libraries are freed, so the component can unload and
    // read the new code page when the next object loads it.
    ostrel.reset();
    freeUnusedLibraries();
    machine.setCodePage(codePage);
    ASSERT_EQ(coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, ostrel.put()), S_OK);
  }
  // Item 1 of the kind saved by Outlook through the component; the file's host path.
  std::string saved(std::int16_t kind, const std::string& name) {
    // Passed without an extension; the return adds ".vcf" for kind 1 and ".vcs" for any other
    // kind.
    std::u16string filename = U16(windows(folder("out")) + "\\" + name);
    EXPECT_EQ(exportItem(1, kind, filename), 0);
    return folder("out") + "/" + name + (kind == 1 ? ".vcf" : ".vcs");
  }
  // Expected text in the code page's bytes, as SaveAs writes it and as the player's readers return
  // it.
  std::string ansi(const std::string& utf8, int codePage) { return platform::codepage::fromUtf8(utf8, codePage); }
};

// A contact with every field filled is saved, then read by vobject and by TvCardManager; both code
// pages run in one test, each after the component is reloaded.
TEST_F(OutlookStandIn, AContactIsAVCardThatBothReadersAgreeOn) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  for (const Texts& texts : kTexts) {
    useCodePage(texts.codePage);
    machine.addOutlookItem(
        "Contacts/1.ini",
        {{"FullName", "Dr. " + texts.name + " Doe Jr."}, {"LastName", "Doe"}, {"FirstName", texts.name},
         {"Title", "Dr."}, {"Suffix", "Jr."}, {"CompanyName", "Acme"}, {"Department", "R&D"},
         {"JobTitle", "Engineer; Lead"}, {"BusinessTelephoneNumber", "+1 555 0100"}, {"HomeTelephoneNumber", "+1 555 0101"},
         {"MobileTelephoneNumber", "+1 555 0102"}, {"BusinessFaxNumber", "+1 555 0103"},
         {"BusinessAddressStreet", "1 Main St\r\nBuilding 2"}, {"BusinessAddressCity", texts.place},
         {"BusinessAddressState", "IL"}, {"BusinessAddressPostalCode", "62701"}, {"BusinessAddressCountry", "USA"},
         {"HomeAddressCity", "Shelbyville"}, {"BusinessHomePage", "http://acme.example/"},
         {"Email1Address", "doe@acme.example"}, {"Email2Address", "doe@home.example"},
         {"LastModificationTime", "2003-10-02 15:20:03"}});
    const std::string path = saved(1, "contact" + std::to_string(texts.codePage));
    const int cp = texts.codePage;
    // Fields come out in a fixed order. The street's CRLF becomes a space, the semicolon in TITLE
    // stays unescaped, only the first e-mail has PREF, an address with only a city keeps its empty
    // fields, and REV is the stored 15:20:03 moved eight hours back to UTC.
    EXPECT_EQ(sim::ReadHostFile(path),
              ansi("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;" + texts.name + ";;Dr.;Jr.\r\nFN:Dr. " + texts.name +
                       " Doe Jr.\r\nORG:Acme;R&D\r\nTITLE:Engineer; Lead\r\nTEL;WORK;VOICE:+1 555 0100\r\n"
                       "TEL;HOME;VOICE:+1 555 0101\r\nTEL;CELL;VOICE:+1 555 0102\r\nTEL;WORK;FAX:+1 555 0103\r\n"
                       "ADR;WORK:;;1 Main St Building 2;" + texts.place + ";IL;62701;USA\r\n"
                       "ADR;HOME:;;;Shelbyville;;;\r\nURL;WORK:http://acme.example/\r\n"
                       "EMAIL;PREF;INTERNET:doe@acme.example\r\nEMAIL;INTERNET:doe@home.example\r\n"
                       "REV:20031002T072003Z\r\nEND:VCARD\r\n",
                   cp));

    // The file is decoded with Python's name for the code page, and newline="" keeps its CRLF line
    // ends for the parser; TEL types are sorted so that their order does not matter.
    const auto python = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding=sys.argv[2], newline="").read())
n = c.n.value
print(repr([n.family, n.given, n.prefix, n.suffix, c.fn.value, c.org.value, c.title.value]))
print(repr([(t.value, sorted(t.params.get("TYPE", t.singletonparams))) for t in c.tel_list]))
print(repr([(a.value.street, a.value.city, a.value.region, a.value.code, a.value.country) for a in c.adr_list]))
print(repr([c.url.value, [e.value for e in c.email_list], c.rev.value]))
)",
                                             {path, texts.python});
    ASSERT_TRUE(python.has_value());
    // Python prints UTF-8; converting that to the code page lets both sides be compared as the
    // same bytes.
    EXPECT_EQ(platform::codepage::fromUtf8(*python, cp),
              ansi("['Doe', '" + texts.name + "', 'Dr.', 'Jr.', 'Dr. " + texts.name +
                       " Doe Jr.', ['Acme', 'R&D'], 'Engineer; Lead']\n"
                       "[('+1 555 0100', ['VOICE', 'WORK']), ('+1 555 0101', ['HOME', 'VOICE']), "
                       "('+1 555 0102', ['CELL', 'VOICE']), ('+1 555 0103', ['FAX', 'WORK'])]\n"
                       "[('1 Main St Building 2', '" + texts.place + "', 'IL', '62701', 'USA'), "
                       "('', 'Shelbyville', '', '', '')]\n"
                       "['http://acme.example/', ['doe@acme.example', 'doe@home.example'], '20031002T072003Z']\n",
                   cp));

    // The player's reader gets the raw file, so non-ASCII fields come back in code-page bytes,
    // hence ansi() on them.
    std::istringstream file(sim::ReadHostFile(path));
    TvCardManager card;
    card.LoadFromStream(file);
    ASSERT_TRUE(card.IsValid());
    EXPECT_EQ(card.GetFamilyName(), "Doe");
    EXPECT_EQ(card.GetGivenName(), ansi(texts.name, cp));
    EXPECT_EQ(card.GetNamePrefix(), "Dr.");
    EXPECT_EQ(card.GetNameSuffix(), "Jr.");
    EXPECT_EQ(card.GetFormattedName(), ansi("Dr. " + texts.name + " Doe Jr.", cp));
    EXPECT_EQ(card.GetOrgName(), "Acme");
    EXPECT_EQ(card.GetOrgUnit(), "R&D");
    EXPECT_EQ(card.GetTitle(), "Engineer; Lead");
    EXPECT_EQ(card.GetURL(), "http://acme.example/");
    ASSERT_EQ(card.TelephoneCount(), 4);
    TTelephone phone;
    // Index 3 is the fourth phone in file order, the fax.
    card.GetTelephone(3, phone);
    EXPECT_EQ(phone.number, "+1 555 0103");
    EXPECT_TRUE(phone.flags[kTelWork] && phone.flags[kTelFax]);
    ASSERT_EQ(card.AddressCount(), 2);
    TAddress work;
    // The work address is the first in the file.
    card.GetAddress(0, work);
    EXPECT_TRUE(work.flags[kAdrWork]);
    EXPECT_EQ(work.street, "1 Main St Building 2");
    EXPECT_EQ(work.locality, ansi(texts.place, cp));
    EXPECT_EQ(work.country, "USA");
    ASSERT_EQ(card.EMailCount(), 2);
    TElectronicMail mail;
    card.GetEMail(0, mail);
    EXPECT_EQ(mail.address, "doe@acme.example");
    EXPECT_TRUE(mail.flags[kMailInternet]);
  }
}

// Escaping and folding of an appointment: a subject with "=", ";" and ":", a multi-line body long
// enough to fold, an Importance of 2 written as PRIORITY:1, and an end past local midnight that
// falls on the start's UTC day.
TEST_F(OutlookStandIn, AnAppointmentIsAVCalendarThatBothReadersAgreeOn) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // The 120-character run pushes the DESCRIPTION line past the line limit.
  const std::string longLine(120, 'x');
  // The fold of the DESCRIPTION line puts "Agenda; item: one" at the start
  // of a continuation line, where it looks like a property line.
  const std::string body = "Line one\r\nLine two " + std::string(14, 'x') + "Agenda; item: one " + longLine;
  for (const Texts& texts : kTexts) {
    useCodePage(texts.codePage);
    const int cp = texts.codePage;
    machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Review = plan; with: " + texts.name},
                                              {"Location", texts.place},
                                              {"Body", body},
                                              {"Start", "2024-02-29 23:30:00"},
                                              {"End", "2024-03-01 01:00:00"},
                                              {"Importance", "2"}});
    const std::string path = saved(2, "event" + std::to_string(cp));
    const std::string file = sim::ReadHostFile(path);
    EXPECT_TRUE(file.starts_with("BEGIN:VCALENDAR\r\nPRODID:-//Lumivox stand-ins//Outlook//EN\r\nVERSION:1.0\r\n"
                                 "BEGIN:VEVENT\r\nDTSTART:20240229T153000Z\r\nDTEND:20240229T170000Z\r\n"))
        << file;
    // "=\r\n" is the quoted-printable soft break that ends the line before the continuation.
    EXPECT_NE(file.find("=\r\nAgenda; item: one "), std::string::npos) << file;
    EXPECT_TRUE(file.ends_with("PRIORITY:1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")) << file;
    // Every line, without its CRLF, is at most 76 characters, the quoted-printable limit.
    for (std::size_t start = 0, end = 0; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
      EXPECT_LE(end - start, 76u) << file.substr(start, end - start);
    }

    // allowQP=True lets vobject decode the quoted-printable values, so the description comes back
    // with its CRLF.
    const auto python = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding=sys.argv[2], newline="").read(), allowQP=True)
e = c.vevent
print(repr([e.summary.value, e.location.value, e.description.value, e.priority.value,
            e.dtstart.value.isoformat(), e.dtend.value.isoformat()]))
)",
                                             {path, texts.python});
    ASSERT_TRUE(python.has_value());
    EXPECT_EQ(platform::codepage::fromUtf8(*python, cp),
              ansi("['Review = plan; with: " + texts.name + "', '" + texts.place +
                       "', 'Line one\\r\\nLine two " + std::string(14, 'x') + "Agenda; item: one " + longLine +
                       "', '1', '2024-02-29T15:30:00+00:00', '2024-02-29T17:00:00+00:00']\n",
                   cp));

    std::istringstream stream(file);
    TvCalendarManager calendar;
    calendar.LoadFromStream(stream);
    ASSERT_TRUE(calendar.IsValid());
    ASSERT_EQ(calendar.ItemCount(), 1u);
    const TvCalendarEvent& event = *calendar.GetEvent(0);
    EXPECT_EQ(event.Summary, ansi("Review = plan; with: " + texts.name, cp));
    EXPECT_EQ(event.Location, ansi(texts.place, cp));
    // The body is ASCII, so it needs no conversion.
    EXPECT_EQ(event.Description, body);
    EXPECT_EQ(event.Priority, 1);
    // The reader's UTC times match vobject's: 15:30 and 17:00 on the same day.
    const platform::SystemTime start = event.StartUtc();
    const platform::SystemTime end = event.EndUtc();
    EXPECT_EQ(std::make_tuple(start.year, start.month, start.day, start.hour, start.minute),
              std::make_tuple(2024, 2, 29, 15, 30));
    EXPECT_EQ(std::make_tuple(end.year, end.month, end.day, end.hour, end.minute),
              std::make_tuple(2024, 2, 29, 17, 0));
  }
}

// The line of the file that starts with the name, without its end; empty when there is none.
std::string LineOf(const std::string& file, const std::string& name) {
  // Searching for "\r\n" before the name matches only at the start of a line after the first; when
  // no CRLF follows, the length overshoots and substr takes the rest of the file.
  const std::size_t start = file.find("\r\n" + name);
  if (start == std::string::npos) return {};
  return file.substr(start + 2, file.find("\r\n", start + 2) - start - 2);
}

// Local times become UTC along the time line, also before 1899-12-30, where
// an OLE date's time of day counts away from zero, and across that day.
TEST_F(OutlookStandIn, TimesBeforeTheOleDatesFirstDayMoveToUtcAlongTheTimeLine) {
  // The POSIX zone, the stored local time, and the UTC stamp that REV, DTSTART and DTEND must all
  // show.
  struct Row {
    const char* zone;
    const char* local;
    const char* utc;
  };
  // POSIX zone strings count the sign backwards: "XXX-8" is eight hours east of UTC, so a local
  // 03:00 becomes 19:00 of the previous day, and "XXX+5" is five hours west, so 22:00 becomes
  // 03:00 of the next day. The rows cross the OLE zero day in both directions.
  const Row rows[] = {
      {"XXX-8", "1800-06-01 03:00:00", "18000531T190000Z"}, {"XXX-8", "1899-12-29 10:00:00", "18991229T020000Z"},
      {"XXX-8", "1899-12-30 05:00:00", "18991229T210000Z"}, {"XXX+5", "1800-06-01 22:00:00", "18000602T030000Z"},
      {"XXX+5", "1899-12-29 21:00:00", "18991230T020000Z"}, {"XXX-8", "2003-10-02 15:20:03", "20031002T072003Z"},
  };
  int n = 0;
  for (const Row& row : rows) {
    // The zone holds for this row only and is restored at the end of the iteration.
    const sim::ScopedTimeZone zone(row.zone);
    // A new file name for each row keeps earlier saves from being replaced.
    const std::string name = std::to_string(++n);
    // Both items are added again under the same paths for each row, with the row's time as the
    // modification time and as start and end.
    machine.addOutlookItem("Contacts/1.ini", {{"FullName", "Doe"}, {"LastModificationTime", row.local}});
    machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Meeting"}, {"Start", row.local}, {"End", row.local}});
    EXPECT_EQ(LineOf(sim::ReadHostFile(saved(1, "contact" + name)), "REV:"), std::string("REV:") + row.utc)
        << row.zone << " " << row.local;
    const std::string event = sim::ReadHostFile(saved(2, "event" + name));
    EXPECT_EQ(LineOf(event, "DTSTART:"), std::string("DTSTART:") + row.utc) << row.zone << " " << row.local;
    EXPECT_EQ(LineOf(event, "DTEND:"), std::string("DTEND:") + row.utc) << row.zone << " " << row.local;
  }
}

}  // namespace
}  // namespace ostreltest
