// A downloaded journal is not lost without a question: the caption marks it unsaved, and Exit,
// closing the window, New, Open and Read electronic journal ask "Save the journal?" first. Save runs
// the Save command; a cancelled or failed save cancels the command that asked. Also the menu's
// standard shortcuts.
#include <gtest/gtest.h>

#include <QKeySequence>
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
      Form().Logic().DownloadTimings = TReadBytesTimings{10s, 300ms};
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

TEST_F(UnsavedJournalTest, AJournalOpenedFromAFileOrAfterANewOnNothingIsNotUnsaved) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Window().New1->trigger();
  EXPECT_FALSE(Window().Unsaved());
  Answer(dir_ / "day1.bin");
  Window().Open1->trigger();
  EXPECT_FALSE(Window().Unsaved());
  // New on a journal that held something: the emptied journal has not been saved.
  Window().New1->trigger();
  EXPECT_TRUE(Window().Unsaved());
  EXPECT_EQ(TakeQuestions(), 0);
}

// Each command that would lose the journal, with each answer to the question.
enum class TCommand { Exit, Close, New, Open, Read };
enum class TReply { Cancel, Discard, SaveNamed, SaveDialogCancelled, SaveFailing };

struct TUnsavedCase {
  TCommand Command;
  TReply Reply;
  bool CommandRuns;
};

void PrintTo(const TUnsavedCase& c, std::ostream* os) {
  static const char* const commands[] = {"Exit", "Close", "New", "Open", "Read"};
  static const char* const replies[] = {"Cancel", "Discard", "SaveNamed", "SaveDialogCancelled",
                                        "SaveFailing"};
  *os << commands[static_cast<int>(c.Command)] << "/" << replies[static_cast<int>(c.Reply)];
}

class UnsavedJournalQuestionTest : public UnsavedJournalTest,
                                   public ::testing::WithParamInterface<TUnsavedCase> {};

TEST_P(UnsavedJournalQuestionTest, TheCommandRunsOnlyAfterSaveOrDiscard) {
  const TUnsavedCase& c = GetParam();
  WriteFile(dir_ / "other.bin", Archive(kIllustration));
  Download(kOtherDay);
  ASSERT_TRUE(Window().Unsaved());
  std::string view = ViewText();

  switch (c.Reply) {
    case TReply::Cancel:
      AnswerQuestion(QMessageBox::Cancel);
      break;
    case TReply::Discard:
      AnswerQuestion(QMessageBox::Discard);
      break;
    case TReply::SaveNamed:
      AnswerQuestion(QMessageBox::Save);
      Answer(dir_ / "kept");  // the Save as dialog: the default extension is added
      break;
    case TReply::SaveDialogCancelled:
      AnswerQuestion(QMessageBox::Save);
      Answer(std::nullopt);
      break;
    case TReply::SaveFailing:
      AnswerQuestion(QMessageBox::Save);
      Answer(dir_ / "no folder/kept.bin");
      break;
  }
  // The command's own dialog, where it has one.
  if (c.Command == TCommand::Open && c.CommandRuns) Answer(dir_ / "other.bin");
  if (c.Command == TCommand::Read) Pick(Window().cbPort, dir_ / "ttyGone0");

  switch (c.Command) {
    case TCommand::Exit:
      Window().Exit1->trigger();
      break;
    case TCommand::Close:
      Window().close();
      break;
    case TCommand::New:
      Window().New1->trigger();
      break;
    case TCommand::Open:
      Window().Open1->trigger();
      break;
    case TCommand::Read:
      Window().btnReadElectronicJournal->click();
      break;
  }
  EXPECT_EQ(TakeQuestions(), 1);
  EXPECT_TRUE(answers_.empty()) << "a file dialog that was expected did not show";
  std::vector<std::string> errors = TakeErrors();

  if (c.Reply == TReply::SaveNamed) {
    EXPECT_EQ(ReadFile(dir_ / "kept.bin"), Archive(kOtherDay));
  }
  if (c.Reply == TReply::SaveFailing) {
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("kept.bin"), std::string::npos) << errors[0];
  }

  if (!c.CommandRuns) {
    // Nothing was lost: the journal is shown, still unsaved, the window open.
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(ViewText(), view);
    EXPECT_TRUE(Window().Unsaved());
    EXPECT_EQ(errors.size(), c.Reply == TReply::SaveFailing ? 1u : 0u);
    return;
  }
  switch (c.Command) {
    case TCommand::Exit:
    case TCommand::Close:
      EXPECT_FALSE(Window().isVisible());
      break;
    case TCommand::New:
      EXPECT_EQ(ViewText(), "");
      break;
    case TCommand::Open:
      EXPECT_NE(ViewText(), view);
      EXPECT_EQ(Caption(), Title() + " - other.bin");
      EXPECT_FALSE(Window().Unsaved());
      break;
    case TCommand::Read:
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("Exception: ECommError\r\n", 0), 0u) << errors[0];
      EXPECT_EQ(ViewText(), "");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(EachCommandEachAnswer, UnsavedJournalQuestionTest,
                         ::testing::Values(TUnsavedCase{TCommand::Exit, TReply::Cancel, false},
                                           TUnsavedCase{TCommand::Exit, TReply::Discard, true},
                                           TUnsavedCase{TCommand::Exit, TReply::SaveNamed, true},
                                           TUnsavedCase{TCommand::Exit, TReply::SaveDialogCancelled, false},
                                           TUnsavedCase{TCommand::Exit, TReply::SaveFailing, false},
                                           TUnsavedCase{TCommand::Close, TReply::Cancel, false},
                                           TUnsavedCase{TCommand::Close, TReply::SaveNamed, true},
                                           TUnsavedCase{TCommand::New, TReply::Cancel, false},
                                           TUnsavedCase{TCommand::New, TReply::Discard, true},
                                           TUnsavedCase{TCommand::New, TReply::SaveFailing, false},
                                           TUnsavedCase{TCommand::Open, TReply::Cancel, false},
                                           TUnsavedCase{TCommand::Open, TReply::Discard, true},
                                           TUnsavedCase{TCommand::Open, TReply::SaveNamed, true},
                                           TUnsavedCase{TCommand::Open, TReply::SaveDialogCancelled, false},
                                           TUnsavedCase{TCommand::Read, TReply::Cancel, false},
                                           TUnsavedCase{TCommand::Read, TReply::Discard, true},
                                           TUnsavedCase{TCommand::Read, TReply::SaveNamed, true}));

TEST_F(UnsavedJournalTest, MenuCommandsCarryTheStandardShortcutsAndKeepTheirAccessKeys) {
  struct TCase {
    QAction* action;
    QKeySequence::StandardKey key;
    const char* caption;
    bool everywhere;  // every platform binds a key to it
  } cases[] = {
      {Window().New1, QKeySequence::New, "&New", true},
      {Window().Open1, QKeySequence::Open, "&Open...", true},
      {Window().Save1, QKeySequence::Save, "&Save", true},
      {Window().SaveAs1, QKeySequence::SaveAs, "Save &As...", false},
      {Window().Exit1, QKeySequence::Quit, "E&xit", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.action->text().toStdString(), c.caption);
    EXPECT_EQ(c.action->shortcuts(), QKeySequence::keyBindings(c.key));
    if (c.everywhere) {
      EXPECT_FALSE(c.action->shortcuts().isEmpty());
    }
  }
}

}  // namespace
}  // namespace talonex::testing
