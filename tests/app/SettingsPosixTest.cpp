// The settings file on POSIX systems: symbolic links, files the user cannot read, FIFOs, and a
// program without its own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "ChildProcess.h"
#include "MainFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// A settings file that is a symbolic link is written through the link.
TEST_F(MainLogicTest, SettingsFileThatIsASymbolicLinkIsWrittenThroughIt) {
  std::filesystem::create_directory(dir_ / "conf");
  WriteFile(dir_ / "conf/talonex.ini", "[CONFIG]\r\nSpeed=9600\r\n");
  std::filesystem::create_symlink("conf/talonex.ini", dir_ / "talonex.INI");
  ports_.List = {"COM1"};
  Create();
  EXPECT_EQ(logic_->Communication().Settings().Speed, 9600);
  logic_->Communication().SetSpeed(19200);
  Destroy();
  EXPECT_TRUE(host_.Errors.empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "talonex.INI"));
  EXPECT_EQ(ReadFile(dir_ / "conf/talonex.ini"), "[CONFIG]\r\nSpeed=19200\r\nComPortName=COM1\r\n");
}

// A settings file that exists but cannot be read (write-only for its user, or a FIFO) is never
// replaced by one holding only the program's section: the write fails with the settings message, and
// nothing blocks. Run as nobody, since root reads everything.
TEST_F(MainLogicTest, SettingsFileThatCannotBeReadIsNeverReplaced) {
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir_ / "talonex.log", std::filesystem::perms::all);
  const std::string mine = "[Window]\r\nLeft=10\r\n[CONFIG]\r\nSpeed=9600\r\n";
  struct Case {
    const char* title;
    std::function<void(const std::string&)> make;
    std::string after;
  } cases[] = {
      {"WriteOnly",
       [&](const std::string& ini) {
         WriteFile(ini, mine);
         ::chown(ini.c_str(), kNobody, kNobody);
         ::chmod(ini.c_str(), 0200);
       },
       mine},
      {"Fifo", [](const std::string& ini) { ::mkfifo(ini.c_str(), 0666); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string ini = dir_ / "talonex.INI";
    std::filesystem::remove(ini);
    c.make(ini);
    std::string report = InChild([&]() -> std::string {
      if (::geteuid() == 0 && !BecomeNobody()) return "cannot become nobody";
      Create();
      std::string speed = std::to_string(logic_->Communication().Settings().Speed);
      Destroy();
      std::string out = "speed " + speed + "\n";
      for (const std::string& e : host_.Errors) out += e + "\n";
      return out;
    });
    EXPECT_EQ(report, "speed 38400\nUnable to write to " + ini + "\n");
    if (c.after.empty()) {
      EXPECT_TRUE(std::filesystem::is_fifo(ini));
    } else {
      EXPECT_EQ(ReadFile(ini), c.after);
    }
  }
}

// Without the program's own path (no /proc) the settings file and the log are both off, with one
// message; no hidden ".INI" appears in the current folder.
TEST_F(MainLogicTest, WithoutTheProgramsPathSettingsAndLogAreOff) {
  DoneLogModule();
  SetProgramFileName("");
  InitLogModule();
  std::string report = InChild([&]() -> std::string {
    if (::chdir(dir_.Path().c_str()) != 0) return "chdir failed";
    Create();
    std::string out = "log " + std::to_string(WriteLog("entry")) + "\n";
    Destroy();
    for (const std::string& e : host_.Errors) out += e + "\n";
    return out;
  });
  EXPECT_EQ(report, "log " + std::to_string(LOG_NOT_OPEN) + "\n" + NoProgramPathMessage() + "\n");
  EXPECT_FALSE(FileExists(dir_ / ".INI"));
  EXPECT_FALSE(FileExists(dir_ / ".log"));
}

}  // namespace
}  // namespace talonex
