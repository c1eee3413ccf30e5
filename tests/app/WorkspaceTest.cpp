#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

#include "ChildProcess.h"
#include "Exception.h"
#include "MainFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

class WorkspaceTest : public MainLogicTest {
 protected:
  void SetUp() override {
    MainLogicTest::SetUp();
    Create();
    WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  }
};

TEST_F(WorkspaceTest, LoadsAnArchiveFileWhole) {
  TMainLogic& w = *logic_;
  w.LoadJournal(dir_ / "day1.bin");
  EXPECT_EQ(std::string(w.JournalStream.Bytes().begin(), w.JournalStream.Bytes().end()),
            Archive(kIllustration));
  EXPECT_EQ(w.JournalStream.Position(), 0u);
  w.ShowJournal();
  EXPECT_NE(view_.PlainText().find("BREAD"), std::string::npos);
}

// Every load empties the archive first; what the loader stored stays after a failed check.
TEST_F(WorkspaceTest, LoadResults) {
  std::string archive = Archive(kIllustration);
  struct Case {
    const char* title;
    std::string bytes;  // content of the file; "(missing)" for no file
    const char* error;
    size_t sizeAfter;
  } cases[] = {
      {"EmptyFile", "", "", 0},
      {"OneByte", "\x10", "No enough data", 1},
      {"ThirtyOneBytes", archive.substr(0, 31), "No enough data", 31},
      // The header is checked before the rest is read: only it stays.
      {"WrongHeaderSign", "\x11" + archive.substr(1), "Invalid header sign!", 32},
      {"NoSuchDecoder", archive.substr(0, 4) + std::string("\x01\0\0\0", 4) + archive.substr(8),
       "No such decoder! Version: 1", 32},
      {"Missing", "(missing)", "Cannot open file", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    logic_->LoadJournal(dir_ / "day1.bin");  // a previous archive that must go
    std::string name = dir_ / (std::string(c.title) + ".bin");
    if (c.bytes != "(missing)") WriteFile(name, c.bytes);
    std::string error = ErrorOf([&] { logic_->LoadJournal(name); });
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    EXPECT_EQ(logic_->JournalStream.Size(), c.sizeAfter);
  }
}

TEST_F(WorkspaceTest, SaveChoosesByExtensionWithoutRegardToCase) {
  TMainLogic& w = *logic_;
  w.LoadJournal(dir_ / "day1.bin");
  w.ShowJournal();
  for (const char* name : {"a.bin", "b.Bin", "c.BIN"}) {
    w.SaveJournal(dir_ / name);
    EXPECT_EQ(ReadFile(dir_ / name), Archive(kIllustration)) << name;
    EXPECT_EQ(w.CurrentFileName, dir_ / name);
  }
  w.SaveJournal(dir_ / "v.TXT");
  EXPECT_NE(ReadFile(dir_ / "v.TXT").find("BREAD"), std::string::npos);
  w.SaveJournal(dir_ / "v.rtf");
  EXPECT_EQ(ReadFile(dir_ / "v.rtf").substr(0, 5), "{\\rtf");
  EXPECT_EQ(w.CurrentFileName, dir_ / "v.rtf");
  for (const char* name : {"noext", "a.doc", "dir.bin/x"}) {
    EXPECT_EQ(ErrorOf([&] { w.SaveJournal(dir_ / name); }), "Unknown file format!") << name;
    EXPECT_FALSE(FileExists(dir_ / name));
    EXPECT_EQ(w.CurrentFileName, dir_ / "v.rtf");
  }
}

TEST_F(WorkspaceTest, EmptyArchiveIsRefusedByBinSaveAndExportButNotByTextSaves) {
  TMainLogic& w = *logic_;
  EXPECT_EQ(ErrorOf([&] { w.SaveJournal(dir_ / "e.bin"); }), "No data!");
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "e.rcp"); }), "No data!");
  EXPECT_FALSE(FileExists(dir_ / "e.bin"));
  EXPECT_FALSE(FileExists(dir_ / "e.rcp"));
  EXPECT_EQ(w.CurrentFileName, "");
  w.SaveJournal(dir_ / "e.txt");
  EXPECT_EQ(ReadFile(dir_ / "e.txt"), "");
}

TEST_F(WorkspaceTest, ExportWritesTheReceiptTextAndTwoExportsAreEqual) {
  TMainLogic& w = *logic_;
  w.LoadJournal(dir_ / "day1.bin");
  w.ExportJournal(dir_ / "a.rcp");
  w.ExportJournal(dir_ / "b.rcp");
  EXPECT_EQ(ReadFile(dir_ / "a.rcp"), kIllustrationRcp);
  EXPECT_EQ(ReadFile(dir_ / "b.rcp"), kIllustrationRcp);
  EXPECT_EQ(w.ExportFileName, "");
  EXPECT_EQ(w.CurrentFileName, "");
}

TEST_F(WorkspaceTest, FailingExportLeavesTheExistingFileAsItWas) {
  TMainLogic& w = *logic_;
  // A valid header, then a record the walk refuses after some lines were made.
  WriteFile(dir_ / "bad.bin", Archive(kIllustration) + std::string(7, '\x20'));
  w.LoadJournal(dir_ / "bad.bin");
  WriteFile(dir_ / "out.rcp", "previous export");
  EXPECT_NE(ErrorOf([&] { w.ExportJournal(dir_ / "out.rcp"); }), "");
  EXPECT_EQ(ReadFile(dir_ / "out.rcp"), "previous export");
  EXPECT_NE(ErrorOf([&] { w.ExportJournal(dir_ / "new.rcp"); }), "");
  EXPECT_FALSE(FileExists(dir_ / "new.rcp"));
}

TEST_F(WorkspaceTest, ExportToAnUnwritablePlaceLeavesNoFile) {
  TMainLogic& w = *logic_;
  w.LoadJournal(dir_ / "day1.bin");
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(dir_ / "missing/out.rcp"); }).substr(0, 18), "Cannot create file");
  EXPECT_EQ(ErrorOf([&] { w.ExportJournal(""); }).substr(0, 18), "Cannot create file");
}

TEST_F(WorkspaceTest, NewJournalEmptiesArchiveAndViewAndKeepsTheNames) {
  TMainLogic& w = *logic_;
  w.LoadJournal(dir_ / "day1.bin");
  w.ShowJournal();
  w.SaveJournal(dir_ / "a.bin");
  w.ExportJournal(dir_ / "a.rcp");
  w.NewJournal();
  EXPECT_TRUE(w.JournalStream.Empty());
  EXPECT_TRUE(w.ExportStream.Empty());
  EXPECT_EQ(view_.TextLength(), 0u);
  EXPECT_EQ(w.CurrentFileName, dir_ / "a.bin");
}

// A file that is no archive is refused at once, after its header, whatever its size (here 4 GiB of
// zeros, as a sparse file).
TEST_F(WorkspaceTest, HeaderIsCheckedBeforeTheRestIsRead) {
  std::string name = dir_ / "zeros.bin";
  WriteFile(name, "");
  ASSERT_EQ(::truncate(name.c_str(), off_t{4} << 30), 0);
  EXPECT_EQ(ErrorOf([&] { logic_->LoadJournal(name); }), "Invalid header sign!");
  EXPECT_EQ(logic_->JournalStream.Size(), 32u);
}

// What is no regular file is read without blocking in the opening and with a bound; a serial port is
// refused with the way to read from the register.
TEST_F(WorkspaceTest, ArchivesThatAreNoRegularFile) {
  std::string archive = Archive(kIllustration);
  ASSERT_EQ(::mkfifo((dir_ / "fifo.bin").c_str(), 0600), 0);
  struct Case {
    const char* title;
    // Gives the name to load, in the child.
    std::function<std::string()> source;
    std::string result;  // the error, "|", the archive's size after the load
  } cases[] = {
      {"FifoWithoutWriter", [&] { return dir_ / "fifo.bin"; }, "|0"},
      {"PipeWithAnArchive",
       [&] {
         int fds[2];
         if (::pipe(fds) != 0) return std::string("pipe failed");
         (void)!::write(fds[1], archive.data(), archive.size());
         ::close(fds[1]);
         return "/proc/self/fd/" + std::to_string(fds[0]);
       },
       "|" + std::to_string(archive.size())},
      {"EndlessStream",
       [&] {
         int fds[2];
         if (::pipe(fds) != 0) return std::string("pipe failed");
         ::signal(SIGPIPE, SIG_IGN);
         std::thread([fd = fds[1], header = archive.substr(0, 32)] {
           (void)!::write(fd, header.data(), header.size());
           std::string zeros(65536, '\0');
           while (::write(fd, zeros.data(), zeros.size()) > 0) {
           }
           ::close(fd);
         }).detach();
         logic_->StreamLimit = 1 << 20;
         return "/proc/self/fd/" + std::to_string(fds[0]);
       },
       "Cannot read file \"/proc/self/fd/N\". It is no regular file and gives more than 1048576 bytes; no "
       "register's journal is that large.|1048576"},
      {"DeviceOfZeros", [] { return std::string("/dev/zero"); }, "Invalid header sign!|32"},
      {"SerialPort",
       [] {
         int master = ::posix_openpt(O_RDWR | O_NOCTTY);
         if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::string("no pty");
         return std::string(::ptsname(master));
       },
       "Cannot open file \"PORT\". It is a serial port or terminal; to read the journal from the register, "
       "leave "
       "LOADFROM "
       "empty.|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string name;
    std::string result = InChild([&] {
      name = c.source();
      std::string error = ErrorOf([&] { logic_->LoadJournal(name); });
      return error + "|" + std::to_string(logic_->JournalStream.Size()) + "|" + name;
    });
    // The name the child loaded, put back into the expectation.
    size_t bar = result.rfind('|');
    ASSERT_NE(bar, std::string::npos) << result;
    std::string loaded = result.substr(bar + 1);
    result.resize(bar);
    std::string expected = c.result;
    for (const char* placeholder : {"/proc/self/fd/N", "PORT"}) {
      size_t at = expected.find(placeholder);
      if (at != std::string::npos) expected.replace(at, std::strlen(placeholder), loaded);
    }
    EXPECT_EQ(result, expected);
  }
}

// No save writes over the file the journal was loaded from (by any of its names), the program, its
// settings file or its log; the refusal comes before anything is written. The archive itself may be
// saved again over its own file.
TEST_F(WorkspaceTest, SavingOverTheSourceOrTheProgramsOwnFilesIsRefused) {
  WriteFile(dir_ / "talonex", "the program");
  WriteFile(dir_ / "talonex.INI", "[CONFIG]\r\n");
  std::string archive = Archive(kIllustration);
  std::string day = dir_ / "day1.bin";
  ASSERT_EQ(::link(day.c_str(), (dir_ / "hard.rcp").c_str()), 0);
  std::filesystem::create_symlink("day1.bin", dir_ / "link.rcp");
  std::filesystem::create_symlink("day1.bin", dir_ / "link.txt");
  std::filesystem::create_symlink("talonex", dir_ / "program.bin");
  logic_->LoadJournal(day);
  logic_->ShowJournal();
  auto exportTo = [&](const std::string& name) { logic_->ExportJournal(name); };
  auto saveTo = [&](const std::string& name) { logic_->SaveJournal(name); };
  const char* source = "the file the journal was loaded from";
  struct Case {
    std::string target;
    std::function<void(const std::string&)> save;
    const char* what;
  } cases[] = {
      {day, exportTo, source},
      {dir_.Path() + "/./day1.bin", exportTo, source},
      {dir_ / "hard.rcp", exportTo, source},
      {dir_ / "link.rcp", exportTo, source},
      {dir_ / "link.txt", saveTo, source},
      {dir_ / "talonex", exportTo, "the program itself"},
      {dir_ / "program.bin", saveTo, "the program itself"},
      {dir_ / "talonex.INI", exportTo, "the program's settings file"},
      {dir_ / "talonex.log", exportTo, "the program's error log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(ErrorOf([&] { c.save(c.target); }),
              "Cannot create file \"" + c.target + "\". It is " + c.what + "; choose another name.");
  }
  EXPECT_EQ(ReadFile(day), archive);
  EXPECT_EQ(ReadFile(dir_ / "talonex"), "the program");
  EXPECT_EQ(ReadFile(dir_ / "talonex.INI"), "[CONFIG]\r\n");
  EXPECT_EQ(ReadFile(dir_ / "talonex.log"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.rcp"));

  logic_->SaveJournal(day);
  EXPECT_EQ(ReadFile(day), archive);
}

// An installed program keeps its settings file and log in the user's folders: those are refused there.
TEST_F(WorkspaceTest, SavingOverTheSettingsOrTheLogInTheUsersFoldersIsRefused) {
  TUserFolders folders(dir_ / "user-config", dir_ / "user-state");
  logic_.reset();
  DoneLogModule();
  SetProgramFileName(dir_ / "gone/talonex");  // a folder that is not there cannot be written, even by root
  InitLogModule();
  Create();
  const std::string ini = dir_ / "user-config/talonex/talonex.INI";
  const std::string log = dir_ / "user-state/talonex/talonex.log";
  WriteFile(ini, "[CONFIG]\r\n");
  ASSERT_TRUE(FileExists(log));
  logic_->LoadJournal(dir_ / "day1.bin");
  for (const auto& [target, what] : {std::pair{ini, "settings file"}, std::pair{log, "error log"}}) {
    EXPECT_EQ(
        ErrorOf([&] { logic_->ExportJournal(target); }),
        "Cannot create file \"" + target + "\". It is the program's " + what + "; choose another name.");
  }
  EXPECT_EQ(ReadFile(ini), "[CONFIG]\r\n");
  EXPECT_EQ(ReadFile(log), "");
}

}  // namespace
}  // namespace talonex
