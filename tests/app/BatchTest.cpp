#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BatchFixture.h"
#include "Platform.h"
#include "SystemTexts.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// No job: the window starts, under the program's title (the test program carries no version).
TEST_F(BatchTest, WithoutArgumentsNothingHappens) {
  TMainLogic& logic = Create();
  EXPECT_EQ(host_.Title, "Talonex v0.0.0");
  EXPECT_FALSE(host_.Terminated);
  EXPECT_EQ(logic.Batch().BatchResult(), TBatchJob::TBatchResult::None);
  EXPECT_EQ(logic.ExitCode(), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(BatchTest, ConvertsAFileAndEnds) {
  TMainLogic& logic = Create({"loadfrom:" + (dir_ / "day.bin"), "-SAVETO:" + (dir_ / "day.rcp")});
  EXPECT_TRUE(host_.Terminated);
  EXPECT_EQ(logic.ExitCode(), 0);
  EXPECT_EQ(ReadFile(dir_ / "day.rcp"), kIllustrationRcp);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(view_.TextLength(), 0u);  // nothing is shown
}

// A command line without SAVETO is a usage error (status 2); a job that fails, status 1. Nothing is
// written, and the archive stays as it was.
TEST_F(BatchTest, FailuresAreLoggedAndEndTheJobWithTheirStatus) {
  const std::string archive = Archive(kIllustration);
  WriteFile(dir_ / "bad.bin", "\x11" + archive.substr(1));
  // The export would replace the archive it is made from, under another spelling of its name.
  const std::string sameFile = dir_.Path() + "/./day.bin";
  struct Case {
    const char* title;
    std::vector<std::string> args;
    std::string entries;
    int status = 1;
  } cases[] = {
      {"MissingSaveTo", {"LOADFROM:" + (dir_ / "day.bin")}, "@\r\n\"SAVETO\" parameter not found!\r\n", 2},
      {"OneDashTooMany", {"--SAVETO:" + (dir_ / "x.rcp")}, "@\r\n\"SAVETO\" parameter not found!\r\n", 2},
      {"BareFileName", {dir_ / "day.bin"}, "@\r\n\"SAVETO\" parameter not found!\r\n", 2},
      // Refused before anything is loaded: the missing archive is never opened.
      {"UnknownFormat",
       {"LOADFROM:" + (dir_ / "none.bin"), "SAVETO:" + (dir_ / "x.rcp"), "FORMAT:xml"},
       "@\r\nUnknown FORMAT \"xml\": use RCP, CSV, JSONL or OVERVIEW.\r\n",
       2},
      {"EmptyFormatAndNoSaveTo",
       {"LOADFROM:" + (dir_ / "none.bin"), "FORMAT:"},
       "@\r\n\"SAVETO\" parameter not found!\r\nUnknown FORMAT \"\": use RCP, CSV, JSONL or OVERVIEW.\r\n",
       2},
      {"MissingArchive",
       {"LOADFROM:" + (dir_ / "none.bin"), "SAVETO:" + (dir_ / "x.rcp")},
       "@EXCEPTION in ProcessParams - EFOpenError:\r\nCannot open file \"" + (dir_ / "none.bin") + "\". " +
           MissingFileReason() + "\r\n\r\n"},
      {"SaveToWithoutValue",
       {"LOADFROM:" + (dir_ / "day.bin"), "SAVETO"},
       "@EXCEPTION in ProcessParams - EFCreateError:\r\nCannot create file \"\". " + EmptyNameReason() +
           "\r\n\r\n"},
      {"BadArchive",
       {"LOADFROM:" + (dir_ / "bad.bin"), "SAVETO:" + (dir_ / "x.rcp")},
       "@EXCEPTION in ProcessParams - Exception:\r\nInvalid header sign!\r\n\r\n"},
      {"ExportOverItsOwnArchive",
       {"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + sameFile},
       "@EXCEPTION in ProcessParams - EFCreateError:\r\nCannot create file \"" + sameFile +
           "\". It is the file the journal was loaded from; choose another name.\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The log stays open (on Windows it cannot be emptied then): each case reads what it added.
    size_t before = Log().size();
    host_ = TFakeHost();
    TMainLogic& logic = Create(c.args);
    EXPECT_TRUE(host_.Terminated);
    EXPECT_EQ(logic.ExitCode(), c.status);
    EXPECT_EQ(StripStamps(Log().substr(before)), c.entries);
    EXPECT_FALSE(FileExists(dir_ / "x.rcp"));
    EXPECT_EQ(ReadFile(dir_ / "day.bin"), archive);
    logic_.reset();
  }
}

TEST_F(BatchTest, SpeedAndPortOverrideTheSettingsWhenValid) {
  struct Case {
    const char* title;
    std::vector<std::string> extra;
    const char* ini;
  } cases[] = {
      {"Both", {"SPEED:9600", "COMPORTNAME:com2"}, "[CONFIG]\r\nSpeed=9600\r\nComPortName=COM2\r\n"},
      {"NotInTheTable",
       {"SPEED:9601", "COMPORTNAME:COM9"},
       "[CONFIG]\r\nSpeed=19200\r\nComPortName=COM1\r\n"},
      {"NoInteger", {"SPEED:fast", "COMPORTNAME:"}, "[CONFIG]\r\nSpeed=19200\r\nComPortName=COM1\r\n"},
      {"FirstCounts", {"SPEED:2400", "SPEED:4800"}, "[CONFIG]\r\nSpeed=2400\r\nComPortName=COM1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\nSpeed=19200\r\nComPortName=COM1\r\n");
    std::vector<std::string> args{"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / "day.rcp")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TMainLogic& logic = Create(args);
    EXPECT_EQ(logic.ExitCode(), 0);
    Destroy();
    EXPECT_EQ(Ini(), c.ini);
    logic_.reset();
  }
}

// Device paths are case-sensitive: the port named on the command line is taken as the list spells it,
// not upper-cased. Windows port names are not: there it is taken in upper case.
TEST_F(BatchTest, PortIsTakenAsTheListSpellsIt) {
  TPortInAnotherCase port = PortInAnotherCase();
  ports_.List = port.List;
  TMainLogic& logic =
      Create({"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / "day.rcp"), "COMPORTNAME:" + port.Given});
  EXPECT_EQ(logic.Communication().Settings().PortName, port.Taken);
}

// Without LOADFROM (or with an empty one) the archive comes from the register: with no port at all
// the download fails at once, and that is logged.
TEST_F(BatchTest, EmptyLoadFromDownloads) {
  ports_.List.clear();
  TMainLogic& logic = Create({"LOADFROM:", "SAVETO:" + (dir_ / "x.rcp")});
  EXPECT_EQ(logic.ExitCode(), 1);
  EXPECT_EQ(
      Entries(),
      "@EXCEPTION in ProcessParams - Exception:\r\nException: ECommError\r\nUnable to open port !\r\n\r\n");
}

// FORMAT alone picks the format (any case); SAVETO's extension never does.
TEST_F(BatchTest, FormatPicksTheExportWhateverTheExtension) {
  struct Case {
    const char* title;
    std::vector<std::string> format;
    const char* target;
    std::string begins;
  } cases[] = {
      {"NoneIsReceiptText", {}, "a.csv", "10;0;7;123;\r\n20;"},
      {"Rcp", {"FORMAT:RCP"}, "b.jsonl", "10;0;7;123;\r\n20;"},
      {"Csv", {"-format:csv"}, "c.rcp", "\xEF\xBB\xBF" "archive_no"},
      {"Jsonl", {"FORMAT:Jsonl"}, "d.txt", "{\"kind\":\"header\",\"offset\":0,\"archive_no\":7,"},
      {"Overview", {"/FORMAT:OVERVIEW"}, "e.rcp", "Archive 7: ECR id 123, records 5\nZ report 15: receipts 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    host_ = TFakeHost();
    std::vector<std::string> args{"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / c.target)};
    args.insert(args.end(), c.format.begin(), c.format.end());
    TMainLogic& logic = Create(args);
    EXPECT_EQ(logic.ExitCode(), 0);
    std::string written = ReadFile(dir_ / c.target);
    EXPECT_EQ(written.substr(0, c.begins.size()), c.begins) << written;
    logic_.reset();
  }
  EXPECT_EQ(Log(), "");
}

// ---- Several archives as one journal ----

class BatchGroupTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    std::filesystem::create_directory(PathFromUtf8(dir_ / "june"));
    WriteFile(dir_ / "june/40117723-2024-06-02.bin", Archive(kDay2));
    WriteFile(dir_ / "june/40117723-2024-06-01.bin", Archive(kDay1));
    WriteFile(dir_ / "june/notes.txt", "not a journal");
  }
  static constexpr char kDay1[] =
      "header ArchiveNo=7 EcrId=123\n"
      "receipt ZReportNo=15 DecPoint=2 BonNo=1 DocNo=56\n"
      "sale Code=1 Name=BREAD Price=1.20 Quantity=2\n"
      "payment NotLast=0 Date=01.06.2024 Time=10:15 TotalSum=2.40 EnteredSum=5.00\n";
  static constexpr char kDay2[] =
      "header ArchiveNo=8 EcrId=123\n"
      "receipt ZReportNo=15 DecPoint=2 BonNo=1 DocNo=56\n"
      "sale Code=1 Name=BREAD Price=1.20 Quantity=2\n"
      "payment NotLast=0 Date=01.06.2024 Time=10:15 TotalSum=2.40 EnteredSum=5.00\n"
      "receipt ZReportNo=16 DecPoint=2 BonNo=1 DocNo=57\n"
      "sale Code=2 Name=MILK Price=2.00 Quantity=1\n"
      "payment NotLast=0 Date=02.06.2024 Time=09:00 TotalSum=2.00 EnteredSum=2.00\n";
};

// A pattern or a folder: the archives in name order as one journal, each row naming its file; the
// receipt that the second download repeats is counted once.
TEST_F(BatchGroupTest, PatternOrFolderIsReadAsOneJournal) {
  const std::string day1 = dir_ / "june/40117723-2024-06-01.bin", day2 = dir_ / "june/40117723-2024-06-02.bin";
  const std::string rows = "7,123,15,1,56,0,0,2024-06-01 10:15,1,BREAD,2.000,1.20,0,0,0," + day1 +
                           "\r\n8,123,16,1,57,0,0,2024-06-02 09:00,2,MILK,1.000,2.00,0,0,0," + day2 + "\r\n";
  const std::string folderRows = rows;
  struct Case {
    const char* title;
    std::string loadFrom;
  } cases[] = {
      {"Pattern", dir_ / "june/40117723-2024-06-??.bin"},
      {"Folder", dir_ / "june"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    host_ = TFakeHost();
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    std::string expected = rows;
    // A folder's files are named by the folder as given and the system's separator.
    if (std::string(c.title) == "Folder")
      for (const std::string& day : {day1, day2})
        expected.replace(expected.find(day), day.size(), dir_ / "june" + sep + ExtractFileName(day));
    TMainLogic& logic = Create({"LOADFROM:" + c.loadFrom, "SAVETO:" + (dir_ / "june.csv"), "FORMAT:CSV"});
    EXPECT_EQ(logic.ExitCode(), 0);
    std::string csv = ReadFile(dir_ / "june.csv");
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), expected);
    EXPECT_NE(csv.find(",group,file\r\n"), std::string::npos);
    logic_.reset();
  }
  EXPECT_EQ(Log(), "");
}

// What refuses a group fails the whole job: nothing is written, and the log names the pattern or the
// file and its problem.
TEST_F(BatchGroupTest, RefusalsWriteNothingAndNameTheFile) {
  const std::string june = dir_ / "june";
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  struct Case {
    const char* title;
    std::function<void()> prepare;
    std::string loadFrom, saveTo, entry;
    uint64_t readLimit = kStreamReadLimit;
  } cases[] = {
      {"NoMatch", [] {}, june + "/40117723-2024-07-*.bin", dir_ / "x.rcp",
       "EFOpenError:\r\nNo file matches \"" + june + "/40117723-2024-07-*.bin\"."},
      {"EmptyFolder", [&] { std::filesystem::create_directory(PathFromUtf8(dir_ / "july")); }, dir_ / "july",
       dir_ / "x.rcp", "EFOpenError:\r\nNo file matches \"" + (dir_ / "july") + sep + "*.bin\"."},
      {"BadFileAmongGoodOnes", [&] { WriteFile(june + "/40117723-2024-06-15.bin", "\x11" + Archive(kDay1).substr(1)); },
       june, dir_ / "x.rcp",
       "Exception:\r\nFile \"" + june + sep + "40117723-2024-06-15.bin\": Invalid header sign!"},
      {"EmptyFileAmongGoodOnes", [&] { WriteFile(june + "/40117723-2024-06-15.bin", ""); }, june + "/*.bin",
       dir_ / "x.rcp", "Exception:\r\nFile \"" + june + "/40117723-2024-06-15.bin\": No data!"},
      {"PatternMatchesTheOutput", [&] { WriteFile(june + "/all.rcp", "previous export"); }, june + "/*",
       june + "/all.rcp",
       "EFCreateError:\r\nCannot create file \"" + june + "/all.rcp\". It is one of the files the journal is "
       "loaded from (LOADFROM:" + june + "/*); choose another name."},
      {"BoundHoldsForTheWhole", [] {}, june, dir_ / "x.rcp",
       "EFOpenError:\r\nCannot read file \"" + june + sep + "40117723-2024-06-02.bin\". With the files before it the "
       "journal holds more than 300 bytes; no register's journal is that large.",
       300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    size_t before = Log().size();
    host_ = TFakeHost();
    c.prepare();
    params_.ParseCommandLine({"LOADFROM:" + c.loadFrom, "SAVETO:" + c.saveTo});
    logic_ = std::make_unique<TMainLogic>(view_, speeds_, portList_, ports_, host_, params_);
    logic_->Workspace().SetReadLimit(c.readLimit);
    logic_->FormCreate();
    EXPECT_EQ(logic_->ExitCode(), 1);
    EXPECT_EQ(StripStamps(Log().substr(before)), "@EXCEPTION in ProcessParams - " + c.entry + "\r\n\r\n");
    EXPECT_FALSE(FileExists(dir_ / "x.rcp"));
    EXPECT_EQ(ReadFile(june + "/all.rcp"), FileExists(june + "/all.rcp") ? "previous export" : "");
    logic_.reset();
    std::filesystem::remove(PathFromUtf8(june + "/40117723-2024-06-15.bin"));
    std::filesystem::remove(PathFromUtf8(june + "/all.rcp"));
  }
}

}  // namespace
}  // namespace talonex
