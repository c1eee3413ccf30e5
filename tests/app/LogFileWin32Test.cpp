// The error log on Windows: a program in a folder whose name is beyond the ANSI code page.
#include <gtest/gtest.h>

#include <filesystem>

#include "LogFileFixture.h"

namespace talonex {
namespace {

using testing::FileExists;
using testing::LogFileTest;
using testing::PathFromUtf8;
using testing::ReadFile;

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

}  // namespace
}  // namespace talonex
