#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Exception.h"
#include "FileUpdateLock.h"
#include "IniFile.h"
#include "Platform.h"
#include "PortList.h"
#include "ReadFile.h"
#include "TempDir.h"

namespace talonex {
namespace {

using testing::PathFromUtf8;
using testing::ReadFile;
using testing::TTempDir;
using testing::WriteFile;

TEST(FileNames, FollowTheProgramsRules) {
  struct Case {
    const char* name;
    const char* ext;
    const char* file;
    const char* dir;
    const char* ini;
  } cases[] = {
      {"build/talonex", "", "talonex", "build", "build/talonex.INI"},
      {"/opt/ecr/ecrtool.exe", ".exe", "ecrtool.exe", "/opt/ecr", "/opt/ecr/ecrtool.INI"},
      {"/opt/my.app/talonex", "", "talonex", "/opt/my.app", "/opt/my.app/talonex.INI"},
      {"my.tool.exe", ".exe", "my.tool.exe", "", "my.tool.INI"},
      {"/talonex", "", "talonex", "/", "/talonex.INI"},
      {"day1.Bin", ".Bin", "day1.Bin", "", "day1.INI"},
      {"dir/trailing.", ".", "trailing.", "dir", "dir/trailing.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir);
    EXPECT_EQ(ChangeFileExt(c.name, ".INI"), c.ini);
  }
  // Windows: a drive's root keeps its separator, and "C:" alone is the drive's current folder.
  if (IsPathDelimiter(':')) {
    EXPECT_EQ(ExtractFileDir("C:\\day.rcp"), "C:\\");
    EXPECT_EQ(ExtractFileDir("C:day.rcp"), "C:");
    EXPECT_EQ(ExtractFileDir("C:\\data\\day.rcp"), "C:\\data");
    EXPECT_EQ(ExtractFileDir("C:/data/day.rcp"), "C:/data");
  }
}

TEST(UpperCaseText, UpperCasesLettersBeyondAsciiAndKeepsInvalidBytes) {
  EXPECT_EQ(UpperCaseText("loadfrom"), "LOADFROM");
  EXPECT_EQ(UpperCaseText("порт-äß"), "ПОРТ-Äß");
  EXPECT_EQ(UpperCaseText(std::string("a\xff"
                                      "b\xc3",
                                      4)),
            std::string("A\xff"
                        "B\xc3",
                        4));
  EXPECT_EQ(UpperCaseAscii("порт-abc"), "порт-ABC");
}

// The settings file and the log are found beside the program: its name is the running program's.
TEST(ProgramFileName, IsTheRunningProgram) {
  EXPECT_EQ(ExtractFileName(ProgramFileName()), "talonex_app_tests" TALONEX_EXE_SUFFIX);
}

// On Windows the window's program and its console twin are one program in two files.
TEST(ProgramFileName, TwinIsTheOtherFileOfTheSameProgramOnWindows) {
  const bool windows = IsPathDelimiter(':');
  EXPECT_EQ(ProgramTwinFileName("C:\\T\\talonex.exe"), windows ? "C:\\T\\talonex.com" : "");
  EXPECT_EQ(ProgramTwinFileName("C:\\T\\TALONEX.COM"), windows ? "C:\\T\\TALONEX.exe" : "");
  EXPECT_EQ(ProgramTwinFileName("C:\\T.exe\\talonex"), "");
  EXPECT_EQ(ProgramTwinFileName("C:\\T\\talonex.bat"), "");
  EXPECT_EQ(ProgramTwinFileName("/usr/bin/talonex"), "");
}

TEST(SortPortNames, SortsAsTextWithoutRegardToCase) {
  std::vector<std::string> ports{"COM2", "com3", "COM10", "COM1", "/dev/ttyUSB0", "/dev/ttyS1"};
  SortPortNames(ports);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyS1", "/dev/ttyUSB0", "COM1", "COM10", "COM2", "com3"}));
}

class IniFileTest : public ::testing::Test {
 protected:
  TTempDir dir_;
  std::string name_ = dir_ / "talonex.INI";
};

// Programs that use the settings file at once take turns: a second holder waits until the first lets go
// (in another thread here; the jobs at once of EndToEndTest.cpp and the Windows step are processes).
TEST_F(IniFileTest, UpdatesOfTheFileTakeTurns) {
  std::atomic<bool> second{false};
  std::thread other;
  {
    TFileUpdateLock first(name_);
    ASSERT_TRUE(first.Held());
    other = std::thread([&] {
      TFileUpdateLock lock(name_);
      second = lock.Held();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(second);
  }
  other.join();
  EXPECT_TRUE(second);
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  TIniFile ini(name_);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 38400), 38400);
  EXPECT_EQ(ini.ReadString("CONFIG", "ComPortName", "COM1"), "COM1");
  WriteFile(name_, "[OTHER]\r\nSpeed=9600\r\n[CONFIG]\r\nComPort=COM3\r\n");
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 38400), 38400);
  EXPECT_EQ(ini.ReadString("CONFIG", "ComPortName", "COM1"), "COM1");
  EXPECT_EQ(ini.ReadInteger("other", "SPEED", 1), 9600);
}

TEST_F(IniFileTest, ReadsNamesWithoutRegardToCase) {
  WriteFile(name_, "; settings\n[config]\n  speed = 115200 \ncomportname=\"/dev/ttyUSB0\"\nEmpty=\n");
  TIniFile ini(name_);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 38400), 115200);
  EXPECT_EQ(ini.ReadString("CONFIG", "ComPortName", "COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(ini.ReadString("CONFIG", "empty", "COM1"), "");  // present but empty: no default
}

TEST_F(IniFileTest, SpeedThatIsNoIntegerGivesTheDefault) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {{"abc", 38400},        {"", 38400},      {"12abc", 38400}, {"2147483647", 2147483647},
               {"2147483648", 38400}, {"-1200", -1200}, {"+9600", 9600},  {"+-9600", 38400},
               {"0x2580", 38400},     {"- 5", 38400},   {"96 00", 38400}};
  TIniFile ini(name_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(name_, std::string("[CONFIG]\r\nSpeed=") + c.text + "\r\n");
    EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 38400), c.expected);
  }
}

TEST_F(IniFileTest, WriteCreatesFileAndSection) {
  TIniFile ini(name_);
  ini.WriteInteger("CONFIG", "Speed", 38400);
  ini.WriteString("CONFIG", "ComPortName", "/dev/ttyS0");
  EXPECT_EQ(ReadFile(name_), "[CONFIG]\r\nSpeed=38400\r\nComPortName=/dev/ttyS0\r\n");
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 0), 38400);
}

// Several keys written in one rewrite give the file that writing them one after the other gives; a
// write that changes nothing leaves the file alone (a rewrite is a new file in its place).
TEST_F(IniFileTest, KeysWrittenAtOnceAsOneAfterTheOtherAndNothingWhereNothingChanges) {
  const std::string texts[] = {"", "[CONFIG]\r\nSpeed=9600", "; mine\r[CONFIG]\rSpeed=9600\r",
                               "\xEF\xBB\xBF[Other]\nA=1\n\n[config]\ncomportname = COM3 \n\n[Last]\nX=y",
                               "[CONFIG]\r\nSpeed=1200\r\nComPortName=COM1\r\n"};
  const std::vector<std::pair<std::string, std::string>> values{{"Speed", "1200"}, {"ComPortName", "COM1"}};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string single = dir_ / "single.INI";
    if (!text.empty()) WriteFile(single, text);
    TIniFile one(single);
    for (const auto& [key, value] : values) one.WriteString("CONFIG", key, value);
    if (!text.empty()) WriteFile(name_, text);
    TIniFile ini(name_);
    EXPECT_EQ(ini.WriteValues("CONFIG", values), text != ReadFile(single));
    EXPECT_EQ(ReadFile(name_), ReadFile(single));
    auto id = FileIdOf(name_);
    EXPECT_FALSE(ini.WriteValues("CONFIG", values));
    EXPECT_EQ(FileIdOf(name_), id);
    std::filesystem::remove(PathFromUtf8(single));
    std::filesystem::remove(PathFromUtf8(name_));
  }
}

TEST_F(IniFileTest, WriteLeavesEverythingElseAsItWas) {
  WriteFile(
      name_,
      "; written by hand\n[Window]\nLeft=10\n\n[config]\nSPEED=9600\n; the port\nExtra=1\n\n[Last]\nX=y");
  TIniFile ini(name_);
  ini.WriteInteger("CONFIG", "Speed", 19200);
  ini.WriteString("CONFIG", "ComPortName", "COM3");
  ini.WriteString("Last", "Z", "1");
  ini.WriteString("New", "K", "v");
  EXPECT_EQ(ReadFile(name_),
            "; written by hand\n[Window]\nLeft=10\n\n[config]\nSPEED=19200\n; the "
            "port\nExtra=1\nComPortName=COM3\n\n"
            "[Last]\nX=y\nZ=1\n[New]\nK=v\n");
}

// Found by fuzzing: a file whose first line ends in a bare LF was written back with bare LFs only, so
// a line ending in CR CR LF lost a CR. Its value changed, and "[CONFIG<CR>" became the CONFIG section
// that hid the keys just written. A last line ending in CR CR without LF lost a CR the same way, kept
// last or followed by a new line. Every line keeps its own line end.
TEST_F(IniFileTest, WriteKeepsEveryLineEndAsItWas) {
  struct Case {
    const char* before;
    const char* after;
    const char* otherSection;  // a key the write must leave alone
  } cases[] = {
      {"[CONFIG]\nOther=x\r\r\n", "[CONFIG]\nOther=x\r\r\nSpeed=115200\n", "CONFIG"},
      {"[other]\n[CONFIG\r\r\nSpeed=e\n", "[other]\n[CONFIG\r\r\nSpeed=e\n[CONFIG]\nSpeed=115200\n",
       "CONFIG"},
      {"[CONFIG]\r\nA=1\nB=2", "[CONFIG]\r\nA=1\nB=2\r\nSpeed=115200\r\n", "CONFIG"},
      {"[CONFIG]\nA=1\n[x]\nOther=\"q\r\r", "[CONFIG]\nA=1\nSpeed=115200\n[x]\nOther=\"q\r\r", "x"},
      {"[x]\nOther=q\r", "[x]\nOther=q\n[CONFIG]\nSpeed=115200\n", "x"},
      {"[CONFIG]\nOther=e\r\r", "[CONFIG]\nOther=e\r\r\nSpeed=115200\n", "CONFIG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    WriteFile(name_, c.before);
    TIniFile ini(name_);
    std::string other = ini.ReadString(c.otherSection, "Other", "<none>");
    ini.WriteInteger("CONFIG", "Speed", 115200);
    EXPECT_EQ(ReadFile(name_), c.after);
    EXPECT_EQ(ini.ReadInteger("CONFIG", "Speed", 0), 115200);
    EXPECT_EQ(ini.ReadString(c.otherSection, "Other", "<none>"), other);
  }
}

TEST_F(IniFileTest, FailedWriteRaisesUnableToWriteAndKeepsTheFile) {
  // A regular file where the folder should be: no one, not even root, can create the file.
  WriteFile(dir_ / "notadir", "x");
  std::string bad = dir_ / "notadir/talonex.INI";
  TIniFile ini(bad);
  try {
    ini.WriteInteger("CONFIG", "Speed", 9600);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + bad);
  }
  EXPECT_EQ(ReadFile(dir_ / "notadir"), "x");
}

}  // namespace
}  // namespace talonex
