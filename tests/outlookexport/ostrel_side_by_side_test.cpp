// Whole-store exports on several threads at once, as hosts that each hold an
// object of their own run them: every export is whole, and the "tmp" that
// their work folders share is gone after the last one.
#include <barrier>
#include <thread>

#include "tests/outlookexport/OstrelFixture.h"

namespace ostreltest {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

constexpr int kThreads = 8;

// Rounds of whole-store exports started together on kThreads threads, each
// thread with an object of its own, its own destination "target<t>" and log
// "logs/<t>.log": some start while others take "tmp" away, some finish while
// others still work in it. After each round "tmp" must be gone; what a round
// leaves is counted and cleared, so that every round starts without it.
class OstrelSideBySide : public OstrelFixture {
 protected:
  std::string target(int thread) { return folder("target" + std::to_string(thread)); }
  std::string log(int thread) { return sim::ReadHostFile(folder("logs") + "/" + std::to_string(thread) + ".log"); }

  // Each thread's results, round by round.
  std::vector<std::vector<std::int32_t>> exportSideBySide(std::int16_t kind, int rounds) {
    const std::string tmp = libraryHost() + "/tmp";
    std::barrier roundEnd(kThreads, [&]() noexcept {
      std::error_code error;
      if (std::filesystem::remove_all(tmp, error) > 0) ++roundsLeavingTmp;
    });
    const std::u16string logPath = U16(windows(folder("logs")));
    std::vector<std::vector<std::int32_t>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      const std::u16string destination = U16(windows(target(t)));
      const std::u16string logName = U16(std::to_string(t) + ".log");
      threads.emplace_back([&, t, destination, logName] {
        for (int round = 0; round < rounds; ++round) {
          // An object for each export, as a host makes one: the COM layer
          // makes them one at a time, so a round's exports start staggered.
          ComPtr<_Ostrel2> object;
          if (coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, object.put()) == S_OK) {
            results[t].push_back(ExportAllOn(*object.get(), kind, destination, u"", logName, logPath));
          }
          object.reset();
          roundEnd.arrive_and_wait();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    return results;
  }

  int roundsLeavingTmp = 0;
};

// A kind the component does not know only makes the work folder and writes
// the log: the quickest exports, which start and end most often while others
// start.
TEST_F(OstrelSideBySide, ExportsStartingWhileOthersEndAllSucceed) {
  constexpr int kRounds = 100;
  const auto results = exportSideBySide(0, kRounds);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[t], std::vector<std::int32_t>(kRounds, 0)) << "thread " << t;
    EXPECT_EQ(Occurrences(log(t), "[Export starting time:"), std::size_t{kRounds}) << "thread " << t;
  }
  EXPECT_EQ(roundsLeavingTmp, 0);
}

TEST_F(OstrelSideBySide, ContactsExportedSideBySideAreWhole) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "Contact 1"}});
  machine.addOutlookItem("Contacts/2.ini", {{"FullName", "Contact 2"}});
  constexpr int kRounds = 10;
  const auto results = exportSideBySide(ostrel::kOutlookContacts, kRounds);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[t], std::vector<std::int32_t>(kRounds, 0)) << "thread " << t;
    EXPECT_EQ(FilesIn(target(t)), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf"}));
    EXPECT_NE(sim::ReadHostFile(target(t) + "/OutlookvCard2.vcf").find("FN:Contact 2\r\n"), std::string::npos);
    EXPECT_EQ(Occurrences(log(t), "Export Data Count:2\r\n--Address book export finish--\r\n"), std::size_t{kRounds})
        << "thread " << t;
  }
  EXPECT_EQ(roundsLeavingTmp, 0);
}

}  // namespace
}  // namespace ostreltest
