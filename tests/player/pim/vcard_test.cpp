// The vCard codec: reading ".vcf" text, writing it, and the player's device
// record.
#include "player/pim/vCardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DebianPython.h"
#include "tests/support/SimPlayer.h"
#include "tests/support/TempFolder.h"

namespace {

// Lists the positions of set flags in ascending order, comma-separated. For example, flags 1 and 3
// set give "1,3", and no flags give "".
std::string FlagText(const auto& flags) {
  std::string text;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) text += (text.empty() ? "" : ",") + std::to_string(i);
  }
  return text;
}

// Everything the codec holds, as one line of text to compare against.
std::string Describe(const TvCardManager& card) {
  // An invalid card describes as "invalid" alone, so a table can expect a failed read without
  // naming any field.
  if (!card.IsValid()) return "invalid";
  std::string text = "FN=" + card.GetFormattedName() + "|N=" + card.GetFamilyName() + "," +
                     card.GetGivenName() + "," + card.GetAdditionalNames() + "," +
                     card.GetNamePrefix() + "," + card.GetNameSuffix();
  // TITLE, ROLE, ORG and URL appear only when they hold something. ORG is "," when both of its
  // parts are empty, and is skipped then too.
  for (const auto& [name, value] :
       {std::pair{"TITLE", card.GetTitle()}, {"ROLE", card.GetRole()},
        {"ORG", card.GetOrgName() + "," + card.GetOrgUnit()}, {"URL", card.GetURL()}}) {
    if (value != "," && !value.empty()) text += std::string("|") + name + "=" + value;
  }
  for (int i = 0; i < card.AddressCount(); ++i) {
    TAddress a;
    card.GetAddress(i, a);
    // Addresses, telephones and mails are listed in stored order with their flag positions, so the
    // reading order of repeated lines is part of what gets compared.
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
  // Whether reading worked is taken from IsValid afterwards, not from a return value.
  card.LoadFromStream(stream);
  return card;
}

std::vector<std::string> WrittenLines(TvCardManager& card) {
  std::ostringstream stream;
  card.SaveToStream(stream);
  std::vector<std::string> lines;
  std::string text = stream.str();
  // Splits on CR LF only. A lone CR or LF stays inside a line, and anything after the last CR LF
  // is left in text.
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
  // TYPE=WORK sets no flag, while WORK;VOICE sets flags 1 and 3. FN, URL, TITLE, ROLE, TEL and
  // EMAIL keep ";" as text, while ORG keeps its first two parts. A later FN replaces an earlier
  // one, and only the first BEGIN..END block is read. A text with no END, no BEGIN or nothing at
  // all is invalid. ADR keeps seven parts and drops the eighth. VIODEO, EWORD and MCMAILE set the
  // same flags as VIDEO, EWORLD and MCIMAIL.
  const Row rows[] = {
      {"name and telephone", "BEGIN:VCARD\r\nN:Doe;John\r\nTEL;WORK;VOICE:123\r\nEND:VCARD\r\n",
       "FN=|N=Doe,John,,,|TEL[1,3]=123"},
      {"TYPE= is not a flag word", "BEGIN:VCARD\nTEL;TYPE=WORK:1\nEND:VCARD\n", "FN=|N=,,,,|TEL[]=1"},
      {"a folded line continues the one before", "BEGIN:VCARD\nURL:a\n more\nEND:VCARD\n",
       "FN=|N=,,,,|URL=amore"},
      {"a text of one value keeps its ;",
       "BEGIN:VCARD\nFN:a;b\nURL:a;b\nTITLE;ENCODING=QUOTED-PRINTABLE:Dr=3B Prof; x\nROLE:r;\n"
       "TEL;CELL:1;2\nEMAIL:a;b\nEND:VCARD\n",
       "FN=a;b|N=,,,,|TITLE=Dr; Prof; x|ROLE=r;|URL=a;b|TEL[6]=1;2|EMAIL[]=a;b"},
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
      {"continuations holding : and ;, in a structured value and a single one",
       "BEGIN:VCARD\r\nN;ENCODING=QUOTED-PRINTABLE:Do=\r\ne: x;John=\r\nny;A\r\n"
       "FN;ENCODING=QUOTED-PRINTABLE:Lunch; with=\r\n Bob: x=\r\nEND: y\r\nEND:VCARD\r\n",
       "FN=Lunch; with Bob: xEND: y|N=Doe: x,Johnny,A,,"},
      {"CP932 text passes unchanged", "BEGIN:VCARD\nFN:\x83\x5C\x83\x74\x83\x67\nN:\x93\x63\x92\x86;\x82\x61\nEND:VCARD\n",
       "FN=\x83\x5C\x83\x74\x83\x67|N=\x93\x63\x92\x86,\x82\x61,,,"},
  };
  // Every row goes through the reader and Describe; row.what names the row that differs.
  for (const Row& row : rows) EXPECT_EQ(Describe(Read(row.text)), row.expected) << row.what;
}

// Lines folded as RFC 2425 folds them are one line again before they are
// read, and backslash escapes are decoded: "\;" is a character of its
// component, not a separator.
TEST(vCardRead, FoldedLinesAndEscapes) {
  struct Row {
    const char* what;
    std::string lines;  // between BEGIN:VCARD and END:VCARD
    std::string expected;
  };
  // A fold is a CR LF or LF followed by one blank or tab, and both are removed. A second blank or
  // tab stays as text, so "  Lee" joins as " Lee". "\," and "\;" give their character, "\\" gives
  // one backslash, and "\n" and "\N" give CR LF. "\t" and a trailing backslash stay as written.
  // Escapes also apply after quoted-printable decoding, so "=5C=5C" gives one backslash.
  const Row rows[] = {
      {"a folded formatted name keeps its tail",
       "VERSION:3.0\r\nFN:Hans Maier aus Sigmaringen-Veringen-Alt\r\n heim",
       "FN=Hans Maier aus Sigmaringen-Veringen-Altheim|N=,,,,"},
      {"a folded address keeps every part",
       "ADR;TYPE=HOME:;Hinterhaus;Hauptstr. 5;Verin\r\n gen;Baden-\r\n\tWuerttemberg;72519;Deutsch\r\n land",
       "FN=|N=,,,,|ADR[]=,Hinterhaus,Hauptstr. 5,Veringen,Baden-Wuerttemberg,72519,Deutschland"},
      {"a fold takes one blank or tab, more are text", "FN:Ann\r\n  Lee\r\nTITLE:a\n\t\tb",
       "FN=Ann Lee|N=,,,,|TITLE=a\tb"},
      {"a folded head", "TE\r\n L;CE\r\n LL:1\r\n 2", "FN=|N=,,,,|TEL[6]=12"},
      {"escapes in a structured value and a text",
       "ORG:Meier & Soehne\\, GmbH;Vertrieb\\; Region Sued\r\nTITLE:a\\\\b\\nc\\Nd\\te\\",
       "FN=|N=,,,,|TITLE=a\\b\r\nc\r\nd\\te\\|ORG=Meier & Soehne, GmbH,Vertrieb; Region Sued"},
      {"an escaped ; stays in its component", "N:Doe\\;Smith;John\\\\;A",
       "FN=|N=Doe;Smith,John\\,A,,"},
      {"quoted-printable with escapes as 2.1 phones write them",
       "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:A=3Db\\;c;D=5C=5C=\r\n;E",
       "FN=|N=A=b;c,D\\,E,,"},
  };
  for (const Row& row : rows) {
    // Each row's lines are wrapped in one block with CR LF ends.
    EXPECT_EQ(Describe(Read("BEGIN:VCARD\r\n" + row.lines + "\r\nEND:VCARD\r\n")), row.expected) << row.what;
  }
}

// The second byte of a double-byte character is 0x5C, a backslash in ASCII,
// in many common characters: it escapes nothing, and a backslash of the
// text is written as an escape and read back.
TEST(vCardRead, DoubleByteCharactersEndingInABackslashByte) {
  sim::Machine machine;
  // Under code page 932 the reader takes each pair as one character, so its 0x5C escapes nothing.
  // Only the separate "\n" after the second pair becomes CR LF.
  machine.setCodePage(932);
  // "\x95\x5C" and "\x83\x5C" end in 0x5C.
  const std::string text = "BEGIN:VCARD\r\nN:\x95\x5C;\x83\x5C\\n\r\nORG:\x95\x5C;x\r\nEND:VCARD\r\n";
  TvCardManager card = Read(text);
  EXPECT_EQ(Describe(card), "FN=|N=\x95\x5C,\x83\x5C\r\n,,,|ORG=\x95\x5C,x");
  // The title holds two real backslashes with a pair ending in 0x5C between them.
  card.SetTitle("C:\\\x95\x5C\\new");
  std::ostringstream out;
  card.SaveToStream(out);
  // When written, each real backslash is doubled while the pair's 0x5C stays single, and reading
  // the output back gives the same card.
  EXPECT_NE(out.str().find("\r\nTITLE:C:\\\\\x95\x5C\\\\new\r\n"), std::string::npos) << out.str();
  EXPECT_EQ(Describe(Read(out.str())), Describe(card));
}

TEST(vCardRead, DisplayName) {
  // Without FN, the display name is family and given joined by a blank. An FN takes precedence
  // over N.
  EXPECT_EQ(Read("BEGIN:VCARD\nN:Doe;John\nEND:VCARD\n").GetDisplayName(), "Doe John");
  EXPECT_EQ(Read("BEGIN:VCARD\nFN:Ann\nN:Doe;John\nEND:VCARD\n").GetDisplayName(), "Ann");
}

TEST(vCardRead, ReadsTheWholeStreamFromItsStart) {
  TvCardManager card;
  std::istringstream stream("BEGIN:VCARD\nFN:Ann\nEND:VCARD\n");
  // The seek position is ignored: the whole stream is read from its start, so FN is still found.
  stream.seekg(5);
  card.LoadFromStream(stream);
  EXPECT_EQ(card.GetFormattedName(), "Ann");
  std::istringstream empty("");
  // Reading an empty stream afterwards leaves the card invalid and drops the earlier FN.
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
  // Lines come in a fixed order: BEGIN, FN, N, each ADR, each TEL, each EMAIL, TITLE, ROLE, ORG,
  // URL, END. A missing FN, an empty address, telephone or mail, and an empty TITLE, ROLE, ORG or
  // URL each still take an empty line. N is always written, as "N:;;;;" when empty, and an address
  // without parts is written with seven separators.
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
         // The flags PREF and VIDEO are written as "PREF;VIODEO", and EWORLD and MCIMAIL as
         // "EWORD;MCMAILE".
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
         // With only the unit set, ORG is written with an empty first part, "ORG:;U".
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
  // Every field that Describe shows must survive SaveToStream followed by a fresh read.
  TvCardManager card = Read(
      "BEGIN:VCARD\nFN:Ann Lee\nN:Lee;Ann;M;Dr;Jr\nADR;WORK;PARCEL:1;2;3;4;5;6;7\n"
      "TEL;HOME;FAX:9\nEMAIL;INTERNET;X400:a@b\nTITLE:T\nROLE:R\nORG:O;U\nURL:u\nEND:VCARD\n");
  const std::string before = Describe(card);
  std::ostringstream out;
  card.SaveToStream(out);
  EXPECT_EQ(Describe(Read(out.str())), before);
}

// Values that the file form cannot hold as they stand go quoted-printable and
// read back whole; every other line is written as before.
TEST(vCardWrite, KeepsWhatTheReaderDecoded) {
  struct Row {
    const char* what;
    std::string line;     // read between BEGIN:VCARD and END:VCARD
    std::string written;  // the line the writer makes of it
  };
  // CR, LF, tab or a ";" inside a component makes the value quoted-printable. Then "=" and bytes
  // from 0x80 are escaped too, and CHARSET names the code page when such a byte is present. A
  // value needing none of this, such as "M\xFCller = 1", is written plain even with its high byte.
  // A line left unchanged keeps its bytes.
  const Row rows[] = {
      {"line break in a street",
       "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Street 1=0D=0ABack house;Town;;123;Land",
       "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Street 1=0D=0ABack house;Town;;123;Land;"},
      {"semicolon in a family name", "N;ENCODING=QUOTED-PRINTABLE:Semi=3Bcolon;Given",
       "N;ENCODING=QUOTED-PRINTABLE:Semi=3Bcolon;Given;;;"},
      {"tab and = in a title, accent escaped too and its code page named", "TITLE;QUOTED-PRINTABLE:a=09b=3Dc=E9",
       "TITLE;CHARSET=WINDOWS-1252;ENCODING=QUOTED-PRINTABLE:a=09b=3Dc=E9"},
      {"LF in a telephone number", "TEL;CELL;ENCODING=QUOTED-PRINTABLE:1=0A2",
       "TEL;CELL;ENCODING=QUOTED-PRINTABLE:1=0A2"},
      {"semicolon in an organisation unit", "ORG;ENCODING=QUOTED-PRINTABLE:Org;Unit=3BTwo",
       "ORG;ENCODING=QUOTED-PRINTABLE:Org;Unit=3BTwo"},
      {"decoded text needing no escape is plain", "FN;ENCODING=QUOTED-PRINTABLE:M=FCller =3D 1",
       "FN:M\xFCller = 1"},
      {"plain line stays byte for byte", "URL:http://a.example/?x=1&y=%20",
       "URL:http://a.example/?x=1&y=%20"},
  };
  for (const Row& row : rows) {
    TvCardManager card = Read("BEGIN:VCARD\r\n" + row.line + "\r\nEND:VCARD\r\n");
    const std::vector<std::string> lines = WrittenLines(card);
    // The expected line must appear among the written lines, and the written output must read back
    // to the same card.
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.written), lines.end()) << row.what;
    std::ostringstream out;
    card.SaveToStream(out);
    EXPECT_EQ(Describe(Read(out.str())), Describe(card)) << row.what;
  }
}

// Where a header offset points: the text from there to its line's end.
std::string LineAt(const std::string& record, std::uint32_t offset) {
  // Offsets count from the record's start, header included. The line runs to the first zero byte.
  const std::string text = record.substr(offset);
  return text.substr(0, text.find('\0'));
}

TEST(vCardDeviceRecord, GoldenBytesOfTheSmallestContact) {
  TvCardManager card;
  card.SetFormattedName("Ann");
  TContactRecordHeader header;
  header.index = 7;
  std::string text;
  // BuildDeviceRecord fills the header's offsets and magic and produces the text that follows the
  // 32-byte header.
  card.BuildDeviceRecord(header, text);
  const std::string z(2, '\0');
  EXPECT_EQ(text, "BEGIN:VCARD" + z + "FN:Ann" + z + "N:;;;;" + z + z + z + z + z + "END:VCARD" + z);
  TContactRecordHeader expected;
  expected.index = 7;  // the store's to set
  expected.nameLine = 53;  // 32 + 11 + 6 + 2 x 2
  // TEL, EMAIL and ADR have no line here, so they point at 32, the first text byte.
  expected.telLine = 32;
  // N, "N:;;;;" at 53 with its two zero bytes, ends at 61. Empty TITLE, ROLE and ORG take two
  // bytes each, giving 61 + 6 = 67 for URL.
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
  // Prefixing 32 zero bytes lets the header's offsets index the text directly.
  const std::string whole = record + text;
  EXPECT_EQ(header.magic, 0x7788);
  // N is written with all five parts, so "Lee;Ann" gains three separators.
  EXPECT_EQ(LineAt(whole, header.nameLine), "N:Lee;Ann;;;");
  // With two addresses and two telephones on the card, the offsets point at the first of each.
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
  // The same header and text are passed again, so this checks that offsets from the earlier card
  // are replaced rather than kept.
  card.BuildDeviceRecord(header, text);
  EXPECT_EQ(header.telLine, 32u);
  EXPECT_EQ(header.emailLine, 32u);
  EXPECT_EQ(header.adrLine, 32u);
}

// The player's records are line-based: a line break inside a value is a blank there.
TEST(vCardDeviceRecord, LineBreaksInValuesBecomeBlanks) {
  TvCardManager card = Read(
      "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Ann=0D=0ALee\r\n"
      "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Street 1=0D=0ABack house=0Dyard=0Aend;Town;;123;Land\r\n"
      "TITLE:T\r\nEND:VCARD\r\n");
  TContactRecordHeader header;
  std::string text;
  card.BuildDeviceRecord(header, text);
  const std::string z(2, '\0');
  // A CR LF pair, a lone CR and a lone LF each become one blank. In FN the pair gives "Ann Lee",
  // and in the street "=0D=0A", "=0D" and "=0A" each give one blank.
  EXPECT_EQ(text, "BEGIN:VCARD" + z + "FN:Ann Lee" + z + "N:;;;;" + z +
                      "ADR;HOME:;;Street 1 Back house yard end;Town;;123;Land;" + z + "TITLE:T" + z + z +
                      z + z + "END:VCARD" + z);
  const std::string whole = std::string(32, '\0') + text;
  EXPECT_EQ(LineAt(whole, header.adrLine), "ADR;HOME:;;Street 1 Back house yard end;Town;;123;Land;");
  EXPECT_EQ(LineAt(whole, header.titleLine), "TITLE:T");
  // The ".vcf" form keeps the breaks.
  TAddress address;
  card.GetAddress(0, address);
  EXPECT_EQ(address.street, "Street 1\r\nBack house\ryard\nend");
}

// A declared character set, or UTF-8 by definition in a vCard 3.0 or 4.0, is
// converted into the system code page; everything else is taken as it stands.
TEST(vCardRead, CharacterSetsIntoTheCodePage) {
  struct Row {
    const char* what;
    std::string lines;
    std::string cp1252;
    std::string cp932;
  };
  // Each character the target code page lacks becomes one "?", and so does an invalid UTF-8 byte.
  // An unknown CHARSET, or one carrying a "//" option, leaves the bytes as they stand. For 4.0, a
  // named ISO-8859-1 set overrides the UTF-8 default. "a\xFF" "b" is split because a hex escape
  // would otherwise take in the "b".
  const Row rows[] = {
      {"UTF-8", "FN;CHARSET=UTF-8:Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "Caf\xE9 ??",
       "Caf? \x93\xFA\x96\x7B"},
      {"UTF-8, quoted-printable, lower case",
       "FN;charset=utf-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller =E6=97=A5", "M\xFCller ?",
       "M?ller \x93\xFA"},
      {"ISO-8859-1", "FN;CHARSET=ISO-8859-1:M\xFCller \xA4", "M\xFCller \xA4", "M?ller ?"},
      {"SHIFT_JIS", "FN;CHARSET=SHIFT_JIS:\x93\xFA\x96\x7B \xB1", "?? ?", "\x93\xFA\x96\x7B \xB1"},
      {"vCard 3.0 is UTF-8", "VERSION:3.0\r\nFN:Caf\xC3\xA9 \xE6\x97\xA5", "Caf\xE9 ?", "Caf? \x93\xFA"},
      {"vCard 4.0 is UTF-8, a named set still counts",
       "VERSION:4.0\r\nFN;CHARSET=ISO-8859-1:\xE9", "\xE9", "?"},
      {"vCard 2.1 is taken as it stands", "VERSION:2.1\r\nFN:\x93\xFA\xE9", "\x93\xFA\xE9",
       "\x93\xFA\xE9"},
      {"a set iconv does not know", "FN;CHARSET=X-NO-SUCH-SET:\xE9", "\xE9", "\xE9"},
      {"no conversion options from a file", "FN;CHARSET=UTF-8//TRANSLIT:\xC3\xA9", "\xC3\xA9",
       "\xC3\xA9"},
      {"bad UTF-8", "FN;CHARSET=UTF-8:a\xFF" "b", "a?b", "a?b"},
  };
  // Each code page gets its own simulated machine, since conversion targets the code page set on
  // that machine.
  for (const int codePage : {1252, 932}) {
    sim::Machine machine;
    machine.setCodePage(codePage);
    for (const Row& row : rows) {
      const TvCardManager card = Read("BEGIN:VCARD\r\n" + row.lines + "\r\nEND:VCARD\r\n");
      EXPECT_EQ(card.GetFormattedName(), codePage == 1252 ? row.cp1252 : row.cp932)
          << row.what << " under " << codePage;
    }
  }
  // Every value of the line, not the first alone.
  sim::Machine machine;
  machine.setCodePage(932);
  // VERSION:3.0 makes N UTF-8, while ADR's own CHARSET names SHIFT_JIS. Both are converted into
  // code page 932, and N's two parts form the display name joined by a blank.
  const TvCardManager card = Read(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA\xE9\x83\x8E\r\n"
      "ADR;CHARSET=SHIFT_JIS:;;\x93\x8C\x8B\x9E;\x91\xE5\x8D\xE3\r\nEND:VCARD\r\n");
  EXPECT_EQ(card.GetDisplayName(), "\x8E\x52\x93\x63 \x91\xBE\x98\x59");
  TAddress address;
  card.GetAddress(0, address);
  EXPECT_EQ(address.street + "|" + address.locality, "\x93\x8C\x8B\x9E|\x91\xE5\x8D\xE3");
}

TEST(vCardAccessors, IndexesOutsideTheListsDoNothing) {
  TvCardManager card;
  TTelephone phone;
  phone.number = "1";
  card.AddTelephone(phone);
  TTelephone out;
  out.number = "unchanged";
  // A Get outside the list returns false and leaves out untouched. A Set past the end returns
  // false instead of appending.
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
  // A Set at a valid index replaces the whole entry, flags included, and leaves the count
  // unchanged.
  EXPECT_TRUE(card.SetTelephone(0, phone));
  EXPECT_TRUE(card.GetTelephone(0, out));
  EXPECT_EQ(out, phone);
  EXPECT_EQ(card.TelephoneCount(), 1);
}

// The standard output of a python3 script given the path of our ".vcf"
// output of the card; nothing when the script failed.
std::optional<std::string> ReadByPython(TvCardManager& card, const std::string& script) {
  const sim::TempFolder dir;
  std::ostringstream saved;
  card.SaveToStream(saved);
  // The card is saved as card.vcf in a temporary folder, and that path is the script's only
  // argument.
  return sim::RunDebianPython(script, {dir.write("card.vcf", saved.str())});
}

// Debian's python3-vobject reads our ".vcf" output and agrees on the values.
TEST(vCardOutside, VobjectReadsWhatWeWrite) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  TvCardManager card = Read(
      "BEGIN:VCARD\nFN:Ann Lee\nN:Lee;Ann;May;Dr;Jr\nADR;HOME:;;1 Main St;Town;;12345;Land\n"
      "TEL;WORK;VOICE:123\nTEL;CELL:456\nEMAIL;INTERNET:ann@example.com\nTITLE:Boss\nROLE:Lead\n"
      "ORG:Acme;Dev\nURL:http://example.com/\nEND:VCARD\n");
  // newline="" keeps the CR LF line ends, so vobject sees the file exactly as written. The script
  // prints one group of fields per line.
  const auto output = ReadByPython(card, R"(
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
)");
  ASSERT_TRUE(output.has_value());
  // The flags written on TEL, WORK and VOICE on one line and CELL on the other, come back as
  // vobject's singleton parameters.
  EXPECT_EQ(*output,
            "Ann Lee\n"
            "Lee|Ann|May|Dr|Jr\n"
            "1 Main St|Town|12345|Land|HOME\n"
            "123,WORK,VOICE|456,CELL\n"
            "ann@example.com|Boss|Lead\n"
            "Acme|Dev|http://example.com/\n");
}

// vobject reads the lines that the reader's decoding made quoted-printable:
// the street keeps its line break and the address its town, code and
// country. (vobject decodes before it splits components, so it cuts the
// family name at the "=3B" where our reader keeps it whole.)
TEST(vCardOutside, VobjectReadsQuotedPrintableLines) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  TvCardManager card = Read(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nN;ENCODING=QUOTED-PRINTABLE:Semi=3Bcolon;Given\r\n"
      "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Street 1=0D=0ABack house;Town;;123;Land\r\n"
      "TITLE;ENCODING=QUOTED-PRINTABLE:a=09b\r\nEND:VCARD\r\n");
  // allowQP=True lets vobject decode the quoted-printable lines.
  const auto output = ReadByPython(card, R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read(), allowQP=True)
a = c.adr.value
print(repr([c.fn.value, c.n.value.family, c.n.value.given, a.street, a.city, a.code, a.country,
            c.adr.singletonparams, c.title.value]))
)");
  ASSERT_TRUE(output.has_value());
  // repr shows the street's CR LF and the title's tab as decoded characters.
  EXPECT_EQ(*output,
            "['Ann', 'Semi', 'colon', 'Street 1\\r\\nBack house', 'Town', '123', 'Land', ['WORK'], "
            "'a\\tb']\n");
}

// A phone's vCard 3.0, folded and escaped as RFC 2426 writes it: Debian's
// python3-vobject and our reader agree on every field, in the code page.
TEST(vCardOutside, VobjectAgreesOnAPhonesFoldedAndEscapedCard) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  sim::Machine machine;
  machine.setCodePage(1252);
  // A UTF-8 3.0 card with folds inside FN and ADR, and with escaped ",", ";" and backslash in ORG,
  // TITLE, ADR and URL.
  const std::string text =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Example Phone//Contacts 12.1//DE\r\n"
      "N:M\xC3\xBCller-L\xC3\xBC" "denscheidt;Hans-J\xC3\xBCrgen;;Dr.;\r\n"
      "FN:Dr. Hans-J\xC3\xBCrgen M\xC3\xBCller-L\xC3\xBC" "denscheidt aus Sigmaringen-Veringen-Alt\r\n"
      " heim\r\n"
      "ORG:M\xC3\xBCller & S\xC3\xB6hne\\, GmbH;Vertrieb\\; Region S\xC3\xBC" "d\r\n"
      "TITLE:Leiter\\, Vertrieb\\\\S\xC3\xBC" "d\r\n"
      "ADR;TYPE=WORK:;Geb\xC3\xA4ude 3\\, 2. OG;Hauptstra\xC3\x9F" "e 12;Veringenstadt;Baden-W\xC3\xBCrtte\r\n"
      " mberg;72519;Deutschland\r\n"
      "TEL;TYPE=CELL:+49 171 2345678\r\n"
      "EMAIL;TYPE=INTERNET:hans.mueller@example.de\r\n"
      "URL:https://example.de/kontakt?a=1\\,b=2\r\n"
      "END:VCARD\r\n";
  const sim::TempFolder dir;
  // vobject's fields are encoded to cp1252 so they can be compared byte for byte with our reader's
  // output under code page 1252.
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding="utf-8", newline="").read())
n = c.n.value
a = c.adr.value
fields = [c.fn.value, n.family, n.given, n.prefix, c.org.value[0], c.org.value[1], c.title.value,
          a.extended, a.street, a.city, a.region, a.code, a.country, c.tel.value, c.email.value,
          c.url.value]
sys.stdout.buffer.write("|".join(fields).encode("cp1252"))
)",
                                           {dir.write("phone.vcf", text)});
  ASSERT_TRUE(output.has_value());
  const TvCardManager card = Read(text);
  TAddress a;
  card.GetAddress(0, a);
  TTelephone phone;
  card.GetTelephone(0, phone);
  TElectronicMail mail;
  card.GetEMail(0, mail);
  const std::string ours = card.GetFormattedName() + "|" + card.GetFamilyName() + "|" + card.GetGivenName() +
                           "|" + card.GetNamePrefix() + "|" + card.GetOrgName() + "|" + card.GetOrgUnit() + "|" +
                           card.GetTitle() + "|" + a.extendedAddress + "|" + a.street + "|" + a.locality + "|" +
                           a.region + "|" + a.postalCode + "|" + a.country + "|" + phone.number + "|" +
                           mail.address + "|" + card.GetURL();
  // The literal expectation below keeps both readers from agreeing on the same wrong text.
  EXPECT_EQ(ours, *output);
  EXPECT_EQ(ours,
            "Dr. Hans-J\xFCrgen M\xFCller-L\xFC" "denscheidt aus Sigmaringen-Veringen-Altheim|M\xFCller-L\xFC" "denscheidt|"
            "Hans-J\xFCrgen|Dr.|M\xFCller & S\xF6hne, GmbH|Vertrieb; Region S\xFC" "d|Leiter, Vertrieb\\S\xFC" "d|"
            "Geb\xE4ude 3, 2. OG|Hauptstra\xDF" "e 12|Veringenstadt|Baden-W\xFCrttemberg|72519|Deutschland|"
            "+49 171 2345678|hans.mueller@example.de|https://example.de/kontakt?a=1,b=2");
}

// A quoted-printable line that holds bytes from 0x80 names the code page
// they are in: Debian's python3-vobject reads the right text (the file,
// all ASCII, read as UTF-8 as a phone reads it), and our reader reads the
// file back to the same bytes, also where the code page defines no
// character.
TEST(vCardOutside, QuotedPrintableLinesNameTheirCodePage) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  struct Row {
    int codePage;
    std::string street;  // in the code page
    std::string city;
    std::string line;    // the line written
    std::string read;    // what vobject reads, UTF-8
  };
  const Row rows[] = {
      {1252, "Stra\xDF" "e 5\r\nHinterhaus", "K\xF6ln",
       "ADR;HOME;CHARSET=WINDOWS-1252;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 5=0D=0AHinterhaus;K=F6ln;;;;",
       "Stra\xC3\x9F" "e 5\r\nHinterhaus|K\xC3\xB6ln"},
      {932, "\x93\x8C\x8B\x9E\x93\x73\r\n\x95\x5C\x8E\x44", "\x91\xE5\x8D\xE3",
       "ADR;HOME;CHARSET=CP932;ENCODING=QUOTED-PRINTABLE:;;=93=8C=8B=9E=93s=0D=0A=95\\=8ED;=91=E5=8D=E3;;;;",
       "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\r\n\xE8\xA1\xA8\xE6\x9C\xAD|\xE5\xA4\xA7\xE9\x98\xAA"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePage);
    sim::Machine machine;
    machine.setCodePage(row.codePage);
    TvCardManager card;
    card.SetFormattedName("Ann");
    TAddress home;
    home.flags[kAdrHome] = true;
    home.street = row.street;
    home.locality = row.city;
    card.AddAddress(home);
    const std::vector<std::string> lines = WrittenLines(card);
    // lines[3] is the ADR line, after BEGIN, FN and N. The street's CR LF forces quoted-printable,
    // and printable ASCII bytes stay as they are inside it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << lines[3];
    // vobject reads the file as UTF-8, which works because every written byte is ASCII, and it
    // decodes the escaped bytes by the named CHARSET.
    const auto output = ReadByPython(card, R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding="utf-8", newline="").read(), allowQP=True)
sys.stdout.buffer.write((c.adr.value.street + "|" + c.adr.value.city).encode("utf-8"))
)");
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, row.read);
    std::ostringstream out;
    card.SaveToStream(out);
    const TvCardManager again = Read(out.str());
    TAddress read;
    ASSERT_TRUE(again.GetAddress(0, read));
    // The round trip compares the whole address, flags included.
    EXPECT_EQ(read, home);
  }
  // A byte the code page leaves undefined comes back as it was.
  sim::Machine machine;
  machine.setCodePage(1252);
  TvCardManager card;
  // The CR LF forces quoted-printable, so the two high bytes are escaped and must come back as the
  // same bytes rather than as "?".
  card.SetTitle("a\x81\x8D\r\nb");
  std::ostringstream out;
  card.SaveToStream(out);
  EXPECT_EQ(Read(out.str()).GetTitle(), "a\x81\x8D\r\nb");
}

// A vCard 2.1 with soft line breaks whose continuations hold ":" and ";",
// and texts of one value holding ";": Debian's python3-vobject and our reader
// agree on every field.
TEST(vCardOutside, VobjectAgreesOnContinuationsAndTextsWithSemicolons) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // N's soft breaks join "Do" with "e: x" and "John" with "ny". FN's continuations, including
  // "END: y", are taken in, because only END:VCARD ends the block. The ";" in TITLE, TEL, URL and
  // EMAIL stays, since each of these holds one value.
  const std::string text =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Do=\r\ne: x;John=\r\nny;A\r\n"
      "FN;ENCODING=QUOTED-PRINTABLE:Lunch; with=\r\n Bob: x=\r\nEND: y\r\nTITLE:a;b\r\n"
      "ROLE;ENCODING=QUOTED-PRINTABLE:r=3D1; s\r\nTEL;CELL:1;2\r\nURL:http://x.example/a;b\r\n"
      "EMAIL;INTERNET:a;b@x\r\nEND:VCARD\r\n";
  const sim::TempFolder dir;
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read(), allowQP=True)
n = c.n.value
print("|".join([n.family, n.given, n.additional, c.fn.value, c.title.value, c.role.value,
                c.tel.value, c.url.value, c.email.value]))
)",
                                           {dir.write("card.vcf", text)});
  ASSERT_TRUE(output.has_value());
  const TvCardManager card = Read(text);
  TTelephone phone;
  card.GetTelephone(0, phone);
  TElectronicMail mail;
  card.GetEMail(0, mail);
  const std::string ours = card.GetFamilyName() + "|" + card.GetGivenName() + "|" +
                           card.GetAdditionalNames() + "|" + card.GetFormattedName() + "|" +
                           card.GetTitle() + "|" + card.GetRole() + "|" + phone.number + "|" +
                           card.GetURL() + "|" + mail.address + "\n";
  EXPECT_EQ(ours, *output);
  // The literal expectation keeps both readers from agreeing on the same wrong text.
  EXPECT_EQ(ours, "Doe: x|Johnny|A|Lunch; with Bob: xEND: y|a;b|r=1; s|1;2|http://x.example/a;b|a;b@x\n");
}

}  // namespace
