// The error log on Windows: a program in a folder whose name is beyond the ANSI code page, and batch
// jobs that write to the log at the same time (each a process of its own: talonex_log_job).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "LogFileFixture.h"
#include "ProcessWin32.h"

namespace talonex {
namespace {

using testing::FileExists;
using testing::LogFileTest;
using testing::PathFromUtf8;
using testing::ReadFile;
using testing::TNamedEvent;
using testing::TWinProcess;
using testing::WriteFile;

TEST_F(LogFileTest, CyrillicFolderKeepsTheLogAndItsBackup) {
  std::filesystem::create_directory(PathFromUtf8(dir_ / "Касса №1"));
  StartAs(dir_ / "Касса №1/журнал.exe");
  EXPECT_EQ(WriteLog("first"), LOG_OK);
  EXPECT_EQ(LogFileName(), dir_ / "Касса №1/журнал.log");
  EXPECT_NE(ReadFile(dir_ / "Касса №1/журнал.log").find(" журнал: first"), std::string::npos);
  EXPECT_EQ(RotateLog(), LOG_OK);
  EXPECT_TRUE(FileExists(dir_ / "Касса №1/журнал.LO0"));
  EXPECT_EQ(WriteLog("second"), LOG_OK);
  EXPECT_EQ(ReadFile(dir_ / "Касса №1/журнал.log").find("first"), std::string::npos);
}

// Several batch jobs at once against a log one entry short of its limit: every job opens the log
// (none is refused for sharing), every entry lands once, in the log or in the backup, and the backup
// holds the whole previous log.
TEST_F(LogFileTest, JobsAtOnceLoseNoEntryAndNoBackup) {
  const std::string job = TALONEX_BINARY_DIR "/tests/app/talonex_log_job.exe";
  const std::string previous(static_cast<size_t>(kLogSizeLimit - 10), 'p');
  constexpr int kJobs = 4, kEntries = 10;
  for (int trial = 0; trial < 2; ++trial) {
    SCOPED_TRACE(trial);
    WriteFile(dir_ / "talonex.log", previous);
    WriteFile(dir_ / "talonex.LO0", "older backup");
    // All start writing when the gate opens, once each has come up.
    TNamedEvent gate("log-gate-" + std::to_string(trial));
    std::vector<std::unique_ptr<TNamedEvent>> ready;
    std::vector<std::unique_ptr<TWinProcess>> jobs;
    for (int j = 0; j < kJobs; ++j) {
      ready.push_back(
          std::make_unique<TNamedEvent>("log-ready-" + std::to_string(trial) + "-" + std::to_string(j)));
      jobs.push_back(std::make_unique<TWinProcess>(
          job, std::vector<std::string>{dir_ / "talonex", std::to_string(j), std::to_string(kEntries),
                                        ready.back()->Name(), gate.Name()}));
    }
    for (auto& r : ready) ASSERT_TRUE(r->WaitFor(60000));
    gate.Set();
    // Every job wrote every entry (exit 0): none found its log refused for sharing or its lock failing.
    for (auto& j : jobs) EXPECT_EQ(j->Wait(60000), 0u);
    std::string backup = ReadFile(dir_ / "talonex.LO0");
    EXPECT_EQ(backup.substr(0, previous.size()), previous);
    testing::ExpectEachJobEntryOnce(backup + ReadFile(dir_ / "talonex.log"), kJobs, kEntries);
  }
}

}  // namespace
}  // namespace talonex
