// The window's decisions about a journal read from the register (the simulated register on a
// pseudo-terminal, the console's status): the unsaved mark and the question "Save the journal?" for
// every command that would lose it with every answer, the name Save as offers, and a download whose
// check sum did not match, kept for a technician.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>

#include "DownloadHarness.h"
#include "WindowFaceFixture.h"

namespace talonex::testing {
namespace {

using namespace std::chrono_literals;
using C = TWindowCommand;

inline constexpr char kOtherDay[] =
    "header  ArchiveNo=8 EcrId=40117723\n"
    "receipt ZReportNo=16 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=1 DocNo=57\n"
    "sale    Code=7 Name=MILK St=1 Vat=2 Group=1 Price=2.00 Quantity=1\n"
    "payment NotLast=0 PayType=1 Date=15.12.2005 Time=09:00 TotalSum=2.00 EnteredSum=2.00\n";

class WindowDownloadTest : public WindowLogicTest {
 protected:
  void SetUp() override {
    WindowLogicTest::SetUp();
    ports_.List = {pty_.SlaveName(), dir_ / "ttyGone0"};
  }

  // Read electronic journal, with the register sending the archive of `description`.
  void Download(const char* description = kOtherDay, bool wrongCheckSum = false) {
    Window();
    logic_->Communication().SetPortName(pty_.SlaveName());
    logic_->Workspace().SetDownloadTimings(TReadBytesTimings{10s, 300ms});
    std::string archive = Archive(description);
    TRegister ecr(pty_, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4,
                                                  wrongCheckSum));
    Window().Read();
    ecr.Join();
    ASSERT_TRUE(pty_.WaitForHangUp(10s));
  }

  const TByteStream& Journal() { return logic_->Workspace().JournalStream(); }

  ecrsim::TPseudoTerminal pty_;
};

TEST_F(WindowDownloadTest, ADownloadIsUnsavedUntilSavedAsBinAndSaveAsNamesItByRegisterAndDay) {
  Download();
  EXPECT_TRUE(face_.TakeErrors().empty());
  EXPECT_EQ(Window().State(), TJournalState::Journal);
  EXPECT_TRUE(face_.Unsaved);
  EXPECT_EQ(face_.Caption, Title());
  EXPECT_TRUE(face_.Notice.Empty());
  // A .txt keeps the view, not the journal: still unsaved.
  face_.Files.push_back(dir_ / "day.txt");
  Window().SaveAs();
  EXPECT_EQ(face_.Requests.back().FileName, "40117723-2024-03-06.bin");
  EXPECT_EQ(face_.Requests.back().DefaultExt, "bin");
  EXPECT_TRUE(face_.Unsaved);
  EXPECT_EQ(face_.Caption, Title() + " - day.txt");
  // The question offers the .bin beside it.
  face_.Answers.push_back(TAnswer::Save);
  face_.Files.push_back(dir_ / "day");
  Window().Exit();
  ASSERT_EQ(face_.Questions.size(), 1u);
  EXPECT_EQ(face_.Questions[0].Text.English(), "Save the journal?");
  EXPECT_EQ(face_.Questions[0].Detail.English(), "The journal has not been saved as a .bin file.");
  EXPECT_EQ(face_.Requests.back().FileName, dir_ / "day.bin");
  EXPECT_EQ(ReadFile(dir_ / "day.bin"), Archive(kOtherDay));
  EXPECT_FALSE(face_.Unsaved);
  EXPECT_TRUE(face_.Closed);
}

// A wrong check sum: the error with its hint, and every byte kept as after a cancelled download.
TEST_F(WindowDownloadTest, AWrongCheckSumKeepsTheBytesShowsTheRecordsAndExportAsksFirst) {
  Download(kIllustration, true);
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_EQ(face_.Errors[0].Message, "Invalid check sum !");
  EXPECT_EQ(face_.Errors[0].Hint.English(),
            "Check that the speed set on the register is the one chosen here, and the cable; then read again.");
  face_.Errors.clear();
  EXPECT_EQ(Window().State(), TJournalState::Unverified);
  EXPECT_TRUE(face_.Unsaved);
  EXPECT_NE(face_.Notice.English().find("check sum of the download did not match"), std::string::npos);
  EXPECT_NE(ViewText().find("BREAD"), std::string::npos);
  EXPECT_EQ(ViewText().find("did not match"), std::string::npos);  // the journal's text stays its own
  // Save as .bin keeps what came, its check sum included.
  std::string archive = Archive(kIllustration);
  std::vector<uint8_t> sent =
      ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4, true);
  face_.Files.push_back(dir_ / "kept");
  Window().SaveAs();
  EXPECT_EQ(ReadFile(dir_ / "kept.bin"), std::string(sent.begin(), sent.end()));
  EXPECT_TRUE(face_.TakeErrors().empty());
  // Export asks first, naming what it would export and from what, its buttons the actions.
  face_.Answers.push_back(TAnswer::Cancel);
  Window().Export();
  ASSERT_EQ(face_.Questions.size(), 1u);
  EXPECT_EQ(face_.Questions[0].Kind, TQuestionKind::ExportUnverified);
  EXPECT_EQ(face_.Questions[0].Text.English(), "Export the 5 whole records of this unverified download?");
  EXPECT_EQ(face_.Questions[0].Detail.English(),
            "The check sum of the download did not match: the journal may hold wrong bytes.");
  EXPECT_EQ(face_.Questions[0].Buttons, (std::vector<TAnswer>{TAnswer::Export, TAnswer::Cancel}));
  face_.Questions.clear();
  face_.Answers.push_back(TAnswer::Export);
  face_.Files.push_back(dir_ / "part.rcp");
  Window().Export();
  EXPECT_EQ(ReadFile(dir_ / "part.rcp"), kIllustrationRcp);
}

// Each command that would lose the journal, with each answer to the question.
enum class TReply { Cancel, Discard, SaveNamed, SaveAsText, SaveDialogCancelled, SaveFailing };

struct TUnsavedCase {
  C Command;  // Exit, New, Open, Read; ClearRecent stands for opening a recent file
  TReply Reply;
  bool CommandRuns;
};

std::string CaseName(const TUnsavedCase& c) {
  static const char* const replies[] = {"Cancel", "Discard", "SaveNamed", "SaveAsText", "SaveDialogCancelled",
                                        "SaveFailing"};
  std::string command = c.Command == C::ClearRecent ? "OpenRecent" : CommandName(c.Command);
  return command + "_" + replies[static_cast<int>(c.Reply)];
}

void PrintTo(const TUnsavedCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class UnsavedQuestion : public WindowDownloadTest, public ::testing::WithParamInterface<TUnsavedCase> {};

TEST_P(UnsavedQuestion, TheCommandRunsOnlyAfterSaveOrDiscard) {
  const TUnsavedCase& c = GetParam();
  WriteFile(dir_ / "other.bin", Archive(kIllustration));
  Download();
  ASSERT_TRUE(face_.Unsaved);
  std::string view = ViewText();

  switch (c.Reply) {
    case TReply::Cancel:
      face_.Answers.push_back(TAnswer::Cancel);
      break;
    case TReply::Discard:
      face_.Answers.push_back(TAnswer::Discard);
      break;
    case TReply::SaveNamed:
      face_.Answers.push_back(TAnswer::Save);
      face_.Files.push_back(dir_ / "kept");  // the Save as dialog: the .bin is added
      break;
    case TReply::SaveAsText:
      face_.Answers.push_back(TAnswer::Save);
      face_.Files.push_back(dir_ / "kept.txt");  // the user's own choice: the view is kept
      break;
    case TReply::SaveDialogCancelled:
      face_.Answers.push_back(TAnswer::Save);
      face_.Files.push_back(std::nullopt);
      break;
    case TReply::SaveFailing:
      face_.Answers.push_back(TAnswer::Save);
      face_.Files.push_back(dir_ / "no folder/kept.bin");
      break;
  }
  // The command's own dialog, where it has one.
  if (c.Command == C::Open && c.CommandRuns) face_.Files.push_back(dir_ / "other.bin");
  if (c.Command == C::Read) logic_->Communication().SetPortName(dir_ / "ttyGone0");

  if (c.Command == C::ClearRecent)
    Window().OpenFile(dir_ / "other.bin");
  else
    Window().Run(c.Command);

  EXPECT_EQ(face_.TakeQuestions(), std::vector<TQuestionKind>{TQuestionKind::SaveJournal});
  EXPECT_TRUE(face_.Files.empty()) << "a file dialog that was expected did not show";
  if (c.Reply == TReply::SaveNamed || c.Reply == TReply::SaveAsText) {
    EXPECT_EQ(face_.Requests[0].FileName, "40117723-2024-03-06.bin");
    EXPECT_EQ(face_.Requests[0].DefaultExt, "bin");
  }
  if (c.Reply == TReply::SaveNamed) {
    EXPECT_EQ(ReadFile(dir_ / "kept.bin"), Archive(kOtherDay));
  }
  if (c.Reply == TReply::SaveAsText) {
    EXPECT_NE(ReadFile(dir_ / "kept.txt").find("MILK"), std::string::npos);
  }
  std::vector<std::string> errors = face_.TakeErrors();
  if (c.Reply == TReply::SaveFailing) {
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("kept.bin"), std::string::npos) << errors[0];
  }
  EXPECT_EQ(face_.BusyDepth, 0);

  if (!c.CommandRuns) {
    // Nothing was lost: the journal is shown, still unsaved, the window open.
    EXPECT_FALSE(face_.Closed);
    EXPECT_EQ(ViewText(), view);
    EXPECT_TRUE(face_.Unsaved);
    EXPECT_EQ(errors.size(), c.Reply == TReply::SaveFailing ? 1u : 0u);
    return;
  }
  switch (c.Command) {
    case C::Exit:
      EXPECT_TRUE(face_.Closed);
      break;
    case C::New:
      EXPECT_EQ(ViewText(), "");
      EXPECT_FALSE(face_.Unsaved);
      EXPECT_EQ(face_.Caption, Title());
      break;
    case C::Open:
    case C::ClearRecent:
      EXPECT_NE(ViewText(), view);
      EXPECT_EQ(face_.Caption, Title() + " - other.bin");
      EXPECT_FALSE(face_.Unsaved);
      break;
    case C::Read:
      // The port is not there: the read never started, and the journal stays as it was (saved or not).
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("Unable to open port ", 0), 0u) << errors[0];
      EXPECT_EQ(ViewText(), view);
      EXPECT_EQ(face_.Unsaved, c.Reply != TReply::SaveNamed);
      EXPECT_EQ(Window().State(), TJournalState::Journal);
      break;
    default:
      FAIL();
  }
}

std::vector<TUnsavedCase> AllCases() {
  std::vector<TUnsavedCase> cases;
  for (C command : {C::Exit, C::New, C::Open, C::Read, C::ClearRecent})
    for (TReply reply : {TReply::Cancel, TReply::Discard, TReply::SaveNamed, TReply::SaveAsText,
                         TReply::SaveDialogCancelled, TReply::SaveFailing})
      cases.push_back({command, reply,
                       reply == TReply::Discard || reply == TReply::SaveNamed || reply == TReply::SaveAsText});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachCommandEachAnswer, UnsavedQuestion, ::testing::ValuesIn(AllCases()),
                         [](const auto& p) { return CaseName(p.param); });

// What the window shows and would do next.
struct TShown {
  std::string View, Caption, ShownFile, SaveTarget, Notice, Journal;
  bool Unsaved = false;
  TJournalState State = TJournalState::Nothing;
  bool Exportable = false;
  friend bool operator==(const TShown&, const TShown&) = default;
};

void PrintTo(const TShown& s, std::ostream* os) {
  *os << StateName(s.State) << (s.Unsaved ? " unsaved" : "") << ", caption \"" << s.Caption << "\", file \""
      << s.ShownFile << "\", Save to \"" << s.SaveTarget << "\", notice \"" << s.Notice << "\", "
      << s.Journal.size() << " journal bytes, " << s.View.size() << " bytes of view";
}

// What the window held before the read.
enum class TBefore { SavedFile, CancelledDownload };
// How the read ends.
enum class TReadEnd { PortMissing, CancelledBeforeAByte, NothingArrives, BytesArrive };

struct TReadCase {
  TBefore Before;
  TReadEnd End;
};

std::string CaseName(const TReadCase& c) {
  static const char* const befores[] = {"SavedFile", "CancelledDownload"};
  static const char* const ends[] = {"PortMissing", "CancelledBeforeAByte", "NothingArrives", "BytesArrive"};
  return std::string(befores[static_cast<int>(c.Before)]) + "_" + ends[static_cast<int>(c.End)];
}

void PrintTo(const TReadCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class ReadKeepsTheWindow : public WindowDownloadTest, public ::testing::WithParamInterface<TReadCase> {
 protected:
  void TearDown() override {
    SetStatusWindowRunner(previous_);
    WindowDownloadTest::TearDown();
  }
  TShown Shown() {
    return {ViewText(),
            face_.Caption,
            Window().ShownFile(),
            Window().SaveTarget(),
            face_.Notice.English(),
            std::string(Journal().Bytes().begin(), Journal().Bytes().end()),
            face_.Unsaved,
            Window().State(),
            face_.Enabled(C::Export)};
  }
  // The status window's user stops the downloads from here on once the status says `text`.
  void StopAt(const std::string& text) {
    tStopAt = text;
    previous_ = SetStatusWindowRunner(&StoppingRunner);
  }

  TStatusWindowRunner previous_ = SetStatusWindowRunner(nullptr);
};

// Only a read that received bytes replaces what the window shows: one that never starts, is
// cancelled before its first byte or brings nothing leaves the journal, the view, the caption, the
// file named, where Save writes, the unsaved mark and the notice as they were. The question about an
// unsaved journal still comes first.
TEST_P(ReadKeepsTheWindow, UnlessBytesArrive) {
  const TReadCase& c = GetParam();
  Window();
  logic_->Workspace().SetDownloadTimings(TReadBytesTimings{10s, 300ms});
  std::string archive = Archive(kIllustration);
  if (c.Before == TBefore::SavedFile) {
    WriteFile(dir_ / "day1.bin", archive);
    OpenFile(dir_ / "day1.bin");
    face_.Files.push_back(dir_ / "kept.bin");
    Window().SaveAs();
  } else {
    // 100 bytes (three whole records), then a pause in which the user cancels.
    StopAt("Read bytes 100");
    logic_->Communication().SetPortName(pty_.SlaveName());
    TRegister ecr(pty_, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                  Chunks(100, 3000ms));
    Window().Read();
    ecr.Cancel();
    ASSERT_EQ(Window().State(), TJournalState::Unverified);
    ASSERT_TRUE(pty_.WaitForHangUp(10s));
    SetStatusWindowRunner(nullptr);
  }
  ASSERT_TRUE(face_.TakeErrors().empty());
  const TShown before = Shown();
  ASSERT_FALSE(before.View.empty());

  if (c.Before == TBefore::CancelledDownload) face_.Answers.push_back(TAnswer::Discard);
  ecrsim::TPseudoTerminal line;
  ports_.List.push_back(line.SlaveName());
  logic_->Communication().SetPortName(line.SlaveName());
  std::optional<TRegister> ecr;
  switch (c.End) {
    case TReadEnd::PortMissing:
      logic_->Communication().SetPortName(dir_ / "ttyGone0");
      break;
    case TReadEnd::CancelledBeforeAByte:
      StopAt("Wait for electronic journal transmission");
      break;
    case TReadEnd::NothingArrives:
      logic_->Workspace().SetDownloadTimings(TReadBytesTimings{300ms, 300ms});
      break;
    case TReadEnd::BytesArrive: {
      std::string other = Archive(kOtherDay);
      ecr.emplace(line, ecrsim::MakeTransmission(std::vector<uint8_t>(other.begin(), other.end()), 4));
      break;
    }
  }
  Window().Read();
  if (ecr) ecr->Join();

  EXPECT_EQ(face_.TakeQuestions(), c.Before == TBefore::CancelledDownload
                                       ? std::vector<TQuestionKind>{TQuestionKind::SaveJournal}
                                       : std::vector<TQuestionKind>{});
  std::vector<std::string> errors = face_.TakeErrors();
  EXPECT_EQ(face_.BusyDepth, 0);
  if (c.End == TReadEnd::BytesArrive) {
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Window().State(), TJournalState::Journal);
    EXPECT_NE(ViewText().find("MILK"), std::string::npos);
    EXPECT_EQ(face_.Caption, Title());
    EXPECT_EQ(Window().ShownFile(), "");
    EXPECT_EQ(Window().SaveTarget(), "");
    EXPECT_TRUE(face_.Unsaved);
    EXPECT_TRUE(face_.Notice.Empty());
    return;
  }
  const char* error = c.End == TReadEnd::PortMissing      ? "Unable to open port "
                      : c.End == TReadEnd::NothingArrives ? "Not enough bytes !"
                                                          : nullptr;
  if (error) {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(error, 0), 0u) << errors[0];
  } else {
    EXPECT_TRUE(errors.empty());
  }
  EXPECT_EQ(Shown(), before);
  // Save still writes where it wrote before, and never over the file the journal came from.
  if (c.Before == TBefore::SavedFile) {
    std::filesystem::remove(dir_ / "kept.bin");
    Window().Save();
    EXPECT_EQ(ReadFile(dir_ / "kept.bin"), archive);
    EXPECT_TRUE(face_.TakeErrors().empty());
    face_.Files.push_back(dir_ / "day1.bin");
    Window().Export();
    errors = face_.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the file the journal was loaded from"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadFile(dir_ / "day1.bin"), archive);
  }
}

std::vector<TReadCase> ReadCases() {
  std::vector<TReadCase> cases;
  for (TBefore before : {TBefore::SavedFile, TBefore::CancelledDownload})
    for (TReadEnd end : {TReadEnd::PortMissing, TReadEnd::CancelledBeforeAByte, TReadEnd::NothingArrives,
                         TReadEnd::BytesArrive})
      cases.push_back({before, end});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachStateEachEnd, ReadKeepsTheWindow, ::testing::ValuesIn(ReadCases()),
                         [](const auto& p) { return CaseName(p.param); });

// Enter and Esc (or the box's close button) on every question the window asks: the answer each key
// gives, and what the window then does.
struct TKeyCase {
  TQuestionKind Kind;
  TScriptedAnswer::TKind Key;
  TAnswer Gives;
};

std::string CaseName(const TKeyCase& c) {
  return std::string(QuestionName(c.Kind)) + (c.Key == TScriptedAnswer::Enter ? "_Enter" : "_Escape");
}

void PrintTo(const TKeyCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class QuestionKeys : public WindowDownloadTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(QuestionKeys, GiveTheAnswerTheQuestionNamesAndTheWindowDoesIt) {
  const TKeyCase& c = GetParam();
  const std::string day = Archive(kIllustration);
  switch (c.Kind) {
    case TQuestionKind::SaveJournal:
      // Exit with an unsaved download: Save saves (as kept.bin) and closes; Cancel does neither.
      Download();
      face_.Answers.push_back(TScriptedAnswer::Key(c.Key));
      if (c.Gives == TAnswer::Save) face_.Files.push_back(dir_ / "kept");
      Window().Exit();
      EXPECT_EQ(face_.Closed, c.Gives == TAnswer::Save);
      EXPECT_EQ(FileExists(dir_ / "kept.bin"), c.Gives == TAnswer::Save);
      EXPECT_EQ(face_.Unsaved, c.Gives != TAnswer::Save);
      break;
    case TQuestionKind::ExportUnverified:
      // Cancel: no dialog, nothing exported.
      Download(kIllustration, true);
      face_.Errors.clear();
      face_.Answers.push_back(TScriptedAnswer::Key(c.Key));
      if (c.Gives == TAnswer::Export) face_.Files.push_back(dir_ / "part.rcp");
      Window().Export();
      EXPECT_EQ(FileExists(dir_ / "part.rcp"), c.Gives == TAnswer::Export);
      break;
    case TQuestionKind::Replace:
      // Save as "old", where old.bin exists: No keeps it.
      WriteFile(dir_ / "day1.bin", day);
      WriteFile(dir_ / "old.bin", "old");
      OpenFile(dir_ / "day1.bin");
      face_.Answers.push_back(TScriptedAnswer::Key(c.Key));
      face_.Files.push_back(dir_ / "old");
      Window().SaveAs();
      EXPECT_EQ(ReadFile(dir_ / "old.bin"), c.Gives == TAnswer::Yes ? day : "old");
      break;
    case TQuestionKind::SaveSeveral:
      // Two files opened together saved as june.bin: Cancel writes nothing.
      WriteFile(dir_ / "day1.bin", day);
      WriteFile(dir_ / "day2.bin", day);
      Window().OpenFiles({dir_ / "day1.bin", dir_ / "day2.bin"});
      face_.Answers.push_back(TScriptedAnswer::Key(c.Key));
      face_.Files.push_back(dir_ / "june.bin");
      Window().SaveAs();
      EXPECT_EQ(FileExists(dir_ / "june.bin"), c.Gives == TAnswer::Save);
      break;
  }
  ASSERT_EQ(face_.Questions.size(), 1u);
  const TQuestion& asked = face_.Questions[0];
  EXPECT_EQ(asked.Kind, c.Kind);
  EXPECT_EQ(c.Key == TScriptedAnswer::Enter ? asked.Default : asked.Escape, c.Gives);
  EXPECT_NE(std::find(asked.Buttons.begin(), asked.Buttons.end(), c.Gives), asked.Buttons.end());
  EXPECT_TRUE(face_.Files.empty()) << "a file dialog that was expected did not show";
  EXPECT_TRUE(face_.TakeErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryQuestion, QuestionKeys,
    ::testing::Values(TKeyCase{TQuestionKind::SaveJournal, TScriptedAnswer::Enter, TAnswer::Save},
                      TKeyCase{TQuestionKind::SaveJournal, TScriptedAnswer::Escape, TAnswer::Cancel},
                      TKeyCase{TQuestionKind::ExportUnverified, TScriptedAnswer::Enter, TAnswer::Cancel},
                      TKeyCase{TQuestionKind::ExportUnverified, TScriptedAnswer::Escape, TAnswer::Cancel},
                      TKeyCase{TQuestionKind::Replace, TScriptedAnswer::Enter, TAnswer::No},
                      TKeyCase{TQuestionKind::Replace, TScriptedAnswer::Escape, TAnswer::No},
                      TKeyCase{TQuestionKind::SaveSeveral, TScriptedAnswer::Enter, TAnswer::Save},
                      TKeyCase{TQuestionKind::SaveSeveral, TScriptedAnswer::Escape, TAnswer::Cancel}),
    [](const auto& p) { return CaseName(p.param); });

// Commands that lose nothing never ask.
TEST_F(WindowDownloadTest, SaveExportPrintAndZoomNeverAsk) {
  Download();
  face_.Files.push_back(std::nullopt);
  Window().Export();
  face_.Files.push_back(std::nullopt);
  Window().PrintPdf();
  EXPECT_EQ(face_.Requests.back().FileName, "40117723-2024-03-06");
  Window().Print();
  Window().ZoomIn();
  EXPECT_EQ(face_.Prints, 1);
  EXPECT_TRUE(face_.Questions.empty());
  EXPECT_TRUE(face_.Unsaved);
}

}  // namespace
}  // namespace talonex::testing
