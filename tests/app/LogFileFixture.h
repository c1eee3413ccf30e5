// The error log's tests: the program's path in a temporary folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "LogFile.h"
#include "Platform.h"
#include "TempDir.h"

namespace talonex::testing {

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

// The entries of several batch jobs at once ("job J entry I", `entries` of each of `jobs` jobs): each
// is found exactly once in the log and its backup together.
inline std::string JobEntry(int job, int entry) {
  return "job " + std::to_string(job) + " entry " + std::to_string(entry);
}
inline void ExpectEachJobEntryOnce(const std::string& backupAndLog, int jobs, int entries) {
  for (int job = 0; job < jobs; ++job) {
    for (int i = 0; i < entries; ++i) {
      std::string entry = ": " + JobEntry(job, i) + "\r\n";
      size_t first = backupAndLog.find(entry);
      EXPECT_NE(first, std::string::npos) << entry;
      if (first != std::string::npos) {
        EXPECT_EQ(backupAndLog.find(entry, first + 1), std::string::npos) << entry;
      }
    }
  }
}

}  // namespace talonex::testing
