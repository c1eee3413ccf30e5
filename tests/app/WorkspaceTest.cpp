// The journal workspace: loading, saving and exporting files, and the saves it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "DecodeJournalVer0ToJsonl.h"
#include "SystemTexts.h"
#include "WorkspaceFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

TEST_F(WorkspaceTest, LoadsAnArchiveFileWhole) {
  TJournalWorkspace& w = logic_->Workspace();
  w.LoadJournal(dir_ / "day1.bin");
  EXPECT_EQ(std::string(w.JournalStream().Bytes().begin(), w.JournalStream().Bytes().end()),
            Archive(kIllustration));
  EXPECT_EQ(w.JournalStream().Position(), 0u);
  w.ShowJournal();
  const std::string shown = view_.PlainText();
  EXPECT_NE(shown.find("BREAD"), std::string::npos);
  // An export reads the archive to its end; shown again, it is shown from its start.
  w.ExportJournal(dir_ / "day1.rcp");
  w.ShowJournal();
  EXPECT_EQ(view_.PlainText(), shown);
}

// Every load empties the archive first; what the loader stored stays after a failed check.
TEST_F(WorkspaceTest, LoadResults) {
  std::string archive = Archive(kIllustration);
  struct Case {
    const char* title;
    std::string bytes;  // content of the file; "(missing)" for no file
    std::string error;
    size_t sizeAfter;
  } cases[] = {
      {"EmptyFile", "", "", 0},
      {"OneByte", "\x10", "No enough data", 1},
      {"ThirtyOneBytes", archive.substr(0, 31), "No enough data", 31},
      // The header is checked before the rest is read: only it stays.
      {"WrongHeaderSign", "\x11" + archive.substr(1), "Invalid header sign!", 32},
      {"NoSuchDecoder", archive.substr(0, 4) + std::string("\x01\0\0\0", 4) + archive.substr(8),
       "No such decoder! Version: 1", 32},
      {"Missing", "(missing)", "Cannot open file \"" + (dir_ / "Missing.bin") + "\". " + MissingFileReason(),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    logic_->Workspace().LoadJournal(dir_ / "day1.bin");  // a previous archive that must go
    std::string name = dir_ / (std::string(c.title) + ".bin");
    if (c.bytes != "(missing)") WriteFile(name, c.bytes);
    EXPECT_EQ(ErrorOf([&] { logic_->Workspace().LoadJournal(name); }), c.error);
    EXPECT_EQ(logic_->Workspace().JournalStream().Size(), c.sizeAfter);
  }
}

TEST_F(WorkspaceTest, SaveChoosesByExtensionWithoutRegardToCase) {
  TJournalWorkspace& w = logic_->Workspace();
  w.LoadJournal(dir_ / "day1.bin");
  w.ShowJournal();
  for (const char* name : {"a.bin", "b.Bin", "c.BIN"}) {
    w.SaveJournal(dir_ / name);
    EXPECT_EQ(ReadFile(dir_ / name), Archive(kIllustration)) << name;
    EXPECT_EQ(w.CurrentFileName(), dir_ / name);
  }
  w.SaveJournal(dir_ / "v.TXT");
  EXPECT_NE(ReadFile(dir_ / "v.TXT").find("BREAD"), std::string::npos);
  w.SaveJournal(dir_ / "v.rtf");
  EXPECT_EQ(ReadFile(dir_ / "v.rtf").substr(0, 5), "{\\rtf");
  EXPECT_EQ(w.CurrentFileName(), dir_ / "v.rtf");
  for (const char* name : {"noext", "a.doc", "dir.bin/x"}) {
    EXPECT_EQ(ErrorOf([&] { w.SaveJournal(dir_ / name); }), "Unknown file format!") << name;
    EXPECT_FALSE(FileExists(dir_ / name));
    EXPECT_EQ(w.CurrentFileName(), dir_ / "v.rtf");
  }
}

TEST_F(WorkspaceTest, EmptyArchiveIsRefusedByBinSaveAndExportButNotByTextSaves) {
  TJournalWorkspace& w = logic_->Workspace();
  EXPECT_EQ(ErrorOf([&] { w.SaveJournal(dir_ / "e.bin"); }), "No data!");
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "e.rcp"); }), "No data!");
  EXPECT_FALSE(FileExists(dir_ / "e.bin"));
  EXPECT_FALSE(FileExists(dir_ / "e.rcp"));
  EXPECT_EQ(w.CurrentFileName(), "");
  w.SaveJournal(dir_ / "e.txt");
  EXPECT_EQ(ReadFile(dir_ / "e.txt"), "\xEF\xBB\xBF");  // UTF-8, marked
}

TEST_F(WorkspaceTest, ExportWritesTheReceiptTextAndTwoExportsAreEqual) {
  TJournalWorkspace& w = logic_->Workspace();
  w.LoadJournal(dir_ / "day1.bin");
  w.ExportJournal(dir_ / "a.rcp");
  w.ExportJournal(dir_ / "b.rcp");
  EXPECT_EQ(ReadFile(dir_ / "a.rcp"), kIllustrationRcp);
  EXPECT_EQ(ReadFile(dir_ / "b.rcp"), kIllustrationRcp);
  EXPECT_EQ(w.ExportFileName(), "");
  EXPECT_EQ(w.CurrentFileName(), "");
}

TEST_F(WorkspaceTest, FailingExportLeavesTheExistingFileAsItWas) {
  TJournalWorkspace& w = logic_->Workspace();
  // A valid header, then a record the walk refuses after some lines were made.
  WriteFile(dir_ / "bad.bin", Archive(kIllustration) + std::string(7, '\x20'));
  w.LoadJournal(dir_ / "bad.bin");
  WriteFile(dir_ / "out.rcp", "previous export");
  const std::string refused = "Incomplete record at the end of the archive ! Bytes: 7";
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "out.rcp"); }), refused);
  EXPECT_EQ(ReadFile(dir_ / "out.rcp"), "previous export");
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "new.rcp"); }), refused);
  EXPECT_FALSE(FileExists(dir_ / "new.rcp"));
}

TEST_F(WorkspaceTest, ExportToAnUnwritablePlaceLeavesNoFile) {
  TJournalWorkspace& w = logic_->Workspace();
  w.LoadJournal(dir_ / "day1.bin");
  // The system's reason for a missing folder differs by system: the message names the file, then gives it.
  const std::string missing = dir_ / "missing/out.rcp";
  const std::string named = "Cannot create file \"" + missing + "\". ";
  std::string error = ErrorOf([&] { w.ExportJournal(missing); });
  EXPECT_EQ(error.substr(0, named.size()), named);
  EXPECT_GT(error.size(), named.size());
  EXPECT_FALSE(FileExists(missing));
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(""); }), "Cannot create file \"\". " + EmptyNameReason());
}

TEST_F(WorkspaceTest, NewJournalEmptiesArchiveAndViewAndKeepsTheNames) {
  TJournalWorkspace& w = logic_->Workspace();
  w.LoadJournal(dir_ / "day1.bin");
  w.ShowJournal();
  w.SaveJournal(dir_ / "a.bin");
  w.ExportJournal(dir_ / "a.rcp");
  w.NewJournal();
  EXPECT_TRUE(w.JournalStream().Empty());
  EXPECT_EQ(view_.TextLength(), 0u);
  EXPECT_EQ(w.CurrentFileName(), dir_ / "a.bin");
}

// A file that is no archive is refused at once, after its header, whatever its size (here 4 GiB of
// zeros, as a sparse file, under a bound raised past it).
TEST_F(WorkspaceTest, HeaderIsCheckedBeforeTheRestIsRead) {
  logic_->Workspace().SetReadLimit(uint64_t{8} << 30);
  std::string name = dir_ / "zeros.bin";
  WriteFile(name, "");
  std::filesystem::resize_file(name, uintmax_t{4} << 30);
  EXPECT_EQ(ErrorOf([&] { logic_->Workspace().LoadJournal(name); }), "Invalid header sign!");
  EXPECT_EQ(logic_->Workspace().JournalStream().Size(), 32u);
}

// A batch job's archive that another program changes before the export is done (rewritten in place as
// a copy does it, cut short, replaced, removed): the job fails with that, rather than with what the
// change made of the records, and writes nothing; an existing target keeps what it had. On Linux the
// job maps the archive and so sees such changes (a cut one reads zeros past its new end, never ending
// the program); on Windows it read the archive whole. The window takes a copy and is not concerned.
TEST_F(WorkspaceTest, ArchiveThatChangesBeforeABatchExportIsDoneFailsIt) {
  const std::string name = dir_ / "big.bin";
  std::string journal = LargeArchiveHeader();
  for (int i = 0; i < 64; ++i) journal += LargeArchiveReceipt();
  // Another journal as long: other article codes in every sale.
  std::string other = journal;
  for (size_t at = 0; at < other.size(); at += 32)
    if (other[at] == '\x01') other[at + 7] = '\x42';
  const std::string changed =
      "Cannot read file \"" + name +
      "\". It changed while it was read (another program wrote to it, cut it short or "
      "replaced it): nothing was exported.";
  struct Case {
    const char* title;
    std::function<void()> change;
  } cases[] = {
      {"RewrittenInPlace", [&] { WriteFile(name, other); }},
      {"CutShort", [&] { std::filesystem::resize_file(PathFromUtf8(name), 5000); }},
      {"Replaced",
       [&] {
         WriteFile(name + ".new", journal);
         std::filesystem::rename(PathFromUtf8(name + ".new"), PathFromUtf8(name));
       }},
      {"Removed", [&] { std::filesystem::remove(PathFromUtf8(name)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(name, journal);
    WriteFile(dir_ / "out.rcp", "previous export");
    logic_->Workspace().LoadJournal(name, TJournalWorkspace::TLoadFor::Batch);
    // Past the granularity of the file system's time stamps, as a change during a long export is.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    c.change();
    EXPECT_EQ(ErrorOf([&] { logic_->Workspace().ExportJournal(dir_ / "out.rcp"); }), changed);
    EXPECT_EQ(ReadFile(dir_ / "out.rcp"), "previous export");
    EXPECT_EQ(ErrorOf([&] { logic_->Workspace().ExportJournal(dir_ / "new.rcp"); }), changed);
    EXPECT_FALSE(FileExists(dir_ / "new.rcp"));
  }
  // Unchanged, the same job exports; the window's copy does whatever becomes of the file.
  WriteFile(name, journal);
  logic_->Workspace().LoadJournal(name, TJournalWorkspace::TLoadFor::Batch);
  EXPECT_EQ(ErrorOf([&] { logic_->Workspace().ExportJournal(dir_ / "out.rcp"); }), "");
  logic_->Workspace().LoadJournal(name);
  WriteFile(name, other);
  EXPECT_EQ(ErrorOf([&] { logic_->Workspace().ExportJournal(dir_ / "copy.rcp"); }), "");
  EXPECT_EQ(ReadFile(dir_ / "copy.rcp"), ReadFile(dir_ / "out.rcp"));
}

// No save writes over the file the journal was loaded from (by any of its names), the program, its
// settings file or its log; the refusal comes before anything is written. The archive itself may be
// saved again over its own file. (Links to them: WorkspacePosixTest.cpp.)
TEST_F(WorkspaceTest, SavingOverTheSourceOrTheProgramsOwnFilesIsRefused) {
  WriteFile(dir_ / "talonex", "the program");
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\n");
  std::string archive = Archive(kIllustration);
  std::string day = dir_ / "day1.bin";
  logic_->Workspace().LoadJournal(day);
  logic_->Workspace().ShowJournal();
  ExpectSavesRefused({{day, Export, kSource},
                      {dir_.Path() + "/./day1.bin", Export, kSource},
                      {dir_ / "talonex", Export, "the program itself"},
                      {dir_ / "talonex.INI", Export, "the program's settings file"},
                      {dir_ / "talonex.log", Export, "the program's error log"}});
  EXPECT_EQ(ReadFile(day), archive);
  EXPECT_EQ(ReadFile(dir_ / "talonex"), "the program");
  EXPECT_EQ(ReadFile(dir_ / "talonex.INI"), "[CONFIG]\r\n");
  EXPECT_EQ(ReadFile(dir_ / "talonex.log"), "");

  logic_->Workspace().SaveJournal(day);
  EXPECT_EQ(ReadFile(day), archive);
}

// On Windows the program is two files, the window's talonex.exe and its console twin talonex.com: a
// save over either is refused from either. Elsewhere a file of such a name is a file like any other.
TEST_F(WorkspaceTest, SavingOverTheProgramsTwinIsRefusedOnWindows) {
  WriteFile(dir_ / "talonex.exe", "the window");
  WriteFile(dir_ / "talonex.com", "the console twin");
  logic_->Workspace().LoadJournal(dir_ / "day1.bin");
  const bool windows = IsPathDelimiter(':');
  for (const auto& [program, twin] :
       {std::pair{"talonex.exe", "talonex.com"}, std::pair{"talonex.com", "talonex.exe"}}) {
    SCOPED_TRACE(program);
    SetProgramFileName(dir_ / program);
    const std::string target = dir_ / twin;
    EXPECT_EQ(ErrorOf([&] { logic_->Workspace().ExportJournal(target); }),
              windows
                  ? "Cannot create file \"" + target + "\". It is the program itself; choose another name."
                  : "");
  }
  if (windows) {
    EXPECT_EQ(ReadFile(dir_ / "talonex.exe"), "the window");
    EXPECT_EQ(ReadFile(dir_ / "talonex.com"), "the console twin");
  }
}

// An installed program keeps its settings file and log in the user's folders: those are refused there.
TEST_F(WorkspaceTest, SavingOverTheSettingsOrTheLogInTheUsersFoldersIsRefused) {
  TUserFolders folders(dir_ / "user-config", dir_ / "user-state");
  logic_.reset();
  DoneLogModule();
  SetProgramFileName(dir_ / "gone/talonex");  // a folder that is not there cannot be written, even by root
  InitLogModule();
  Create();
  const std::string ini = InUserFolder(dir_ / "user-config", "talonex.INI");
  const std::string log = InUserFolder(dir_ / "user-state", "talonex.log");
  WriteFile(ini, "[CONFIG]\r\n");
  ASSERT_TRUE(FileExists(log));
  logic_->Workspace().LoadJournal(dir_ / "day1.bin");
  for (const auto& [target, what] : {std::pair{ini, "settings file"}, std::pair{log, "error log"}}) {
    EXPECT_EQ(
        ErrorOf([&] { logic_->Workspace().ExportJournal(target); }),
        "Cannot create file \"" + target + "\". It is the program's " + what + "; choose another name.");
  }
  EXPECT_EQ(ReadFile(ini), "[CONFIG]\r\n");
  EXPECT_EQ(ReadFile(log), "");
}

// Several files as one journal in the window: held one after the other (shown and saved as one
// archive of several headers), exported file by file; no save writes over one of them, not even the
// whole archive; and once the window let the journal go, nothing of the files is exported.
TEST_F(WorkspaceTest, SeveralFilesInTheWindowAreOneJournal) {
  TJournalWorkspace& w = logic_->Workspace();
  const std::string day2 = Archive("header ArchiveNo=8 EcrId=123\nreceipt DocNo=57\nsale Code=5 Name=SALT\n"
                                   "payment NotLast=0 Date=02.06.2024 Time=09:00\n");
  WriteFile(dir_ / "day2.bin", day2);
  w.LoadJournalFiles({dir_ / "day1.bin", dir_ / "day2.bin"});
  EXPECT_EQ(std::string(w.JournalStream().Bytes().begin(), w.JournalStream().Bytes().end()), Archive(kIllustration) + day2);
  EXPECT_EQ(w.JournalFileNames(), (std::vector<std::string>{dir_ / "day1.bin", dir_ / "day2.bin"}));
  w.ShowJournal();
  EXPECT_NE(view_.PlainText().find("SALT"), std::string::npos);
  ExpectSavesRefused({{dir_ / "day1.bin", Save, "one of the files the journal was loaded from"},
                      {dir_ / "day2.bin", Export, "one of the files the journal was loaded from"}});
  w.SaveJournal(dir_ / "june.bin");
  EXPECT_EQ(ReadFile(dir_ / "june.bin"), Archive(kIllustration) + day2);
  w.ExportJournal(dir_ / "june.jsonl", TExportFormat::Jsonl);
  std::string jsonl = ReadFile(dir_ / "june.jsonl");
  std::string day2Name;
  AppendJsonString(day2Name, dir_ / "day2.bin");
  EXPECT_NE(jsonl.find("\"ecr_id\":123,\"file\":" + day2Name + "}\n{\"kind\":\"receipt_header\",\"offset\":32,"),
            std::string::npos)
      << jsonl;

  // A text file opened after it empties the journal.
  WriteFile(dir_ / "notes.txt", "notes");
  ASSERT_TRUE(w.LoadText(dir_ / "notes.txt"));
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "none.rcp"); }), "No data!");
  EXPECT_FALSE(FileExists(dir_ / "none.rcp"));
  w.LoadJournal(dir_ / "day1.bin");
  EXPECT_TRUE(w.JournalFileNames().empty());
  w.SaveJournal(dir_ / "day1.bin");  // one file's own archive may go back where it came from
}

// Of a batch job's several files, each is checked for a change when the export is done.
TEST_F(WorkspaceTest, EveryFileOfABatchJobIsCheckedForAChange) {
  TJournalWorkspace& w = logic_->Workspace();
  WriteFile(dir_ / "day2.bin", Archive(kIllustration));
  w.LoadJournalFiles({dir_ / "day1.bin", dir_ / "day2.bin"}, TJournalWorkspace::TLoadFor::Batch);
  EXPECT_TRUE(w.JournalStream().Empty());  // mapped file by file, not copied
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  WriteFile(dir_ / "day2.bin", Archive(kIllustration).substr(0, 64));
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "out.rcp"); }),
            "Cannot read file \"" + (dir_ / "day2.bin") +
                "\". It changed while it was read (another program wrote to it, cut it short or replaced it): "
                "nothing was exported.");
  EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
}

}  // namespace
}  // namespace talonex
