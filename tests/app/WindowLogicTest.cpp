// The window's decisions without a window, against a scripted face: the states and what each command
// may do in them, the Save target, the names and folders the dialogs offer, the final name decided
// before the question about replacing a file, the same-file refusal of every save (Print to PDF
// included), recent files, zoom, and the errors with their hints. Downloads: WindowLogicDownloadTest.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CommandLine.h"
#include "NetworkAddress.h"
#include "WindowFaceFixture.h"

namespace talonex::testing {
namespace {

using C = TWindowCommand;

// Two names of one file: Windows writes the separator either way.
::testing::AssertionResult SamePath(const std::string& a, const std::string& b) {
  if (FilePath(a) == FilePath(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << a << "\" is not \"" << b << "\"";
}

TEST(FinalSaveNameTest, TheDefaultExtensionGoesOnNamesWithoutOneAndOnDatesButNotOnTypedOnes) {
  struct TCase {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/x/a", "bin", "/x/a.bin"},
      {"/x/15.12.2024", "bin", "/x/15.12.2024.bin"},
      {"/x/a.", "bin", "/x/a.bin"},
      {"/x/a.doc", "bin", "/x/a.doc"},  // typed: "Unknown file format!"
      {"/x/a.RTF", "bin", "/x/a.RTF"},
      {"/x.d/a", "rcp", "/x.d/a.rcp"},
      {"/x/a", "", "/x/a"},
      {"", "bin", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(FinalSaveName(c.name, c.ext), c.expected) << c.name;
}

// A dialog shows first the filter that matches the name it offers, else the one of its default
// extension: never "s6.jsonl" under "Receipt Text Format (*.rcp)", where the list hides it.
TEST(InitialFilterTest, TheFilterOfTheNameOfferedElseOfTheDefaultExtensionElseTheFirst) {
  struct TCase {
    const char* filter;
    const char* name;
    const char* ext;
    int expected;
  } cases[] = {
      {kExportFilter.c_str(), "/d/s6.jsonl", "rcp", 2},
      {kExportFilter.c_str(), "/d/s6.CSV", "rcp", 1},
      {kExportFilter.c_str(), "/d/s6", "rcp", 0},
      {kExportFilter.c_str(), "/d/s6.txt", "csv", 1},  // an extension of no filter: the default's
      {kExportFilter.c_str(), "/d.csv/s6", "rcp", 0},
      {kSaveAsFilter, "/d/a.rtf", "bin", 1},
      {kSaveAsFilter, "", "txt", 2},
      {kSaveAsFilter, "15.12.2024", "bin", 0},
      {kOpenFilter, "", "", 0},
  };
  for (const TCase& c : cases) {
    TFileDialogRequest request;
    request.Filter = c.filter;
    request.FileName = c.name;
    request.DefaultExt = c.ext;
    EXPECT_EQ(InitialFilter(request), c.expected) << c.name << " " << c.ext;
  }
}

TEST(UserTextTest, ValuesGoInOncePerPlaceAndAreNeverLookedInto) {
  EXPECT_EQ((TUserText{"%1 of %2", {"a%2", "b"}}.English()), "a%2 of b");
  EXPECT_EQ((TUserText{"100%", {}}.English()), "100%");
}

// What the window holds after the files opened, which commands that allows, and why not. A file
// refused after a journal was shown leaves its lines in the view, with no journal behind them.
struct TStateCase {
  const char* name;
  const char* open;  // the file opened first; nullptr: nothing
  const char* then;  // a file opened after it, which is refused; nullptr: none
  TJournalState state;
  bool save, print, exportable;
  const char* reason;  // the export's tooltip when disabled
};

void PrintTo(const TStateCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowStates : public WindowLogicTest, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(WindowStates, EnableWhatHasSomethingToActOnAndTellWhyNot) {
  const TStateCase& c = GetParam();
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  WriteFile(dir_ / "empty.bin", "");
  WriteFile(dir_ / "bad.bin", "\x11" + Archive(kIllustration).substr(1));
  WriteFile(dir_ / "day.txt", "text\r\n");
  WriteFile(dir_ / "empty.txt", "");
  Window();
  if (c.open) OpenFile(dir_ / c.open);
  EXPECT_TRUE(face_.TakeErrors().empty());
  if (c.then) {
    OpenFile(dir_ / c.then);
    EXPECT_EQ(face_.TakeErrors().size(), 1u);
  }
  EXPECT_EQ(StateName(Window().State()), std::string(StateName(c.state)));
  for (C command : {C::Save, C::SaveAs}) EXPECT_EQ(face_.Enabled(command), c.save) << CommandName(command);
  for (C command : {C::Print, C::PrintPdf}) EXPECT_EQ(face_.Enabled(command), c.print) << CommandName(command);
  EXPECT_EQ(face_.Enabled(C::Export), c.exportable);
  for (C command : {C::Read, C::New, C::Open, C::Exit}) EXPECT_TRUE(face_.Enabled(command));
  if (!c.save) {
    EXPECT_NE(face_.Reason(C::Save).find("The view is empty"), std::string::npos);
  }
  EXPECT_EQ(face_.Reason(C::Export), c.reason);
}

constexpr char kNoJournal[] = "There is no journal: read it from the register or open its .bin file.";
constexpr char kTextShown[] = "Open the journal's .bin file to export it.";

INSTANTIATE_TEST_SUITE_P(
    Each, WindowStates,
    ::testing::Values(
        TStateCase{"Start", nullptr, nullptr, TJournalState::Nothing, false, false, false, kNoJournal},
        TStateCase{"Journal", "day1.bin", nullptr, TJournalState::Journal, true, true, true, ""},
        TStateCase{"EmptyArchive", "empty.bin", nullptr, TJournalState::Nothing, false, false, false,
                   kNoJournal},
        TStateCase{"TextFile", "day.txt", nullptr, TJournalState::Text, true, true, false, kTextShown},
        TStateCase{"EmptyTextFile", "empty.txt", nullptr, TJournalState::Text, false, false, false,
                   kTextShown},
        TStateCase{"JournalThenNoArchive", "day1.bin", "bad.bin", TJournalState::Text, true, true, false,
                   kTextShown},
        TStateCase{"JournalThenNoFile", "day1.bin", "gone.bin", TJournalState::Text, true, true, false,
                   kTextShown},
        TStateCase{"TextThenNoFile", "day.txt", "gone.rtf", TJournalState::Nothing, false, false, false,
                   kNoJournal}),
    [](const auto& p) { return std::string(p.param.name); });

// New leaves nothing to save and no file named: the caption names none, nothing asks, and Save cannot
// write an empty view over the file shown before.
TEST_F(WindowLogicTest, NewLeavesNoFileNothingUnsavedAndNothingToSave) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  OpenFile(dir_ / "day1.bin");
  EXPECT_EQ(face_.Caption, Title() + " - day1.bin");
  Window().New();
  EXPECT_EQ(Window().State(), TJournalState::Nothing);
  EXPECT_FALSE(face_.Unsaved);
  EXPECT_EQ(face_.Caption, Title());
  EXPECT_EQ(ViewText(), "");
  EXPECT_EQ(logic_->Workspace().CurrentFileName(), "day1");  // kept, but neither shown nor saved to
  EXPECT_EQ(Window().SaveTarget(), "");
  EXPECT_FALSE(face_.Enabled(C::Save));
  EXPECT_FALSE(face_.Enabled(C::Export));
  // Exit after New closes without a question.
  Window().Exit();
  EXPECT_TRUE(face_.Closed);
  EXPECT_TRUE(face_.Questions.empty());
  EXPECT_EQ(ReadFile(dir_ / "day1.bin"), Archive(kIllustration));
}

// Open of day1.bin names it; Save then asks, offering its bare name in its folder with "bin"; after
// Save as, Save writes the same file again without a dialog in every format; Save as offers the name
// saved last with its extension.
TEST_F(WindowLogicTest, SaveWritesTheFileSavedLastAndAsksOtherwise) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  OpenFile(dir_ / "day1.bin");
  EXPECT_EQ(logic_->Workspace().CurrentFileName(), "day1");
  EXPECT_FALSE(face_.Unsaved);
  face_.Files.push_back(dir_ / "copy");
  Window().Save();
  ASSERT_EQ(face_.Requests.size(), 2u);
  const TFileDialogRequest& saveAs = face_.Requests[1];
  EXPECT_EQ(saveAs.Kind, TFileDialogKind::SaveAs);
  EXPECT_TRUE(saveAs.Save);
  EXPECT_EQ(saveAs.Title, "Save receipt archive to file");
  EXPECT_EQ(saveAs.FileName, "day1");
  EXPECT_EQ(saveAs.InitialDir, dir_.Path());
  EXPECT_EQ(saveAs.DefaultExt, "bin");
  EXPECT_EQ(saveAs.Filter, kSaveAsFilter);
  EXPECT_TRUE(saveAs.ConfirmOverwrite);
  EXPECT_EQ(ReadFile(dir_ / "copy.bin"), Archive(kIllustration));
  EXPECT_EQ(face_.Caption, Title() + " - copy.bin");
  EXPECT_EQ(face_.Status.back(), "Saved to " + (dir_ / "copy.bin"));

  struct TCase {
    const char* name;
    const char* begins;
  } cases[] = {{"a.rtf", "{\\rtf"}, {"a.txt", "\xEF\xBB\xBF[Header] Archive No: 7"}, {"a.bin", "\x10"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    face_.Files.push_back(dir_ / c.name);
    Window().SaveAs();
    ASSERT_TRUE(FileExists(dir_ / c.name));
    std::filesystem::remove(dir_ / c.name);
    size_t asked = face_.Requests.size();
    Window().Save();
    EXPECT_EQ(face_.Requests.size(), asked);
    EXPECT_EQ(ReadFile(dir_ / c.name).rfind(c.begins, 0), 0u);
  }
  face_.Files.push_back(std::nullopt);
  Window().SaveAs();
  EXPECT_EQ(face_.Requests.back().FileName, dir_ / "a.bin");
  EXPECT_EQ(face_.Requests.back().InitialDir, dir_.Path());
  EXPECT_EQ(face_.Requests.back().DefaultExt, "bin");
  EXPECT_TRUE(face_.TakeErrors().empty());
}

// The name a save writes is decided before anything is replaced: a name whose extension is added
// here is asked about here; a typed unknown extension is refused.
TEST_F(WindowLogicTest, SaveAsDecidesTheFinalNameBeforeAskingAboutReplacingIt) {
  const std::string day = Archive(kIllustration);
  WriteFile(dir_ / "15.12.2024.bin", day);
  WriteFile(dir_ / "old.bin", "old");
  OpenFile(dir_ / "15.12.2024.bin");
  struct TCase {
    const char* typed;
    std::optional<TAnswer> asked;  // the replace question and its answer
    const char* written;
    std::string content;
  } cases[] = {
      {"old", TAnswer::No, "old.bin", "old"},
      {"old", TAnswer::Yes, "old.bin", day},
      {"fresh", std::nullopt, "fresh.bin", day},
      {"15.12", std::nullopt, "15.12.bin", day},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.asked ? (*c.asked == TAnswer::Yes ? " yes" : " no") : ""));
    if (c.asked) face_.Answers.push_back(*c.asked);
    face_.Files.push_back(dir_ / c.typed);
    Window().SaveAs();
    EXPECT_EQ(face_.TakeQuestions(), c.asked ? std::vector<TQuestionKind>{TQuestionKind::Replace}
                                             : std::vector<TQuestionKind>{});
    EXPECT_EQ(ReadFile(dir_ / c.written), c.content);
  }
  // "a.doc": no a.doc.bin, no file at all.
  face_.Files.push_back(dir_ / "a.doc");
  Window().SaveAs();
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_EQ(face_.Errors[0].Message, "Unknown file format!");
  EXPECT_FALSE(face_.Errors[0].Hint.Empty());
  EXPECT_FALSE(FileExists(dir_ / "a.doc"));
  EXPECT_FALSE(FileExists(dir_ / "a.doc.bin"));
}

// Print to PDF goes through the refusal every save has: never over the journal's file, the file
// shown, the program's own files; a name without .pdf gets it.
TEST_F(WindowLogicTest, PrintToPdfRefusesTheFilesEverySaveRefuses) {
  const std::string day = Archive(kIllustration);
  WriteFile(dir_ / "day1.bin", day);
  WriteFile(dir_ / "day.txt", "text\r\n");
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\n");
  struct TCase {
    const char* opened;
    const char* target;
  } cases[] = {{"day1.bin", "day1.bin"}, {"day.txt", "day.txt"}, {"day1.bin", "talonex.INI"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.target);
    std::string before = ReadFile(dir_ / c.target);
    OpenFile(dir_ / c.opened);
    face_.Answers.push_back(TAnswer::Yes);  // should the dialog's question be asked again
    face_.Files.push_back(dir_ / c.target);
    Window().PrintPdf();
    face_.Answers.clear();
    ASSERT_EQ(face_.Errors.size(), 1u);
    EXPECT_NE(face_.Errors[0].Message.find("choose another name."), std::string::npos);
    face_.Errors.clear();
    EXPECT_EQ(ReadFile(dir_ / c.target), before);
    EXPECT_TRUE(face_.Pdfs.empty());
  }
  OpenFile(dir_ / "day1.bin");
  face_.Files.push_back(dir_ / "day1");
  Window().PrintPdf();
  EXPECT_EQ(face_.Requests.back().FileName, "day1");
  EXPECT_EQ(face_.Requests.back().DefaultExt, "pdf");
  EXPECT_EQ(face_.Pdfs, std::vector<std::string>{dir_ / "day1.pdf"});
  EXPECT_TRUE(face_.TakeErrors().empty());

  // Its pages and those of Print carry the file's name, the register's ECR ID and today's date.
  Window().Today = [] { return std::string("2026-12-16"); };
  Window().Print();
  ASSERT_EQ(face_.PrintHeaders.size(), 2u);
  for (const TPrintHeaderFields& header : face_.PrintHeaders) {
    EXPECT_EQ(header.Source, "day1.bin");
    EXPECT_EQ(header.EcrId, "123");
  }
  const std::string& date = face_.PrintHeaders.back().Date;
  EXPECT_TRUE(date.find("16") != std::string::npos && date.find("12") != std::string::npos) << date;
}

// View > Journal overview...: enabled only with a journal (a disabled one says why), it shows the
// journal's records; its Save as... writes the text FORMAT:OVERVIEW writes, byte for byte, under the
// name every save's rule gives (".2024" of a date is no extension), and asks before it replaces a
// file the dialog did not ask about.
TEST_F(WindowLogicTest, TheOverviewIsShownAndSavedAsEverySaveIs) {
  EXPECT_FALSE(Window().Command(TWindowCommand::Overview).Enabled);
  EXPECT_EQ(face_.Reason(TWindowCommand::Overview),
            "There is no journal: read it from the register or open its .bin file.");
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  OpenFile(dir_ / "day1.bin");
  EXPECT_TRUE(Window().Command(TWindowCommand::Overview).Enabled);
  Window().Run(TWindowCommand::Overview);
  ASSERT_EQ(face_.Overviews.size(), 1u);
  const TJournalOverview overview = face_.Overviews[0];
  ASSERT_FALSE(overview.Entries.empty());
  ASSERT_TRUE(overview.Entries[0].Archive);
  EXPECT_EQ(overview.Entries[0].Archive->EcrId, 123);
  logic_->Workspace().ExportJournal(dir_ / "batch.txt", TExportFormat::Overview);
  const std::string batch = ReadFile(dir_ / "batch.txt");

  WriteFile(dir_ / "old.txt", "old");
  struct {
    const char* Name;
    const char* Typed;
    const char* Written;
    std::optional<TAnswer> Replace;  // the answer to "Replace it?", when it is asked
    bool Saved;
  } cases[] = {
      {"ADateIsNoExtension", "Z 15.12.2024", "Z 15.12.2024.txt", std::nullopt, true},
      {"AddedTxtAsksBeforeReplacing", "old", "old.txt", TAnswer::No, false},
      {"AddedTxtReplacesWhenTheUserSaysSo", "old", "old.txt", TAnswer::Yes, true},
      {"ATypedExtensionStays", "report.md", "report.md", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    face_.Files.push_back(dir_ / c.Typed);
    if (c.Replace) face_.Answers.push_back(*c.Replace);
    Window().SaveOverview(overview);
    EXPECT_TRUE(face_.TakeErrors().empty());
    EXPECT_EQ(face_.TakeQuestions(),
              c.Replace ? std::vector<TQuestionKind>{TQuestionKind::Replace} : std::vector<TQuestionKind>{});
    EXPECT_EQ(face_.Requests.back().DefaultExt, "txt");
    EXPECT_EQ(face_.Requests.back().FileName, "day1");
    EXPECT_EQ(ReadFile(dir_ / c.Written), c.Saved ? batch : "old");
  }
  // The refusal of every save: never over the journal's own file.
  face_.Files.push_back(dir_ / "day1.bin");
  Window().SaveOverview(overview);
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].Message.find("choose another name."), std::string::npos);
  face_.Errors.clear();
  EXPECT_EQ(ReadFile(dir_ / "day1.bin"), Archive(kIllustration));
}

// Opens that replace the journal and then fail leave no way for Save to write over the file saved
// before without asking: a copy cut short inside a record (loaded, then failing while it is shown),
// a file that is no archive, a file that is not there.
TEST_F(WindowLogicTest, AfterAnOpenThatFailsSaveAsksInsteadOfWritingOverTheFileSavedBefore) {
  const std::string day1 = Archive(kIllustration);
  WriteFile(dir_ / "day1.bin", day1);
  WriteFile(dir_ / "cut.bin", Archive(kIllustration).substr(0, 2 * 32 + 10));
  WriteFile(dir_ / "junk.bin", std::string(64, '\x55'));
  struct TCase {
    const char* name;
    const char* opened;
    std::string caption;  // after the failed open
    std::string offered;  // the name Save then offers
  } cases[] = {
      {"CutShort", "cut.bin", " - cut.bin", "cut"},
      {"NoArchive", "junk.bin", " - a.bin", "a"},
      {"Missing", "missing.bin", " - a.bin", "a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFile(dir_ / "day1.bin");
    face_.Files.push_back(dir_ / "a.bin");
    Window().SaveAs();
    ASSERT_EQ(face_.Caption, Title() + " - a.bin");  // the file Save writes to is the one named
    OpenFile(dir_ / c.opened);
    EXPECT_EQ(face_.TakeErrors().size(), 1u);
    EXPECT_EQ(face_.Caption, Title() + c.caption);
    size_t asked = face_.Requests.size();
    face_.Files.push_back(std::nullopt);  // Save asks; the user cancels
    Window().Save();
    ASSERT_EQ(face_.Requests.size(), asked + 1);
    EXPECT_EQ(face_.Requests.back().Title, "Save receipt archive to file");
    EXPECT_EQ(face_.Requests.back().FileName, c.offered);
    EXPECT_EQ(ReadFile(dir_ / "a.bin"), day1);
  }
}

// A name that came from Open is the file's name without its extension; its dots are part of it. Save
// then asks, offering that whole name, and writes where the user says: never "15.12.2024" as a name
// with the extension ".2024", nor "x.txt" in the current folder for an opened x.txt.rcp.
TEST_F(WindowLogicTest, AnOpenedNameWithDotsIsOfferedWholeAndSavedWithTheDefaultExtension) {
  std::filesystem::create_directory(dir_ / "out");
  WriteFile(dir_ / "15.12.2024.bin", Archive(kIllustration));
  WriteFile(dir_ / "x.txt.rcp", kIllustrationRcp);
  struct TCase {
    const char* opened;
    const char* bare;
    const char* ext;     // the default extension offered
    const char* answer;  // typed into the save dialog, in dir_/out
    const char* written;
    const char* begins;
  } cases[] = {
      {"15.12.2024.bin", "15.12.2024", "bin", "15.12.2024", "15.12.2024.bin", "\x10"},
      {"x.txt.rcp", "x.txt", "txt", "x.txt", "x.txt", "\xEF\xBB\xBF" "10;0;7;123;"},
      {"15.12.2024.bin", "15.12.2024", "bin", "15.12.rtf", "15.12.rtf", "{\\rtf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.opened);
    OpenFile(dir_ / c.opened);
    EXPECT_EQ(logic_->Workspace().CurrentFileName(), c.bare);
    face_.Files.push_back(dir_ / (std::string("out/") + c.answer));
    Window().Save();
    EXPECT_EQ(face_.Requests.back().FileName, c.bare);
    EXPECT_EQ(face_.Requests.back().DefaultExt, c.ext);
    EXPECT_EQ(ReadFile(dir_ / (std::string("out/") + c.written)).rfind(c.begins, 0), 0u);
    EXPECT_EQ(face_.Caption, Title() + " - " + c.written);
    EXPECT_FALSE(FileExists(c.bare));  // nothing in the current folder
    EXPECT_TRUE(face_.TakeErrors().empty());
  }
}

// A text file is no journal: Save as does not offer .bin, and its default extension is the file's.
TEST_F(WindowLogicTest, ATextFileShownIsSavedAsTextOnly) {
  WriteFile(dir_ / "day.rtf", "{\\rtf1 text\\par}");
  OpenFile(dir_ / "day.rtf");
  EXPECT_EQ(Window().State(), TJournalState::Text);
  face_.Files.push_back(std::nullopt);
  Window().SaveAs();
  EXPECT_EQ(face_.Requests.back().Filter, kSaveTextFilter);
  EXPECT_EQ(face_.Requests.back().DefaultExt, "rtf");
  EXPECT_EQ(face_.Requests.back().FileName, "day");
}

// Export offers the name it wrote last under that name's filter, with its extension for a name typed
// without one; a name the extension is added to is asked about before an existing file is replaced.
TEST_F(WindowLogicTest, ExportOffersTheLastNameUnderItsFilterAndAsksBeforeReplacingAFileItsExtensionNames) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  OpenFile(dir_ / "day1.bin");
  face_.Picked = 2;  // JSON Lines
  face_.Files.push_back(dir_ / "s6");
  Window().Export();
  EXPECT_EQ(face_.Requests.back().SelectedFilter, 0);
  EXPECT_EQ(face_.Requests.back().DefaultExt, "rcp");
  ASSERT_TRUE(FileExists(dir_ / "s6.jsonl"));
  const std::string jsonl = ReadFile(dir_ / "s6.jsonl");
  face_.Picked = -1;
  face_.Files.push_back(std::nullopt);
  Window().Export();
  EXPECT_EQ(face_.Requests.back().FileName, dir_ / "s6.jsonl");
  EXPECT_EQ(face_.Requests.back().SelectedFilter, 2);
  EXPECT_EQ(face_.Requests.back().DefaultExt, "jsonl");

  // "old" under the sales table's filter is old.csv, which exists: the dialog asked about "old".
  face_.Picked = 1;
  struct TCase {
    const char* name;
    TAnswer answer;
    bool replaced;
  } cases[] = {{"No", TAnswer::No, false}, {"Yes", TAnswer::Yes, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "old.csv", "old");
    face_.Answers.push_back(c.answer);
    face_.Files.push_back(dir_ / "old");
    Window().Export();
    ASSERT_EQ(face_.Questions.size(), 1u);
    EXPECT_EQ(face_.Questions[0].Kind, TQuestionKind::Replace);
    EXPECT_EQ(face_.Questions[0].Text.English(), "old.csv already exists.\nDo you want to replace it?");
    face_.Questions.clear();
    std::string content = ReadFile(dir_ / "old.csv");
    if (c.replaced) {
      EXPECT_NE(content.find("BREAD"), std::string::npos) << content;
    } else {
      EXPECT_EQ(content, "old");
    }
    EXPECT_FALSE(FileExists(dir_ / "old"));
  }
  // A name typed with its extension was asked about by the dialog: not again.
  face_.Files.push_back(dir_ / "s6.jsonl");
  Window().Export();
  EXPECT_TRUE(face_.Questions.empty());
  EXPECT_EQ(ReadFile(dir_ / "s6.jsonl"), jsonl);
  EXPECT_TRUE(face_.TakeErrors().empty());
}

// Open starts in the folder of the file last opened or saved, also after the next start, and offers
// every supported kind first; Export offers the name it wrote last, also after the next start.
TEST_F(WindowLogicTest, DialogsStartWhereTheUserLastWasAndExportOffersItsLastName) {
  std::filesystem::create_directories(dir_ / "a");
  std::filesystem::create_directories(dir_ / "b");
  WriteFile(dir_ / "a/day1.bin", Archive(kIllustration));
  face_.Files.push_back(std::nullopt);
  Window().Open();
  EXPECT_EQ(face_.Requests[0].InitialDir, "");
  EXPECT_EQ(face_.Requests[0].Filter.rfind("All supported files", 0), 0u);
  EXPECT_EQ(SplitFilter(face_.Requests[0].Filter)[0].second, "*.bin;*.rtf;*.txt;*.rcp");
  OpenFile(dir_ / "a/day1.bin");
  face_.Files.push_back(dir_ / "b/day1");
  Window().SaveAs();
  face_.Files.push_back(dir_ / "b/day1");
  Window().Export();
  EXPECT_EQ(ReadFile(dir_ / "b/day1.rcp"), kIllustrationRcp);
  // The next start.
  window_ = std::make_unique<TWindowLogic>(*logic_, face_);
  face_.Logic = window_.get();
  window_->Start();
  face_.Files.push_back(std::nullopt);
  window_->Open();
  EXPECT_TRUE(SamePath(face_.Requests.back().InitialDir, dir_ / "b"));
  OpenFile(dir_ / "a/day1.bin");
  face_.Files.push_back(std::nullopt);
  window_->Export();
  EXPECT_EQ(face_.Requests.back().Title, "Export receipt archive to file");
  EXPECT_TRUE(SamePath(face_.Requests.back().FileName, dir_ / "b/day1.rcp"));
  EXPECT_TRUE(SamePath(face_.Requests.back().InitialDir, dir_ / "b"));
  EXPECT_EQ(face_.Requests.back().DefaultExt, "rcp");
  EXPECT_TRUE(face_.TakeErrors().empty());
}

TEST_F(WindowLogicTest, RecentFilesKeepTheLastEightLatestFirstAndClearListEmptiesThem) {
  Window();
  EXPECT_FALSE(face_.Enabled(C::ClearRecent));
  for (int i = 1; i <= 9; ++i) {
    std::string name = dir_ / ("day" + std::to_string(i) + ".bin");
    WriteFile(name, Archive(kIllustration));
    OpenFile(name);
  }
  OpenFile(dir_ / "day8.bin");
  ASSERT_EQ(face_.Recent.size(), 8u);
  EXPECT_TRUE(SamePath(face_.Recent[0], dir_ / "day8.bin"));
  EXPECT_TRUE(SamePath(face_.Recent[1], dir_ / "day9.bin"));
  EXPECT_TRUE(SamePath(face_.Recent[7], dir_ / "day2.bin"));
  // One that is gone is left out when the menu opens.
  std::filesystem::remove(dir_ / "day9.bin");
  Window().RefreshRecent();
  EXPECT_EQ(face_.Recent.size(), 7u);
  EXPECT_TRUE(face_.Enabled(C::ClearRecent));
  Window().ClearRecent();
  EXPECT_TRUE(face_.Recent.empty());
  EXPECT_TRUE(face_.Stored.RecentFiles.empty());
  EXPECT_FALSE(face_.Enabled(C::ClearRecent));
}

TEST_F(WindowLogicTest, TheZoomIsRememberedWithinTheViewsLimits) {
  face_.Stored.Zoom = 3;
  Window();
  EXPECT_EQ(face_.Zoom, 3);
  Window().ZoomIn();
  EXPECT_EQ(face_.Zoom, 4);
  EXPECT_EQ(face_.Stored.Zoom, 4);
  for (int i = 0; i < 100; ++i) Window().ZoomOut();
  EXPECT_EQ(face_.Zoom, -7);  // 6 pixels
  Window().ZoomChanged(2);    // Ctrl+wheel in the view
  EXPECT_EQ(face_.Stored.Zoom, 2);
  Window().ZoomReset();
  EXPECT_EQ(face_.Zoom, 0);
}

// An open that fails keeps the caption; the journal's bytes are gone, so Save asks.
TEST_F(WindowLogicTest, AFailedOpenShowsTheErrorWithItsHintAndKeepsTheCaption) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  WriteFile(dir_ / "junk.bin", std::string(64, '\x55'));
  OpenFile(dir_ / "day1.bin");
  face_.Files.push_back(dir_ / "a.bin");
  Window().SaveAs();
  OpenFile(dir_ / "junk.bin");
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_EQ(face_.Errors[0].Message, "Invalid header sign!");
  EXPECT_EQ(face_.Errors[0].Hint.English(),
            "This file holds no journal of the register: open a .bin file saved by Talonex.");
  EXPECT_EQ(face_.Caption, Title() + " - a.bin");
  EXPECT_EQ(face_.BusyDepth, 0);
  EXPECT_FALSE(face_.Enabled(C::Export));
  face_.Files.push_back(std::nullopt);
  Window().Save();
  EXPECT_EQ(face_.Requests.back().Title, "Save receipt archive to file");
  EXPECT_EQ(ReadFile(dir_ / "a.bin"), Archive(kIllustration));
}

// The message a user sees is the error's own, without the class prefix of a worker's error; the
// hint under it names the likely cause and the next step.
TEST(ErrorHintTest, EveryMessageAUserCanMeetGetsItsHint) {
  TTempDir dir;
  WriteFile(dir / "ttyX", "");
  struct TCase {
    const char* name;
    std::string className, message;
    std::string hintStart;  // "" : no hint
  } cases[] = {
      {"NothingArrived", "ECommError", "Not enough bytes !", "Nothing arrived"},
      {"WrongCheckSum", "ECommError", "Invalid check sum !",
       "Check that the speed set on the register is the one chosen here, and the cable; then read again."},
      {"TooManyBytes", "ECommError", "Too many bytes: more than 9 bytes received, no journal is that long !",
       "This is no journal transmission"},
      {"PortMissing", "ECommError", "Unable to open port " + (dir / "ttyGone") + "!", "The port is"},
      {"PortTaken", "ECommError", "Port COM1 already taken!", "The port is in use"},
      {"FileNotFound", "EFOpenError", "Cannot open file \"x.bin\". " + std::string(std::strerror(ENOENT)),
       "The file is not there"},
      {"NoPermissionToRead", "EFOpenError",
       "Cannot open file \"x.bin\". " + std::string(std::strerror(EACCES)), "You may not read this file"},
      {"NoPermissionToWrite", "EFCreateError",
       "Cannot create file \"x.bin\". " + std::string(std::strerror(EACCES)), "You may not write here"},
      {"DiskFull", "EFCreateError", "Cannot create file \"x.bin\". " + std::string(std::strerror(ENOSPC)),
       "The disk is full"},
      {"SameFile", "EFCreateError",
       "Cannot create file \"x.bin\". It is the program's settings file; choose another name.",
       "Save under another name"},
      {"Port", "EFCreateError",
       "Cannot create file \"COM1.rcp\". It is a device, not a file; choose another name.",
       "The name leads to a port of this computer"},
      {"ShortFile", "Exception", "No enough data", "This file holds no journal"},
      {"NotAJournal", "Exception", "Invalid header sign!", "This file holds no journal"},
      {"UnknownFormat", "Exception", "Unknown file format!", "Give the name one of the extensions"},
      {"Other", "Exception", "Something else", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hint = ErrorHint(c.className, c.message).English();
    if (c.hintStart.empty()) {
      EXPECT_EQ(hint, "");
    } else {
      EXPECT_EQ(hint.rfind(c.hintStart, 0), 0u) << hint;
    }
  }
  // A worker's error: the class prefix goes, the hint is the message's.
  Exception composed("Exception: ECommError\r\nInvalid check sum !");
  EXPECT_EQ(UserMessage(composed), "Invalid check sum !");
  EXPECT_EQ(ErrorHint(composed).English().rfind("Check that the speed", 0), 0u);
  EFOpenError plain("Cannot open file \"x\". " + std::string(std::strerror(ENOENT)));
  EXPECT_EQ(UserMessage(plain), plain.Message());
}

// Opening from the file manager: arguments that each name an existing file open them in the window
// (several as one journal); tries at the help point to --help; anything else stays a batch job.
TEST(CommandLineTest, FilesGivenAloneAreOpenedAndNearMissesOfHelpPointToIt) {
  TTempDir dir;
  WriteFile(dir / "day1.bin", "x");
  WriteFile(dir / "day2.bin", "x");
  using TNames = std::vector<std::string>;
  EXPECT_EQ(FilesToOpen({dir / "day1.bin"}), TNames{dir / "day1.bin"});
  EXPECT_EQ(FilesToOpen({dir / "day2.bin", dir / "day1.bin"}), (TNames{dir / "day2.bin", dir / "day1.bin"}));
  EXPECT_EQ(FilesToOpen({dir / "missing.bin"}), TNames{});
  EXPECT_EQ(FilesToOpen({dir / "day1.bin", dir / "missing.bin"}), TNames{});
  EXPECT_EQ(FilesToOpen({dir.Path()}), TNames{});
  EXPECT_EQ(FilesToOpen({dir / "day1.bin", "SAVETO:x.rcp"}), TNames{});
  EXPECT_EQ(FilesToOpen({"SAVETO:x.rcp"}), TNames{});
  EXPECT_EQ(FilesToOpen({}), TNames{});
  for (const char* arg : {"--help", "-h", "-?"}) EXPECT_EQ(InfoRequest({arg}), TInfoRequest::Help) << arg;
  for (const char* arg : {"-help", "/help", "help", "--Help", "/?", "-usage", "-version", "--v"})
    EXPECT_EQ(InfoRequest({arg}), TInfoRequest::NearMiss) << arg;
  for (const char* arg : {"-helpme", "SAVETO:help", "day.bin"}) EXPECT_EQ(InfoRequest({arg}), TInfoRequest::None) << arg;
  EXPECT_EQ(InfoRequest({"-help", "SAVETO:x.rcp"}), TInfoRequest::None);
}

}  // namespace
}  // namespace talonex::testing

namespace talonex::testing {
namespace {

// "Network port..." at the end of the Port list asks for an address until it is well formed; the
// address is used, listed after the serial ports and kept; Cancel leaves the port as it was. Nothing
// is contacted.
TEST_F(WindowLogicTest, NetworkPortIsAskedForCheckedListedAndKept) {
  ports_.List = {"COM2", "COM1"};
  Window();
  EXPECT_EQ(portList_.Items(), (std::vector<std::string>{"COM1", "COM2", "Network port..."}));
  EXPECT_EQ(logic_->Communication().Settings().PortName, "COM1");

  portList_.SetItemIndex(2);
  face_.Texts = {"rfc2217://kasse:99999", "  SOCKET://10.0.0.5:04001 "};
  Window().PortPicked();
  ASSERT_EQ(face_.TextQuestions.size(), 2u);
  EXPECT_EQ(face_.TextQuestions[0].Text, "rfc2217://");
  EXPECT_NE(face_.TextQuestions[0].Detail.English().find("not encrypted"), std::string::npos);
  // The wrong address is offered again to mend.
  EXPECT_EQ(face_.TextQuestions[1].Text, "rfc2217://kasse:99999");
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_EQ(face_.Errors[0].Message, InvalidNetworkAddressMessage("rfc2217://kasse:99999"));
  EXPECT_FALSE(face_.Errors[0].Hint.Empty());
  EXPECT_EQ(logic_->Communication().Settings().PortName, "socket://10.0.0.5:4001");
  EXPECT_EQ(portList_.Items(),
            (std::vector<std::string>{"COM1", "COM2", "socket://10.0.0.5:4001", "Network port..."}));
  EXPECT_EQ(portList_.Text(), "socket://10.0.0.5:4001");

  // Cancel: the port stays, the address in use was offered.
  face_.TextQuestions.clear();
  portList_.SetItemIndex(3);
  face_.Texts = {std::nullopt};
  Window().PortPicked();
  ASSERT_EQ(face_.TextQuestions.size(), 1u);
  EXPECT_EQ(face_.TextQuestions[0].Text, "socket://10.0.0.5:4001");
  EXPECT_EQ(portList_.Text(), "socket://10.0.0.5:4001");
  EXPECT_EQ(logic_->Communication().Settings().PortName, "socket://10.0.0.5:4001");

  // A serial port again; the address stays among those used, in the file beside the serial port.
  portList_.SetItemIndex(1);
  Window().PortPicked();
  EXPECT_EQ(logic_->Communication().Settings().PortName, "COM2");
  window_.reset();
  Destroy();
  EXPECT_NE(Ini().find("ComPortName=COM2\r\n"), std::string::npos) << Ini();
  EXPECT_NE(Ini().find("NetworkPorts=socket://10.0.0.5:4001\r\n"), std::string::npos) << Ini();
  Window();
  EXPECT_EQ(portList_.Items(),
            (std::vector<std::string>{"COM1", "COM2", "socket://10.0.0.5:4001", "Network port..."}));
  EXPECT_EQ(portList_.Text(), "COM2");
}

// A batch job takes a network port as given (no serial port of that name need exist), and refuses a
// malformed one before anything is loaded.
TEST_F(WindowLogicTest, BatchTakesANetworkPortAsGivenAndRefusesAMalformedOne) {
  WriteFile(dir_ / "day.bin", Archive(kIllustration));
  ports_.List = {"COM1"};
  Create(
      {"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / "a.rcp"), "COMPORTNAME:RFC2217://[::1]:2217"});
  EXPECT_EQ(logic_->ExitCode(), 0);
  EXPECT_EQ(logic_->Communication().Settings().PortName, "rfc2217://[::1]:2217");
  Destroy();
  EXPECT_NE(Ini().find("ComPortName=rfc2217://[::1]:2217\r\n"), std::string::npos) << Ini();
  Create({"SAVETO:" + (dir_ / "b.rcp"), "COMPORTNAME:socket://10.0.0.5"});
  EXPECT_EQ(logic_->ExitCode(), 2);
  EXPECT_FALSE(FileExists(dir_ / "b.rcp"));
  EXPECT_NE(StripStamps(Log()).find(InvalidNetworkAddressMessage("socket://10.0.0.5")), std::string::npos)
      << Log();
}

}  // namespace
}  // namespace talonex::testing
