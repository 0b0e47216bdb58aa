// The vCard codec: reading ".vcf" text, writing it, and the player's device
// record.
#include "player/pim/vCardManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DebianPython.h"
#include "tests/support/TempFolder.h"

namespace {

std::string FlagText(const auto& flags) {
  std::string text;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) text += (text.empty() ? "" : ",") + std::to_string(i);
  }
  return text;
}

// Everything the codec holds, as one line of text to compare against.
std::string Describe(const TvCardManager& card) {
  if (!card.IsValid()) return "invalid";
  std::string text = "FN=" + card.GetFormattedName() + "|N=" + card.GetFamilyName() + "," +
                     card.GetGivenName() + "," + card.GetAdditionalNames() + "," +
                     card.GetNamePrefix() + "," + card.GetNameSuffix();
  for (const auto& [name, value] :
       {std::pair{"TITLE", card.GetTitle()}, {"ROLE", card.GetRole()},
        {"ORG", card.GetOrgName() + "," + card.GetOrgUnit()}, {"URL", card.GetURL()}}) {
    if (value != "," && !value.empty()) text += std::string("|") + name + "=" + value;
  }
  for (int i = 0; i < card.AddressCount(); ++i) {
    TAddress a;
    card.GetAddress(i, a);
    text += "|ADR[" + FlagText(a.flags) + "]=" + a.postOfficeBox + "," + a.extendedAddress + "," +
            a.street + "," + a.locality + "," + a.region + "," + a.postalCode + "," + a.country;
  }
  for (int i = 0; i < card.TelephoneCount(); ++i) {
    TTelephone t;
    card.GetTelephone(i, t);
    text += "|TEL[" + FlagText(t.flags) + "]=" + t.number;
  }
  for (int i = 0; i < card.EMailCount(); ++i) {
    TElectronicMail m;
    card.GetEMail(i, m);
    text += "|EMAIL[" + FlagText(m.flags) + "]=" + m.address;
  }
  return text;
}

TvCardManager Read(const std::string& text) {
  TvCardManager card;
  std::istringstream stream(text);
  card.LoadFromStream(stream);
  return card;
}

std::vector<std::string> WrittenLines(TvCardManager& card) {
  std::ostringstream stream;
  card.SaveToStream(stream);
  std::vector<std::string> lines;
  std::string text = stream.str();
  for (std::size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2)) {
    lines.push_back(text.substr(0, end));
  }
  EXPECT_EQ(text, "") << "every line ends in CR LF";
  return lines;
}

TEST(vCardRead, Table) {
  struct Row {
    const char* what;
    std::string text;
    std::string expected;
  };
  const Row rows[] = {
      {"name and telephone", "BEGIN:VCARD\r\nN:Doe;John\r\nTEL;WORK;VOICE:123\r\nEND:VCARD\r\n",
       "FN=|N=Doe,John,,,|TEL[1,3]=123"},
      {"TYPE= is not a flag word", "BEGIN:VCARD\nTEL;TYPE=WORK:1\nEND:VCARD\n", "FN=|N=,,,,|TEL[]=1"},
      {"folded line stays apart", "BEGIN:VCARD\nURL:a\n more\nEND:VCARD\n", "FN=|N=,,,,|URL=a"},
      {"a ; always separates", "BEGIN:VCARD\nURL:a;b\nEND:VCARD\n", "FN=|N=,,,,|URL=a"},
      {"CR-only line ends", "BEGIN:VCARD\rFN:Ann\rTITLE:Dr\rEND:VCARD\r",
       "FN=Ann|N=,,,,|TITLE=Dr"},
      {"only the first vCard", "BEGIN:VCARD\nFN:One\nEND:VCARD\nBEGIN:VCARD\nFN:Two\nEND:VCARD\n",
       "FN=One|N=,,,,"},
      {"later single lines replace", "BEGIN:VCARD\nFN:A\nFN:B\nORG:X;Y;Z\nEND:VCARD", "FN=B|N=,,,,|ORG=X,Y"},
      {"names ignore case", "begin:vcard\nfn:Ann\nEmail;internet:a@b\nend:VCard\n",
       "FN=Ann|N=,,,,|EMAIL[5]=a@b"},
      {"lines outside the block", "FN:Out\nBEGIN:VCARD\nEND:VCARD\nFN:After\n", "FN=|N=,,,,"},
      {"no END", "BEGIN:VCARD\nFN:Ann\n", "invalid"},
      {"no vCard at all", "hello\n", "invalid"},
      {"empty stream", "", "invalid"},
      {"address parts and flags",
       "BEGIN:VCARD\nADR;HOME;POSTAL:1;2;3;4;5;6;7;8\nADR:;;Street\nEND:VCARD\n",
       "FN=|N=,,,,|ADR[2,4]=1,2,3,4,5,6,7|ADR[]=,,Street,,,,"},
      {"standard spellings of misspelt words",
       "BEGIN:VCARD\nTEL;VIDEO:1\nTEL;VIODEO:2\nEMAIL;EWORLD;MCIMAIL:x\nEMAIL;EWORD;MCMAILE:y\nEND:VCARD\n",
       "FN=|N=,,,,|TEL[12]=1|TEL[12]=2|EMAIL[4,7]=x|EMAIL[4,7]=y"},
      {"quoted-printable value",
       "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller;Hans\nEND:VCARD\n",
       "FN=|N=M\xFCller,Hans,,,"},
      {"quoted-printable, lower case, soft line breaks joined",
       "BEGIN:VCARD\r\nADR;HOME;encoding=quoted-printable:;;Main=\r\n Street=0D=0A=\r\n1;Town\r\nEND:VCARD\r\n",
       "FN=|N=,,,,|ADR[4]=,,Main Street\r\n1,Town,,,"},
      {"bare QUOTED-PRINTABLE parameter", "BEGIN:VCARD\nFN;QUOTED-PRINTABLE:A=3DB\nEND:VCARD\n",
       "FN=A=B|N=,,,,"},
      {"a soft break never swallows END", "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:A=\nEND:VCARD\n",
       "FN=A|N=,,,,"},
      {"CP932 text passes unchanged", "BEGIN:VCARD\nFN:\x83\x5C\x83\x74\x83\x67\nN:\x93\x63\x92\x86;\x82\x61\nEND:VCARD\n",
       "FN=\x83\x5C\x83\x74\x83\x67|N=\x93\x63\x92\x86,\x82\x61,,,"},
  };
  for (const Row& row : rows) EXPECT_EQ(Describe(Read(row.text)), row.expected) << row.what;
}

TEST(vCardRead, DisplayName) {
  EXPECT_EQ(Read("BEGIN:VCARD\nN:Doe;John\nEND:VCARD\n").GetDisplayName(), "Doe John");
  EXPECT_EQ(Read("BEGIN:VCARD\nFN:Ann\nN:Doe;John\nEND:VCARD\n").GetDisplayName(), "Ann");
}

TEST(vCardRead, ReadsTheWholeStreamFromItsStart) {
  TvCardManager card;
  std::istringstream stream("BEGIN:VCARD\nFN:Ann\nEND:VCARD\n");
  stream.seekg(5);
  card.LoadFromStream(stream);
  EXPECT_EQ(card.GetFormattedName(), "Ann");
  std::istringstream empty("");
  card.LoadFromStream(empty);
  EXPECT_FALSE(card.IsValid());
  EXPECT_EQ(card.GetFormattedName(), "");
}

TEST(vCardWrite, Table) {
  struct Row {
    const char* what;
    std::function<void(TvCardManager&)> fill;
    std::vector<std::string> lines;
  };
  TAddress home;
  home.flags[kAdrHome] = true;
  TTelephone five;
  five.number = "5";
  TTelephone video;
  video.flags[kTelPref] = true;
  video.flags[kTelVideo] = true;
  video.number = "1";
  TElectronicMail mail;
  mail.flags[kMailEWorld] = true;
  mail.flags[kMailMciMail] = true;
  mail.address = "m@x";
  const Row rows[] = {
      {"formatted name only", [](TvCardManager& c) { c.SetFormattedName("Ann"); },
       {"BEGIN:VCARD", "FN:Ann", "N:;;;;", "", "", "", "", "END:VCARD"}},
      {"empty address is an empty line", [](TvCardManager& c) { c.AddAddress({}); },
       {"BEGIN:VCARD", "", "N:;;;;", "", "", "", "", "", "END:VCARD"}},
      {"home address without parts", [&](TvCardManager& c) { c.AddAddress(home); },
       {"BEGIN:VCARD", "", "N:;;;;", "ADR;HOME:;;;;;;;", "", "", "", "", "END:VCARD"}},
      {"telephones and mail, words spelt as the player writes them",
       [&](TvCardManager& c) {
         c.AddTelephone(five);
         c.AddTelephone(video);
         c.AddTelephone({});
         c.AddEMail(mail);
         c.AddEMail({});
       },
       {"BEGIN:VCARD", "", "N:;;;;", "TEL:5", "TEL;PREF;VIODEO:1", "", "EMAIL;EWORD;MCMAILE:m@x", "",
        "", "", "", "", "END:VCARD"}},
      {"every single field",
       [](TvCardManager& c) {
         c.SetFamilyName("F");
         c.SetGivenName("G");
         c.SetAdditionalNames("A");
         c.SetNamePrefix("P");
         c.SetNameSuffix("S");
         c.SetTitle("T");
         c.SetRole("R");
         c.SetOrgUnit("U");
         c.SetURL("u");
       },
       {"BEGIN:VCARD", "", "N:F;G;A;P;S", "TITLE:T", "ROLE:R", "ORG:;U", "URL:u", "END:VCARD"}},
  };
  for (const Row& row : rows) {
    TvCardManager card;
    row.fill(card);
    EXPECT_EQ(WrittenLines(card), row.lines) << row.what;
  }
}

TEST(vCardWrite, ReadsBackWhatItWrites) {
  TvCardManager card = Read(
      "BEGIN:VCARD\nFN:Ann Lee\nN:Lee;Ann;M;Dr;Jr\nADR;WORK;PARCEL:1;2;3;4;5;6;7\n"
      "TEL;HOME;FAX:9\nEMAIL;INTERNET;X400:a@b\nTITLE:T\nROLE:R\nORG:O;U\nURL:u\nEND:VCARD\n");
  const std::string before = Describe(card);
  std::ostringstream out;
  card.SaveToStream(out);
  EXPECT_EQ(Describe(Read(out.str())), before);
}

// Where a header offset points: the text from there to its line's end.
std::string LineAt(const std::string& record, std::uint32_t offset) {
  const std::string text = record.substr(offset);
  return text.substr(0, text.find('\0'));
}

TEST(vCardDeviceRecord, GoldenBytesOfTheSmallestContact) {
  TvCardManager card;
  card.SetFormattedName("Ann");
  TContactRecordHeader header;
  header.index = 7;
  std::string text;
  card.BuildDeviceRecord(header, text);
  const std::string z(2, '\0');
  EXPECT_EQ(text, "BEGIN:VCARD" + z + "FN:Ann" + z + "N:;;;;" + z + z + z + z + z + "END:VCARD" + z);
  TContactRecordHeader expected;
  expected.index = 7;  // the store's to set
  expected.nameLine = 53;  // 32 + 11 + 6 + 2 x 2
  expected.telLine = 32;
  expected.titleLine = 61;
  expected.emailLine = 32;
  expected.urlLine = 67;
  expected.adrLine = 32;
  EXPECT_EQ(header, expected);
}

TEST(vCardDeviceRecord, EveryOffsetPointsAtItsLine) {
  TvCardManager card = Read(
      "BEGIN:VCARD\nFN:\x83\x5C\x83\x74\x83\x67\nN:Lee;Ann\nADR;HOME:;;Street\nADR:;;Two\n"
      "TEL;CELL:1\nTEL:2\nEMAIL:a@b\nTITLE:T\nURL:u\nEND:VCARD\n");
  TContactRecordHeader header;
  std::string text;
  card.BuildDeviceRecord(header, text);
  const std::string record(32, '\0');
  const std::string whole = record + text;
  EXPECT_EQ(header.magic, 0x7788);
  EXPECT_EQ(LineAt(whole, header.nameLine), "N:Lee;Ann;;;");
  EXPECT_EQ(LineAt(whole, header.adrLine), "ADR;HOME:;;Street;;;;;");
  EXPECT_EQ(LineAt(whole, header.telLine), "TEL;CELL:1");
  EXPECT_EQ(LineAt(whole, header.emailLine), "EMAIL:a@b");
  EXPECT_EQ(LineAt(whole, header.titleLine), "TITLE:T");
  EXPECT_EQ(LineAt(whole, header.urlLine), "URL:u");
  // Every line is followed by two zero bytes and nothing else holds a zero.
  EXPECT_EQ(text.substr(text.size() - 11), std::string("END:VCARD") + '\0' + '\0');

  // A contact without telephones, mail or addresses, encoded by the same
  // codec afterwards, points those offsets at the start of its text.
  card.Clear();
  card.SetFormattedName("B");
  card.BuildDeviceRecord(header, text);
  EXPECT_EQ(header.telLine, 32u);
  EXPECT_EQ(header.emailLine, 32u);
  EXPECT_EQ(header.adrLine, 32u);
}

TEST(vCardAccessors, IndexesOutsideTheListsDoNothing) {
  TvCardManager card;
  TTelephone phone;
  phone.number = "1";
  card.AddTelephone(phone);
  TTelephone out;
  out.number = "unchanged";
  EXPECT_FALSE(card.GetTelephone(1, out));
  EXPECT_FALSE(card.GetTelephone(-1, out));
  EXPECT_EQ(out.number, "unchanged");
  EXPECT_FALSE(card.SetTelephone(1, out));
  TAddress address;
  EXPECT_FALSE(card.GetAddress(0, address));
  EXPECT_FALSE(card.SetAddress(0, address));
  TElectronicMail mail;
  EXPECT_FALSE(card.GetEMail(0, mail));
  EXPECT_FALSE(card.SetEMail(0, mail));

  phone.number = "2";
  phone.flags[kTelCar] = true;
  EXPECT_TRUE(card.SetTelephone(0, phone));
  EXPECT_TRUE(card.GetTelephone(0, out));
  EXPECT_EQ(out, phone);
  EXPECT_EQ(card.TelephoneCount(), 1);
}

// Debian's python3-vobject reads our ".vcf" output and agrees on the values.
TEST(vCardOutside, VobjectReadsWhatWeWrite) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  TvCardManager card = Read(
      "BEGIN:VCARD\nFN:Ann Lee\nN:Lee;Ann;May;Dr;Jr\nADR;HOME:;;1 Main St;Town;;12345;Land\n"
      "TEL;WORK;VOICE:123\nTEL;CELL:456\nEMAIL;INTERNET:ann@example.com\nTITLE:Boss\nROLE:Lead\n"
      "ORG:Acme;Dev\nURL:http://example.com/\nEND:VCARD\n");
  const sim::TempFolder dir;
  std::ostringstream saved;
  card.SaveToStream(saved);
  const std::string path = dir.write("card.vcf", saved.str());
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read())
n = c.n.value
a = c.adr.value
print(c.fn.value)
print("|".join([n.family, n.given, n.additional, n.prefix, n.suffix]))
print("|".join([a.street, a.city, a.code, a.country]) + "|" + ",".join(c.adr.singletonparams))
print("|".join(t.value + "," + ",".join(t.singletonparams) for t in c.contents["tel"]))
print(c.email.value + "|" + c.title.value + "|" + c.role.value)
print("|".join(c.org.value) + "|" + c.url.value)
)",
                                           {path});
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output,
            "Ann Lee\n"
            "Lee|Ann|May|Dr|Jr\n"
            "1 Main St|Town|12345|Land|HOME\n"
            "123,WORK,VOICE|456,CELL\n"
            "ann@example.com|Boss|Lead\n"
            "Acme|Dev|http://example.com/\n");
}

}  // namespace
