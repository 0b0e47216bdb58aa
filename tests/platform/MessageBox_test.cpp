/*
 * Tests messageBox through a replaceable handler. A RecordingHandler swaps in a lambda that
 * records each box and returns a fixed answer, and its destructor restores the handler it
 * replaced. With no handler installed, the console default prints "[caption] text" to stderr,
 * converted from the configured code page to the host's encoding. It answers with the default
 * button chosen by defaultButton from the buttons that boxButtons lists for the type bits.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "tests/platform/DriveFixture.h"

namespace {

struct Box {
  std::string text;
  std::string caption;
  unsigned type;
};

// Records every box while it lives and answers with a chosen button.
class RecordingHandler {
 public:
  // setMessageBoxHandler returns the handler it replaces, which is kept for the destructor. The
  // lambda captures this, so copying is deleted: a copy would still record into the original's
  // vector.
  explicit RecordingHandler(int answer)
      : previous_(platform::setMessageBoxHandler([this, answer](const std::string& text, const std::string& caption,
                                                                 unsigned type) {
          boxes.push_back({text, caption, type});
          return answer;
        })) {}
  ~RecordingHandler() { platform::setMessageBoxHandler(previous_); }
  RecordingHandler(const RecordingHandler&) = delete;
  RecordingHandler& operator=(const RecordingHandler&) = delete;

  std::vector<Box> boxes;

 private:
  platform::MessageBoxHandler previous_;
};

TEST(MessageBox, AnInstalledHandlerSeesTheBoxAndGivesTheAnswer) {
  {
    RecordingHandler recorder(platform::kIdNo);
    EXPECT_EQ(platform::messageBox("Save changes?", "Lumivox", platform::kMbYesNoCancel | platform::kMbIconQuestion),
              platform::kIdNo);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Save changes?");
    EXPECT_EQ(recorder.boxes[0].caption, "Lumivox");
    EXPECT_EQ(recorder.boxes[0].type, platform::kMbYesNoCancel | platform::kMbIconQuestion);
  }
  // The handler it replaced, the console default, is back.
  testing::internal::CaptureStderr();
  // The console default writes "[caption] text" and a newline, and returns OK for an OK box.
  EXPECT_EQ(platform::messageBox("Done", "Finish", platform::kMbOk), platform::kIdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Finish] Done\n");
}

class ConsoleMessageBox : public platformtest::DriveFixture {};

// Passing nullptr leaves the console default in place. In code page 1252, byte E9 is printed as
// the UTF-8 pair C3 A9.
TEST_F(ConsoleMessageBox, PrintsCaptionAndTextInTheHostsEncoding) {
  configure({}, 1252);
  platform::setMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::messageBox("Caf\xE9 closed!!\nTry again!!", "Error!!", platform::kMbOk | platform::kMbIconError),
            platform::kIdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Error!!] Caf\xC3\xA9 closed!!\nTry again!!\n");
}

// With the console handler answering, messageBox returns what defaultButton picks. That is the
// button named by the kMbDefButton bits among boxButtons, or the first button when the type has no
// such button.
TEST(MessageBox, TheConsoleAnswersWithTheDefaultButton) {
  const struct {
    unsigned type;
    int answer;
  } cases[] = {{platform::kMbOk, platform::kIdOk},
               {platform::kMbOkCancel, platform::kIdOk},
               {platform::kMbOkCancel | platform::kMbDefButton2, platform::kIdCancel},
               {platform::kMbAbortRetryIgnore | platform::kMbDefButton3, platform::kIdIgnore},
               {platform::kMbYesNoCancel | platform::kMbIconWarning, platform::kIdYes},
               {platform::kMbYesNo | platform::kMbDefButton2, platform::kIdNo},
               {platform::kMbYesNo | platform::kMbDefButton3, platform::kIdYes},  // no third button: the first
               {platform::kMbRetryCancel, platform::kIdRetry}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::defaultButton(c.type), c.answer) << c.type;
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::messageBox("text", "caption", c.type), c.answer) << c.type;
    // The captured output is discarded; only the answer is checked.
    testing::internal::GetCapturedStderr();
  }
}

TEST(MessageBox, ButtonsOfEachType) {
  using platform::boxButtons;
  EXPECT_EQ(boxButtons(platform::kMbOk | platform::kMbIconError), std::vector<int>{platform::kIdOk});
  EXPECT_EQ(boxButtons(platform::kMbAbortRetryIgnore),
            (std::vector<int>{platform::kIdAbort, platform::kIdRetry, platform::kIdIgnore}));
  EXPECT_EQ(boxButtons(platform::kMbYesNoCancel | platform::kMbDefButton2),
            (std::vector<int>{platform::kIdYes, platform::kIdNo, platform::kIdCancel}));
  EXPECT_EQ(boxButtons(platform::kMbRetryCancel), (std::vector<int>{platform::kIdRetry, platform::kIdCancel}));
  // Type bits with no known button set fall back to a lone OK.
  EXPECT_EQ(boxButtons(0xF), std::vector<int>{platform::kIdOk}) << "an unknown set";
}

}  // namespace
