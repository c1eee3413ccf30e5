#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Exception.h"
#include "LogFile.h"
#include "Platform.h"
#include "TempDir.h"

namespace talonex {
namespace {

using testing::FileExists;
using testing::IsLogStamp;
using testing::ReadFile;
using testing::StripStamps;
using testing::TTempDir;
using testing::WriteFile;

// Points the program's path into a temporary folder for the length of a test; the log is closed and
// the real path put back at the end.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ProgramFileName(); }
  void TearDown() override {
    DoneLogModule();
    SetProgramFileName(saved_);
  }
  void StartAs(const std::string& program) {
    SetProgramFileName(program);
    InitLogModule();
  }
  TTempDir dir_;
  std::string saved_;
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
  // A regular file where the program's folder should be: nothing can be created in it, even by root.
  WriteFile(dir_ / "notadir", "");
  StartAs(dir_ / "notadir/talonex");
  EXPECT_EQ(WriteLog("lost"), LOG_NOT_OPEN);
  EXPECT_EQ(ReadFile(dir_ / "notadir"), "");
}

TEST_F(LogFileTest, ReadOnlyFolderCreatesNoLog) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; covered by UnwritableFolder";
  std::filesystem::create_directory(dir_ / "ro");
  std::filesystem::permissions(dir_ / "ro",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  StartAs(dir_ / "ro/talonex");
  EXPECT_EQ(WriteLog("lost"), LOG_NOT_OPEN);
  EXPECT_FALSE(FileExists(dir_ / "ro/talonex.log"));
}

}  // namespace
}  // namespace talonex
