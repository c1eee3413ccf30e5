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

}  // namespace talonex::testing
