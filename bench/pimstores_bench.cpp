// The contact and event stores at the player's default limits: importing
// 1000 contacts and 1000 events and saving both stores, then loading them back.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "player/pim/vCalendarDBM.h"
#include "player/pim/vCardDBM.h"

namespace {

constexpr int kItems = 1000;
const std::string kDb = "E:\\MYMUSIC\\DB\\";

// A player drive E: in a temporary folder, removed at exit.
bench::TempPlayer& Player() {
  static bench::TempPlayer player('E', "lumivox-bench");
  return player;
}

std::string Card(int i) {
  const std::string n = std::to_string(i);
  return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Family" + n + ";Given" + n + "\r\nFN:Given" + n +
         " Family" + n + "\r\nTEL;WORK;VOICE:+1 555 01" + n + "\r\nEMAIL;INTERNET:p" + n +
         "@example.com\r\nADR;HOME:;;Street " + n + ";Town;;" + n + ";\r\nEND:VCARD\r\n";
}

std::string Event(int i) {
  const std::string day = std::to_string(10 + i % 18);
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:202403" + day +
         "T100000Z\r\nDTEND:202403" + day + "T110000Z\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:Meeting " +
         std::to_string(i) + "\r\nLOCATION;ENCODING=QUOTED-PRINTABLE:Room =3D" +
         std::to_string(i % 9) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// "<prefix><number>", appended piece by piece: GCC 12 raises a -Wrestrict
// false alarm on a literal prepended to a number's text here.
std::string Numbered(char prefix, int number) {
  std::string name(1, prefix);
  name += std::to_string(number);
  return name;
}

void ImportAndSave(TvCardDBM& contacts, TvCalendarDBM& events) {
  contacts.ClearItems();
  events.ClearItems();
  for (int i = 0; i < kItems; ++i) {
    std::istringstream card(Card(i));
    contacts.ImportStream(card, Numbered('C', i));
    std::istringstream event(Event(i));
    events.ImportStream(event, Numbered('E', i) + ".vcs");
  }
  if (!contacts.Save() || !events.Save()) throw std::runtime_error("the stores were not saved");
}

void BM_ImportAndSave(benchmark::State& state) {
  Player();
  TvCardDBM contacts(kDb, "E:\\");
  TvCalendarDBM events(kDb, "E:\\");
  for (auto _ : state) {
    ImportAndSave(contacts, events);
    if (contacts.GetCount() != kItems || events.GetCount() != kItems) {
      state.SkipWithError("items refused");
    }
  }
}
BENCHMARK(BM_ImportAndSave)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  Player();
  {
    TvCardDBM contacts(kDb, "E:\\");
    TvCalendarDBM events(kDb, "E:\\");
    ImportAndSave(contacts, events);
  }
  for (auto _ : state) {
    TvCardDBM contacts(kDb, "E:\\");
    TvCalendarDBM events(kDb, "E:\\");
    if (!contacts.Load() || !events.Load() || contacts.GetCount() != kItems ||
        events.GetCount() != kItems) {
      state.SkipWithError("stores not loaded");
    }
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
