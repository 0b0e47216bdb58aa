// The progress dialog in both modes on a simulated machine: what it copies
// and names, what it shows, when it lets itself be closed, and what its
// caller learns.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "app/core/MLManager.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/dialogs/ProgressForm.h"
#include "platform/Drives.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/RecordedBoxes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;

// The bytes depend on their position, so a block that is copied out of order or twice changes the
// content compared against Pattern(size) again.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
  return bytes;
}

// P is the source drive and T the target drive. The destructor clears any free-space override on
// T, so a row that sets one does not carry it into the next test.
class ProgressDialog : public testing::Test {
 protected:
  ProgressDialog() {
    machine_.addDrive('P', "PC", false);
    machine_.addDrive('T', "TARGET", false);
  }
  ~ProgressDialog() override { platform::setFreeSpaceOverride('T', std::nullopt); }

  std::string Host(const std::string& winPath) const {
    // Drops the first three characters (drive letter, colon and backslash) and puts the rest under
    // the drive's host folder. "T:\a.bin" becomes hostRoot('T') + "/a.bin". Backslashes deeper in
    // the path are kept as they are.
    return machine_.hostRoot(winPath[0]) + "/" + winPath.substr(3);
  }
  void Write(const std::string& winPath, const std::string& bytes) const { sim::WriteHostFile(Host(winPath), bytes); }
  std::string Read(const std::string& winPath) const { return sim::ReadHostFile(Host(winPath)); }
  bool Exists(const std::string& winPath) const { return fs::exists(Host(winPath)); }

  // Runs an own copy to its end as the timer would, tick after tick.
  static void RunOwnCopy(TProgressForm& dialog) {
    // FormActivate starts the job and each TimerTick advances it. The cap of 100 ticks stops the
    // loop from running forever if JobOver never turns true.
    dialog.FormActivate();
    for (int ticks = 0; !dialog.JobOver() && ticks < 100; ++ticks) dialog.TimerTick();
  }

  sim::Machine machine_;
  apptest::RecordedBoxes boxes_;
};

TEST_F(ProgressDialog, OwnCopyCopiesEachFileUnderAFreeName) {
  struct Row {
    const char* name;
    std::vector<std::string> sources;           // P:\ files: "name=bytes", or a missing name
    std::vector<std::string> taken;             // already on T:\ before the job
    std::vector<std::string> written;           // the target names afterwards
    std::vector<std::string> boxes;
    int filesDone;
  };
  // The dialog rewrites the targets vector in place with the names it really used. A name already
  // taken on T gets the first free "_N" suffix counted from _0, so "a.bin", with a.bin and a_0.bin
  // present, becomes a_1.bin. A missing source keeps its target name, is told in a box and is not
  // counted in FilesDone.
  const Row rows[] = {
      {"no file", {}, {}, {}, {}, 0},
      {"numbered past a.bin and a_0.bin", {"a.bin=new"}, {"a.bin", "a_0.bin"}, {"T:\\a_1.bin"}, {}, 1},
      {"an empty source", {"empty.bin="}, {}, {"T:\\empty.bin"}, {}, 1},
      {"a missing source is told and passed over",
       {"gone.bin", "b.bin=bee"},
       {},
       {"T:\\gone.bin", "T:\\b.bin"},
       {"P:\\gone.bin does not exist!!"},
       1},
  };
  for (const Row& row : rows) {
    // T is emptied and made again for each row, so files written by an earlier row take no names
    // here.
    fs::remove_all(machine_.hostRoot('T'));
    fs::create_directories(machine_.hostRoot('T'));
    for (const std::string& name : row.taken) Write("T:\\" + name, "old " + name);
    std::vector<std::string> sources;
    std::vector<std::string> targets;
    for (const std::string& source : row.sources) {
      const std::size_t equals = source.find('=');
      const std::string name = source.substr(0, equals);
      // A source with no '=' is never written, which makes it the missing file of its row.
      // "empty.bin=" writes a zero-byte file.
      if (equals != std::string::npos) Write("P:\\" + name, source.substr(equals + 1));
      sources.push_back("P:\\" + name);
      targets.push_back("T:\\" + name);
    }
    // Boxes are recorded across all rows, so only those shown after this count belong to this row.
    const std::size_t boxesBefore = boxes_.Shown().size();
    TProgressForm dialog(nullptr, static_cast<int>(sources.size()), targets, sources, true);
    RunOwnCopy(dialog);
    EXPECT_EQ(targets, row.written) << row.name;
    for (std::size_t i = 0; i < row.written.size(); ++i) {
      // A missing source has nothing to compare, and no target file is expected for it.
      if (!Exists(sources[i])) continue;
      EXPECT_EQ(Read(row.written[i]), Read(sources[i])) << row.name;
    }
    // Files already on T keep their old bytes, because the copy writes under a free name instead.
    for (const std::string& name : row.taken) EXPECT_EQ(Read("T:\\" + name), "old " + name) << row.name;
    const std::vector<std::string> texts = boxes_.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(boxesBefore), texts.end()), row.boxes)
        << row.name;
    EXPECT_EQ(dialog.FilesDone(), row.filesDone) << row.name;
    EXPECT_FALSE(dialog.Failed()) << row.name;
    // Even with no file, or with a missing one, a job that ends without failure leaves both bars
    // at 100 and OkB enabled.
    EXPECT_EQ(dialog.TotalProgressBar->value(), 100) << row.name;
    EXPECT_EQ(dialog.TrackProgressBar->value(), 100) << row.name;
    EXPECT_TRUE(dialog.OkB->isEnabled()) << row.name;
  }
}

TEST_F(ProgressDialog, OwnCopyStartsOnceAndCannotBeClosedBeforeItsEnd) {
  Write("P:\\one.bin", Pattern(3000));
  Write("P:\\two.bin", Pattern(10));
  const std::vector<std::string> sources = {"P:\\one.bin", "P:\\two.bin"};
  std::vector<std::string> targets = {"T:\\one.bin", "T:\\two.bin"};
  TProgressForm dialog(nullptr, 2, targets, sources, true);
  // OkB stays disabled from the start of the job until it is over.
  dialog.show();  // the first activation
  EXPECT_FALSE(dialog.OkB->isEnabled());
  // With two files the total bar moves in halves. After the first tick one.bin is copied whole, so
  // the total reads 1 of 2 = 50 and the track bar reads 100.
  dialog.TimerTick();
  EXPECT_EQ(dialog.TotalProgressBar->value(), 50);
  EXPECT_EQ(dialog.TrackProgressBar->value(), 100);
  // Escape, the close button and OkB do nothing while the job runs.
  dialog.reject();
  dialog.close();
  dialog.OkBClick();
  EXPECT_TRUE(dialog.isVisible());
  // A second activation goes on where the job is: one.bin is not copied again.
  dialog.FormActivate();
  dialog.TimerTick();
  dialog.TimerTick();
  ASSERT_TRUE(dialog.JobOver());
  EXPECT_EQ(dialog.FilesDone(), 2);
  EXPECT_FALSE(Exists("T:\\one_0.bin"));
  EXPECT_EQ(Read("T:\\one.bin"), Pattern(3000));
  // Only once the job is over does OkBClick close the dialog, and it closes it as accepted.
  dialog.OkBClick();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ProgressDialog, OwnCopyFailureIsShownAndEndsTheJobWithTheBarsAtZero) {
  struct Row {
    std::optional<std::uint64_t> freeSpace;
    const char* shown;
  };
  const Row rows[] = {
      {std::nullopt, "Error copying file"},
      // Over 6 MiB short of room for the file.
      {0, "Not enough free space!!"},
  };
  // 7 << 20 is 7 MiB. With the target capped at 1500 bytes, the copy of big.bin cannot complete in
  // the nullopt row. In the row with no free space, the space check fails first.
  Write("P:\\big.bin", Pattern(7 << 20));
  Write("P:\\next.bin", "next");
  for (const Row& row : rows) {
    platform::setFreeSpaceOverride('T', row.freeSpace);
    // The target may not grow past 1500 bytes: the second block is written short.
    const std::string outcome = sim::RunWithFileSizeLimit(1500, [this] {
      const std::vector<std::string> sources = {"P:\\big.bin", "P:\\next.bin"};
      std::vector<std::string> targets = {"T:\\big.bin", "T:\\next.bin"};
      TProgressForm dialog(nullptr, 2, targets, sources, true);
      RunOwnCopy(dialog);
      std::string result;
      for (const std::string& text : boxes_.Texts()) result += text + "|";
      result += "done " + std::to_string(dialog.FilesDone()) + (dialog.Failed() ? " failed" : " ok");
      result += " bars " + std::to_string(dialog.TotalProgressBar->value()) + "," +
                std::to_string(dialog.TrackProgressBar->value());
      result += dialog.OkB->isEnabled() ? " closable" : " stuck";
      return result;
    });
    // In both rows the job stops at the first file with nothing counted and Failed set. Both bars
    // go back to 0, and OkB is enabled so the dialog can be closed.
    EXPECT_EQ(outcome, std::string(row.shown) + "|done 0 failed bars 0,0 closable");
    EXPECT_FALSE(Exists("T:\\big.bin")) << "the partial file is deleted";
    EXPECT_FALSE(Exists("T:\\next.bin")) << "the job ends at the failure";
  }
}

// a.bin and a_0 through a_1000 are all taken on T. The numbering stops at _1000 and the job fails
// with one box naming that limit. Every existing file stays as it was, and no a_1001.bin is
// written.
TEST_F(ProgressDialog, OwnCopyNeverOverwritesWhenEveryNumberIsTaken) {
  Write("P:\\a.bin", "new");
  Write("T:\\a.bin", "old");
  for (int number = 0; number <= 1000; ++number) Write("T:\\a_" + std::to_string(number) + ".bin", "old");
  const std::vector<std::string> sources = {"P:\\a.bin"};
  std::vector<std::string> targets = {"T:\\a.bin"};
  TProgressForm dialog(nullptr, 1, targets, sources, true);
  RunOwnCopy(dialog);
  EXPECT_TRUE(dialog.Failed());
  EXPECT_EQ(dialog.FilesDone(), 0);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Error copying file: every name up to _1000 of T:\\a.bin is taken");
  EXPECT_EQ(Read("T:\\a.bin"), "old");
  EXPECT_EQ(Read("T:\\a_1000.bin"), "old");
  EXPECT_FALSE(Exists("T:\\a_1001.bin"));
}

TEST_F(ProgressDialog, WorkerModeCopiesAndClosesItselfAtTheEnd) {
  Write("P:\\1.mp3", Pattern(200000));
  Write("P:\\2.mp3", Pattern(5));
  Write("T:\\2.mp3", "taken");
  const std::vector<std::string> sources = {"P:\\1.mp3", "P:\\2.mp3"};
  std::vector<std::string> targets = {"T:\\1.mp3", "T:\\2.mp3"};
  // With the last argument false the copy runs without TimerTick, so the event loop is pumped
  // until JobOver. OkB shows its cancel text while the job runs and "OK" afterwards. The dialog
  // hides itself as accepted, and because 2.mp3 is taken, 2_0.mp3 is written back into targets[1].
  TProgressForm dialog(nullptr, 2, targets, sources, false);
  dialog.show();
  EXPECT_EQ(dialog.OkB->text(), "Cencel");
  ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return dialog.JobOver(); }));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.FilesDone(), 2);
  EXPECT_FALSE(dialog.Failed());
  EXPECT_EQ(dialog.TotalProgressBar->value(), 100);
  EXPECT_EQ(dialog.OkB->text(), "OK");
  EXPECT_EQ(targets[1], "T:\\2_0.mp3");
  EXPECT_EQ(Read("T:\\1.mp3"), Pattern(200000));
  EXPECT_EQ(Read("T:\\2_0.mp3"), Pattern(5));
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProgressDialog, WorkerModeCancelsByAnyButtonButClosesOnlyAtTheEndMessage) {
  Write("P:\\1.mp3", Pattern(100));
  Write("P:\\2.mp3", Pattern(100));
  const std::vector<std::string> sources = {"P:\\1.mp3", "P:\\2.mp3"};
  // Each way of cancelling is tried on a fresh T and is called twice. The dialog stays visible
  // until the worker's end message is handled, then hides without Failed. At most the first file
  // is done, and 2.mp3 is never written.
  for (const auto& cancel : std::vector<std::function<void(TProgressForm&)>>{
           [](TProgressForm& dialog) { dialog.close(); },  // the close button
           [](TProgressForm& dialog) { dialog.reject(); },  // Escape
           [](TProgressForm& dialog) { dialog.OkBClick(); },
       }) {
    fs::remove_all(machine_.hostRoot('T'));
    fs::create_directories(machine_.hostRoot('T'));
    std::vector<std::string> targets = {"T:\\1.mp3", "T:\\2.mp3"};
    TProgressForm dialog(nullptr, 2, targets, sources, false);
    dialog.show();
    // No message was handled yet: the worker waits for the first file's acknowledgement at most.
    cancel(dialog);
    cancel(dialog);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return dialog.JobOver(); }));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Failed());
    EXPECT_LE(dialog.FilesDone(), 1);
    EXPECT_FALSE(Exists("T:\\2.mp3"));
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProgressDialog, WorkerModeTellsOfAFailureBeforeClosing) {
  struct Row {
    std::optional<std::uint64_t> freeSpace;
    const char* shown;
  };
  const Row rows[] = {
      {std::nullopt, "Copying fail!!"},  // the second source is missing
      {0, "Not enough free space!!"},
  };
  Write("P:\\1.mp3", Pattern(100));
  const std::vector<std::string> sources = {"P:\\1.mp3", "P:\\missing.mp3"};
  for (const Row& row : rows) {
    fs::remove_all(machine_.hostRoot('T'));
    fs::create_directories(machine_.hostRoot('T'));
    // row.freeSpace in the check at the end tests whether the optional holds a value. The row with
    // 0 free space therefore expects no file done, and the nullopt row expects 1.mp3 to be copied
    // before the missing source fails the job.
    platform::setFreeSpaceOverride('T', row.freeSpace);
    const std::size_t boxesBefore = boxes_.Shown().size();
    std::vector<std::string> targets = {"T:\\1.mp3", "T:\\2.mp3"};
    TProgressForm dialog(nullptr, 2, targets, sources, false);
    dialog.show();
    ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return dialog.JobOver(); }));
    EXPECT_TRUE(dialog.Failed());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(boxes_.Shown().size(), boxesBefore + 1);
    EXPECT_EQ(boxes_.Shown().back().text, row.shown);
    EXPECT_EQ(boxes_.Shown().back().caption, "Lumivox");
    EXPECT_EQ(dialog.FilesDone(), row.freeSpace ? 0 : 1);
  }
}

TEST_F(ProgressDialog, ShowsTheLanguageAndAnOkTextThatFollowsTheMode) {
  fs::create_directories(machine_.hostRoot('P') + "/lang");
  // The German language file is copied onto P and language 0 is loaded from P:\lang\. It is
  // applied to the form and to its message table before FormShow, which sets OkB's text by mode.
  fs::copy_file(std::string(LUMIVOX_LANGUAGES) + "/German.MLF", machine_.hostRoot('P') + "/lang/German.MLF");
  TMLManager languages("P:\\lang\\");
  languages.LoadLanguage(0);
  ASSERT_EQ(languages.Current(), 0);
  for (const bool ownCopy : {true, false}) {
    const std::vector<std::string> sources;
    std::vector<std::string> targets;
    TProgressForm dialog(nullptr, 0, targets, sources, ownCopy);
    ApplyToForm(languages, dialog);
    languages.ApplyToMsgTable(dialog.Table);
    dialog.FormShow();
    EXPECT_EQ(dialog.TrackProgress->text(), "Fortschritt des Titels:");
    EXPECT_EQ(dialog.TotalProgress->text(), "Gesamtfortschritt:");
    EXPECT_EQ(dialog.OkB->text(), ownCopy ? "OK" : "Abbrechen");
    EXPECT_EQ(dialog.windowTitle(), "Lumivox");
    // In worker mode a job is started even with zero files, so the loop is pumped until it ends
    // before the dialog is destroyed.
    if (!ownCopy) {
      ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return dialog.JobOver(); }));
    }
  }
}

}  // namespace
