// A downloaded journal is not lost without a question: the caption marks it unsaved, and Exit,
// closing the window, New, Open and Read electronic journal ask "Save the journal?" first. Save runs
// the Save command; a cancelled or failed save cancels the command that asked (every command with
// every answer: tests/app/WindowLogicDownloadTest.cpp). Also the menu's shortcuts.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMenu>
#include <chrono>
#include <thread>

#include "EcrSim.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

using namespace std::chrono_literals;

class UnsavedJournalTest : public MainWindowTest {
 protected:
  // The window over a simulated register and a port that is not there, the register's port picked.
  TfmMain& Window() {
    if (!form_) {
      ports_.List = {pty_.SlaveName(), dir_ / "ttyGone0"};
      Form().Logic().Workspace().SetDownloadTimings(TReadBytesTimings{10s, 300ms});
      Pick(Form().cbPort, pty_.SlaveName());
      Form().show();
    }
    return *form_;
  }

  // Read electronic journal, with the register sending `description`'s archive.
  void Download(const char* description = kIllustration) {
    std::string archive = Archive(description);
    std::vector<uint8_t> bytes(archive.begin(), archive.end());
    std::thread ecr([&] {
      if (pty_.WaitForReceiver(10s)) ecrsim::Send(pty_.MasterFd(), ecrsim::MakeTransmission(bytes, 4), {});
    });
    Window().btnReadElectronicJournal->click();
    ecr.join();
    ASSERT_TRUE(pty_.WaitForHangUp(10s));
  }

  ecrsim::TPseudoTerminal pty_;
};

TEST_F(UnsavedJournalTest, ADownloadMarksTheJournalUnsavedUntilItIsSaved) {
  Window();
  EXPECT_FALSE(Window().Unsaved());
  Download();
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_TRUE(Window().Unsaved());
  EXPECT_TRUE(Window().isWindowModified());
  EXPECT_TRUE(Window().windowTitle().endsWith(QStringLiteral("[*]")));
  EXPECT_EQ(Caption(), Title());
  // Save: the journal has no name yet, so Save as asks for one.
  Answer(dir_ / "day.bin");
  Window().Save1->trigger();
  EXPECT_EQ(ReadFile(dir_ / "day.bin"), Archive(kIllustration));
  EXPECT_FALSE(Window().Unsaved());
  // Saved: Exit closes without a question.
  Window().Exit1->trigger();
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(TakeQuestions(), 0);
}

TEST_F(UnsavedJournalTest, AJournalOpenedFromAFileOrEmptiedByNewIsNotUnsaved) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Window().New1->trigger();
  EXPECT_FALSE(Window().Unsaved());
  Answer(dir_ / "day1.bin");
  Window().Open1->trigger();
  EXPECT_FALSE(Window().Unsaved());
  // New leaves nothing that could be saved.
  Window().New1->trigger();
  EXPECT_FALSE(Window().Unsaved());
  EXPECT_FALSE(Window().isWindowModified());
  EXPECT_EQ(TakeQuestions(), 0);
}

// The question is the window's: asked in a box over it, its answer decides. Every command with every
// answer: tests/app/WindowLogicDownloadTest.cpp.
TEST_F(UnsavedJournalTest, TheWindowAsksInABoxAndItsAnswerDecides) {
  Download();
  ASSERT_TRUE(Window().Unsaved());
  std::string view = ViewText();
  AnswerQuestion(QMessageBox::Cancel);
  Window().close();
  EXPECT_EQ(TakeQuestions(), 1);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(ViewText(), view);
  AnswerQuestion(QMessageBox::Discard);
  Window().Exit1->trigger();
  EXPECT_EQ(TakeQuestions(), 1);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(questionDetails_, (std::vector<std::string>{"The journal has not been saved as a .bin file.",
                                                        "The journal has not been saved as a .bin file."}));
}

// What a user relies on: the file commands have a shortcut, and the menu shows it beside the item.
TEST_F(UnsavedJournalTest, FileCommandsHaveShortcutsThatTheMenuShows) {
  for (QAction* action : {Window().New1, Window().Open1, Window().Save1}) {
    SCOPED_TRACE(action->objectName().toStdString());
    EXPECT_FALSE(action->shortcut().isEmpty());
    EXPECT_TRUE(Window().File1->actions().contains(action));
    // A menu item shows its shortcut's text beside its caption, which keeps its access key.
    EXPECT_FALSE(action->shortcut().toString(QKeySequence::NativeText).isEmpty());
    EXPECT_TRUE(action->text().contains(u'&'));
  }
}

}  // namespace
}  // namespace talonex::testing
