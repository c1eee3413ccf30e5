// A test of where the program's files live: the program's own name comes back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform.h"
#include "ProgramFiles.h"
#include "TempDir.h"

namespace talonex::testing {

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ProgramFileName(); }
  void TearDown() override { SetProgramFileName(saved_); }
  TTempDir dir_;
  std::string saved_;
};

}  // namespace talonex::testing
