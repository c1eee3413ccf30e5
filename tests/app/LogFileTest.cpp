#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ChildProcess.h"
#include "Exception.h"
#include "FileErrors.h"
#include "LogFile.h"
#include "LogFileFixture.h"
#include "Platform.h"
#include "TempDir.h"
#include "UserFolders.h"

namespace talonex {
namespace {

using testing::FileExists;
using testing::InChild;
using testing::IsLogStamp;
using testing::ReadFile;
using testing::StripStamps;
using testing::TTempDir;
using testing::TUserFolders;
using testing::WriteFile;

// The log's fixture, with the user's folders inside the test's folder too (where the log goes when the
// program's folder cannot be written).
class LogFileTest : public testing::LogFileTest {
 protected:
  TUserFolders userFolders_{dir_ / "user-config", dir_ / "user-state"};
};

TEST(LogTimeStamp, HasNineteenCharactersWithABlankBeforeASingleDigitDay) {
  std::string stamp = LogTimeStamp();
  EXPECT_EQ(stamp.size(), 19u);
  EXPECT_TRUE(IsLogStamp(stamp)) << stamp;
}

TEST_F(LogFileTest, NamesFollowTheProgram) {
  struct Case {
    const char* program;
    const char* log;
    const char* prefix;
  } cases[] = {
      {"talonex", "talonex.log", " talonex: "},
      {"ecrtool.exe", "ecrtool.log", " ecrtool: "},
      {"my.tool.exe", "my.tool.log", " my: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    StartAs(dir_ / c.program);
    EXPECT_EQ(LogFileName(), dir_ / c.log);
    EXPECT_EQ(LogPrefix(), c.prefix);
    EXPECT_TRUE(FileExists(dir_ / c.log));  // created empty at start
    EXPECT_EQ(ReadFile(dir_ / c.log), "");
    DoneLogModule();
  }
}

TEST_F(LogFileTest, EntriesAreStampedPrefixedAndAppended) {
  WriteFile(dir_ / "talonex.log", "old entry\r\n");
  StartAs(dir_ / "talonex");
  EXPECT_EQ(LogSize(), 11);
  EXPECT_EQ(WriteLog("\r\n\"SAVETO\" parameter not found!"), LOG_OK);
  EXPECT_EQ(
      LogException("ProcessParams", EFOpenError("Cannot open file \"a.bin\". No such file or directory")),
      LOG_OK);
  std::string log = ReadFile(dir_ / "talonex.log");  // on disk before the log is closed
  EXPECT_EQ(StripStamps(log),
            "old entry\r\n"
            "@\r\n\"SAVETO\" parameter not found!\r\n"
            "@EXCEPTION in ProcessParams - EFOpenError:\r\n"
            "Cannot open file \"a.bin\". No such file or directory\r\n\r\n");
  EXPECT_EQ(LogSize(), static_cast<int64_t>(log.size()));
}

TEST_F(LogFileTest, OperationsReportTheirState) {
  EXPECT_EQ(WriteLog("x"), LOG_NOT_OPEN);
  EXPECT_EQ(CloseLog(), LOG_NOT_OPEN);
  StartAs(dir_ / "talonex");
  EXPECT_EQ(OpenLog(), LOG_ALREADY_OPEN);
  EXPECT_EQ(CloseLog(), LOG_OK);
  EXPECT_EQ(WriteLog("x"), LOG_NOT_OPEN);
  SetProgramFileName("");
  EXPECT_EQ(OpenLog(), LOG_NO_NAMES);
}

// Rotation is decided before an entry, by the size the file had: at the limit it rotates, one byte
// below it takes one more entry first, however long.
TEST_F(LogFileTest, RotatesAtTheLimitBeforeTheEntry) {
  struct Case {
    int64_t size;
    bool rotates;
  } cases[] = {{kLogSizeLimit, true}, {kLogSizeLimit - 1, false}, {kLogSizeLimit + 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string old(static_cast<size_t>(c.size), 'o');
    WriteFile(dir_ / "talonex.log", old);
    WriteFile(dir_ / "talonex.LO0", "older backup");
    StartAs(dir_ / "talonex");
    std::string longEntry(1000, 'e');
    ASSERT_EQ(WriteLog(longEntry), LOG_OK);
    std::string log = ReadFile(dir_ / "talonex.log");
    if (c.rotates) {
      EXPECT_EQ(ReadFile(dir_ / "talonex.LO0"), old);
      EXPECT_EQ(log.size(), 19 + 10 + longEntry.size() + 2);
      EXPECT_EQ(LogSize(), static_cast<int64_t>(log.size()));
    } else {
      EXPECT_EQ(ReadFile(dir_ / "talonex.LO0"), "older backup");
      EXPECT_EQ(log.substr(0, old.size()), old);
      EXPECT_GT(LogSize(), kLogSizeLimit);
      // The next entry then rotates.
      ASSERT_EQ(WriteLog("next"), LOG_OK);
      EXPECT_EQ(ReadFile(dir_ / "talonex.LO0"), log);
    }
    DoneLogModule();
  }
}

TEST_F(LogFileTest, UnwritableFolderLeavesTheLogSilent) {
  // A regular file where the program's folder and the user's folder should be: nothing can be created
  // in it, even by root.
  WriteFile(dir_ / "notadir", "");
  TUserFolders nowhere(dir_ / "notadir", dir_ / "notadir");
  StartAs(dir_ / "notadir/talonex");
  EXPECT_EQ(WriteLog("lost"), LOG_NOT_OPEN);
  EXPECT_EQ(ReadFile(dir_ / "notadir"), "");
}

// An installed program: its folder is read-only, so the log lives in the user's folder instead.
TEST_F(LogFileTest, ReadOnlyFolderKeepsTheLogInTheUsersFolder) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_ / "ro");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root writes into read-only folders: the program runs as nobody then, who may make the user's
  // folders in the test's folder.
  fs::permissions(dir_.Path(), fs::perms::all);
  std::string seen = InChild([&] {
    if (::geteuid() == 0 && !testing::BecomeNobody()) return std::string("cannot become nobody");
    StartAs(dir_ / "ro/talonex");
    return LogFileName() + "|" + LogPrefix() + "|" + (WriteLog("kept") == LOG_OK ? "written" : "failed");
  });
  EXPECT_EQ(seen, dir_ / "user-state/talonex/talonex.log" + "| talonex: |written");
  EXPECT_FALSE(FileExists(dir_ / "ro/talonex.log"));
  EXPECT_EQ(StripStamps(ReadFile(dir_ / "user-state/talonex/talonex.log")), "@kept\r\n");
}

// A log name that leads to no regular file of its own (a symbolic link, a FIFO, a folder) is left
// alone: the log stays off, nothing blocks, and what the name leads to is untouched.
TEST_F(LogFileTest, LogThatIsNoRegularFileIsLeftAlone) {
  WriteFile(dir_ / "target.txt", "not the log");
  struct Case {
    const char* title;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"Symlink", [&](const std::string& log) { std::filesystem::create_symlink(dir_ / "target.txt", log); }},
      {"DanglingSymlink",
       [&](const std::string& log) { std::filesystem::create_symlink(dir_ / "new.txt", log); }},
      {"Fifo", [](const std::string& log) { ::mkfifo(log.c_str(), 0600); }},
      {"Folder", [](const std::string& log) { std::filesystem::create_directory(log); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string log = dir_ / "talonex.log";
    std::filesystem::remove_all(log);
    c.make(log);
    std::string result = InChild([&] {
      StartAs(dir_ / "talonex");
      return std::to_string(WriteLog("entry"));
    });
    EXPECT_EQ(result, std::to_string(LOG_NOT_OPEN));
    EXPECT_EQ(ReadFile(dir_ / "target.txt"), "not the log");
    EXPECT_FALSE(FileExists(dir_ / "new.txt"));
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log)));
  }
}

// A file name with line breaks or terminal escapes can neither forge an entry nor act on the terminal
// that shows the log: the file layer's messages show it escaped, and the log escapes every control
// character in the texts except the CR LF pairs of composed messages; the entry's own breaks stay.
TEST_F(LogFileTest, ControlCharactersInsideEntriesAreEscaped) {
  StartAs(dir_ / "talonex");
  std::string name = "a\r\n 1.01.2024 00:00:00 talonex: forged\x1b[2J\t\x7f\xc2\x9b\xd0\x96.bin";
  struct Case {
    std::function<void()> raise;
    std::string entry;
  } cases[] = {
      {[&] { ThrowOpenError(name, ENOENT); },
       "EXCEPTION in ProcessParams - EFOpenError:\r\nCannot open file \"a\\r\\n 1.01.2024 00:00:00 talonex: "
       "forged\\x1b[2J\\t\\x7f\\xc2\\x9b\xd0\x96.bin\". No such file or directory\r\n\r\n"},
      {[] {
         throw Exception("Exception: ECommError\r\nUnable\x1b[2J\n 1.01.2024 00:00:00 talonex: \rforged");
       },
       "EXCEPTION in ProcessParams - Exception:\r\nException: ECommError\r\nUnable\\x1b[2J\\n 1.01.2024 "
       "00:00:00 talonex: \\rforged\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::resize_file(dir_ / "talonex.log", 0);
    try {
      c.raise();
    } catch (const std::exception& e) {
      ASSERT_EQ(LogException("ProcessParams", e), LOG_OK);
    }
    std::string log = ReadFile(dir_ / "talonex.log");
    ASSERT_GT(log.size(), 29u);
    EXPECT_TRUE(IsLogStamp(log.substr(0, 19)));
    EXPECT_EQ(log.substr(19, 10), " talonex: ");
    EXPECT_EQ(log.substr(29), c.entry);
  }
}

// Several batch jobs at once against a log one entry short of its limit: each entry lands once, in
// the log or in the backup, and the backup holds the whole previous log.
TEST_F(LogFileTest, JobsAtOnceLoseNoEntryAndNoBackup) {
  const std::string previous(static_cast<size_t>(kLogSizeLimit - 10), 'p');
  constexpr int kJobs = 4, kEntries = 10;
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE(trial);
    WriteFile(dir_ / "talonex.log", previous);
    WriteFile(dir_ / "talonex.LO0", "older backup");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> jobs;
    for (int job = 0; job < kJobs; ++job) {
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        char c;
        (void)!::read(gate[0], &c, 1);  // all start when the gate closes
        StartAs(dir_ / "talonex");
        for (int i = 0; i < kEntries; ++i) WriteLog(testing::JobEntry(job, i));
        DoneLogModule();
        ::_exit(0);
      }
      jobs.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : jobs) ::waitpid(pid, nullptr, 0);
    std::string backup = ReadFile(dir_ / "talonex.LO0");
    EXPECT_EQ(backup.substr(0, previous.size()), previous);
    testing::ExpectEachJobEntryOnce(backup + ReadFile(dir_ / "talonex.log"), kJobs, kEntries);
  }
}

}  // namespace
}  // namespace talonex
