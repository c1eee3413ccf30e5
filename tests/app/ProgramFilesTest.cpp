// Where the settings file and the log live, and the one-line form of a log entry for the terminal.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "CommandLine.h"
#include "Exception.h"
#include "Platform.h"
#include "ProgramFilesFixture.h"
#include "SystemTexts.h"
#include "TempDir.h"
#include "UserFolders.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// Beside the program when its folder can be written; in the user's folders, under the same names,
// when it cannot (here: it is not there, which stops root too).
TEST_F(ProgramFilesTest, BesideTheProgramOrInTheUsersFolders) {
  std::filesystem::create_directory(dir_ / "bin");
  struct Case {
    const char* title;
    std::string program;
    std::string config, state;  // the user's folders
    std::string settings, log;
  } cases[] = {
      {"Writable", dir_ / "bin/talonex", dir_ / "cfg", dir_ / "st", dir_ / "bin/talonex.INI",
       dir_ / "bin/talonex.log"},
      {"WritableWithDots", dir_ / "bin/my.tool.exe", dir_ / "cfg", dir_ / "st", dir_ / "bin/my.tool.INI",
       dir_ / "bin/my.tool.log"},
      {"Unwritable", dir_ / "gone/talonex", dir_ / "cfg", dir_ / "st",
       InUserFolder(dir_ / "cfg", "talonex.INI"), InUserFolder(dir_ / "st", "talonex.log")},
      {"UnwritableWithDots", dir_ / "gone/my.tool.exe", dir_ / "cfg/", dir_ / "st//",
       InUserFolder(dir_ / "cfg", "my.tool.INI"), InUserFolder(dir_ / "st", "my.tool.log")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TUserFolders folders(c.config, c.state);
    SetProgramFileName(c.program);
    TProgramFiles files = ProgramFiles();
    EXPECT_EQ(files.Settings, c.settings);
    EXPECT_EQ(files.Log, c.log);
    // Asking creates nothing; the names the files are opened under come with their folder.
    EXPECT_FALSE(FileExists(dir_ / "cfg"));
    EXPECT_EQ(SettingsFileName(), c.settings);
    EXPECT_EQ(ErrorLogFileName(), c.log);
    EXPECT_TRUE(std::filesystem::is_directory(ExtractFileDir(c.settings)));
    EXPECT_TRUE(std::filesystem::is_directory(ExtractFileDir(c.log)));
    std::filesystem::remove_all(dir_ / "cfg");
    std::filesystem::remove_all(dir_ / "st");
  }
}

// Where no user folder can be made, the name stands and opening the file fails as anywhere else.
TEST_F(ProgramFilesTest, UserFolderThatCannotBeMadeLeavesTheName) {
  WriteFile(dir_ / "file", "");
  TUserFolders folders(dir_ / "file", dir_ / "file");
  SetProgramFileName(dir_ / "gone/talonex");
  EXPECT_EQ(SettingsFileName(), InUserFolder(dir_ / "file", "talonex.INI"));
  EXPECT_EQ(ReadFile(dir_ / "file"), "");
}

TEST(OneLine, FoldsTheLineBreaksOfALogEntry) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"\r\n\"SAVETO\" parameter not found!", "\"SAVETO\" parameter not found!"},
      {"Exception: ECommError\r\nInvalid check sum !\r\n", "Exception: ECommError; Invalid check sum !"},
      {"a\n\nb\rc", "a; b; c"},
      {"plain", "plain"},
      {"\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLine(c.text), c.line) << c.text;
}

// A failure on the terminal: its class and its message on one line; an error the download's worker
// composed is told by the class inside it.
TEST(FailureLine, NamesTheClassOfTheError) {
  struct Case {
    std::exception_ptr error;
    const char* line;
  } cases[] = {
      {std::make_exception_ptr(EFOpenError("Cannot open file \"a.bin\". No such file or directory")),
       "EFOpenError: Cannot open file \"a.bin\". No such file or directory"},
      {std::make_exception_ptr(Exception("Invalid header sign!")), "Exception: Invalid header sign!"},
      {std::make_exception_ptr(Exception("Exception: ECommError\r\nNot enough bytes !")),
       "ECommError: Not enough bytes !"},
      {std::make_exception_ptr(Exception("Exception: EOSError\r\nResource temporarily unavailable\r\nmore")),
       "EOSError: Resource temporarily unavailable; more"},
      // Only a class name before the line break is taken for one.
      {std::make_exception_ptr(Exception("Exception: two words\r\nx")), "Exception: Exception: two words; x"},
      {std::make_exception_ptr(EFOpenError("Exception: ECommError\r\nx")),
       "EFOpenError: Exception: ECommError; x"},
      {std::make_exception_ptr(std::runtime_error("plain")), "Exception: plain"},
  };
  for (const Case& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(FailureLine(e), c.line);
    }
  }
}

}  // namespace
}  // namespace talonex
