// Faults of the machine under the application: the disk fills up or the target folder vanishes while
// a file is saved, the log's backup cannot be moved out of the way, and an archive of 64 MiB goes
// through batch mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "LogFile.h"
#include "MainFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// An archive of one receipt with `sales` sales: big enough that its files need more than one page.
std::string BigArchive(int sales) {
  std::string d =
      "header ArchiveNo=7 EcrId=123\n"
      "receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56\n";
  for (int i = 0; i < sales; ++i)
    d += "sale Code=" + std::to_string(1000 + i) + " Name=BREAD St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n";
  d += "payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.40 EnteredSum=5.00\n";
  return Archive(d.c_str());
}

// Names in the folder other than those given: what a failed save left behind.
std::string StrayFiles(const std::string& dir, std::initializer_list<std::string> expected) {
  std::string stray;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray += name + " ";
  }
  return stray;
}

// Fills the file system of `dir` until no byte more fits.
void FillUp(const std::string& dir) {
  int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("filler");
  std::string chunk(65536, 'f');
  for (size_t size = chunk.size(); size > 0;) {
    if (::write(fd, chunk.data(), size) < 0) size /= 2;
  }
  ::close(fd);
}

// What a child process reports: key/value pairs, one per line ("key=value", line feeds and
// backslashes escaped).
using TReport = std::map<std::string, std::string>;

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[++i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// Runs `body` in a child process that has a private mount namespace in which `dir` is a fresh tmpfs
// of one megabyte. An empty report with "skip" set tells why that was not possible.
TReport InSmallDisk(const std::string& dir, const std::function<TReport()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    TReport report;
    if (::unshare(CLONE_NEWNS) != 0) {
      report["skip"] = std::string("no private mount namespace: ") + std::strerror(errno);
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0) {
      report["skip"] = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    } else {
      try {
        report = body();
      } catch (const std::exception& e) {
        report["child error"] = e.what();
      }
    }
    std::string text;
    for (const auto& [key, value] : report) text += key + "=" + Escape(value) + "\n";
    (void)!::write(pipeFds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  TReport report;
  for (size_t pos = 0; pos < text.size();) {
    size_t eol = text.find('\n', pos);
    std::string line = text.substr(pos, eol - pos);
    size_t eq = line.find('=');
    report[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
    pos = eol + 1;
  }
  return report;
}

// A save command of the workspace, and the file it writes.
struct TSaveCase {
  const char* name;
  const char* file;
  void (*save)(TMainLogic& logic, const std::string& fileName);
};

void PrintTo(const TSaveCase& c, std::ostream* os) {
  *os << c.name;
}

void Save(TMainLogic& logic, const std::string& fileName) {
  logic.Workspace().SaveJournal(fileName);
}
void Export(TMainLogic& logic, const std::string& fileName) {
  logic.Workspace().ExportJournal(fileName);
}

const TSaveCase kSaveCases[] = {
    {"Archive", "journal.bin", Save},
    {"RichText", "journal.rtf", Save},
    {"PlainText", "journal.txt", Save},
    {"Export", "journal.rcp", Export},
};

class SaveFault : public MainLogicTest, public ::testing::WithParamInterface<TSaveCase> {
 protected:
  void SetUp() override {
    MainLogicTest::SetUp();
    Create();
    WriteFile(dir_ / "big.bin", BigArchive(3000));
    logic_->Workspace().LoadJournal(dir_ / "big.bin");
    logic_->Workspace().ShowJournal();
    // Saved over itself: the name every failed save below must leave as it is.
    logic_->Workspace().SaveJournal(dir_ / "big.bin");
  }
};

// The disk fills up: the file layer's error, the earlier file unchanged, no temporary file left.
TEST_P(SaveFault, DiskFullKeepsTheEarlierFile) {
  const TSaveCase& c = GetParam();
  std::string disk = dir_ / "disk";
  std::filesystem::create_directory(disk);
  std::string target = disk + "/" + c.file;
  TReport r = InSmallDisk(disk, [&] {
    WriteFile(target, "the earlier file");
    FillUp(disk);
    TReport report;
    report["error"] = ErrorOf([&] { c.save(*logic_, target); });
    report["file"] = ReadFile(target);
    report["stray"] = StrayFiles(disk, {c.file, "filler"});
    report["current"] = logic_->Workspace().CurrentFileName();
    return report;
  });
  if (r.count("skip")) GTEST_SKIP() << r["skip"];
  ASSERT_EQ(r.count("child error"), 0u) << r["child error"];
  EXPECT_EQ(r["error"], "Cannot create file \"" + target + "\". No space left on device");
  EXPECT_EQ(r["file"], "the earlier file");
  EXPECT_EQ(r["stray"], "");
  EXPECT_EQ(r["current"], dir_ / "big.bin");
}

// The folder the user picked is gone when the file is written: the file layer's error, no file.
TEST_P(SaveFault, VanishedFolderIsReported) {
  const TSaveCase& c = GetParam();
  std::string folder = dir_ / "picked";
  std::filesystem::create_directory(folder);
  std::string target = folder + "/" + c.file;
  std::filesystem::remove(folder);
  EXPECT_EQ(ErrorOf([&] { c.save(*logic_, target); }),
            "Cannot create file \"" + target + "\". No such file or directory");
  EXPECT_FALSE(FileExists(folder));
  EXPECT_EQ(logic_->Workspace().CurrentFileName(), dir_ / "big.bin");
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFault, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The settings file written at the end: the error goes to the host (a message box), the earlier
// settings stay, and the end goes on.
class SettingsFault : public MainLogicTest {};

TEST_F(SettingsFault, DiskFullKeepsTheEarlierSettings) {
  std::string disk = dir_ / "disk";
  std::filesystem::create_directory(disk);
  const std::string earlier = "[CONFIG]\r\nSpeed=9600\r\nComPortName=/dev/ttyS0\r\n";
  TReport r = InSmallDisk(disk, [&] {
    SetProgramFileName(disk + "/talonex");
    WriteFile(disk + "/talonex.INI", earlier);
    ports_.List = {"/dev/ttyS0", "/dev/ttyUSB0"};
    Create();
    logic_->Communication().SetSpeed(115200);
    logic_->Communication().SetPortName("/dev/ttyUSB0");
    FillUp(disk);
    Destroy();
    TReport report;
    report["errors"] = std::to_string(host_.Errors.size());
    report["error"] = host_.Errors.empty() ? "" : host_.Errors.front();
    report["ini"] = ReadFile(disk + "/talonex.INI");
    report["stray"] = StrayFiles(disk, {"talonex.INI", "filler", "talonex.log"});
    return report;
  });
  if (r.count("skip")) GTEST_SKIP() << r["skip"];
  ASSERT_EQ(r.count("child error"), 0u) << r["child error"];
  EXPECT_EQ(r["errors"], "1");
  EXPECT_EQ(r["error"], "Unable to write to " + disk + "/talonex.INI");
  EXPECT_EQ(r["ini"], earlier);
  EXPECT_EQ(r["stray"], "");
}

TEST_F(SettingsFault, VanishedProgramFolderIsReportedAndTheEndGoesOn) {
  std::string folder = dir_ / "program";
  std::filesystem::create_directory(folder);
  SetProgramFileName(folder + "/talonex");
  Create();
  std::filesystem::remove_all(folder);
  Destroy();
  ASSERT_EQ(host_.Errors.size(), 1u);
  EXPECT_EQ(host_.Errors.front(), "Unable to write to " + folder + "/talonex.INI");
  EXPECT_FALSE(FileExists(folder));
}

// The log has reached its limit and its backup can be neither deleted nor replaced (here a folder
// that is not empty, which stops even root): entries go on into the log, nobody sees an error.
class LogFault : public MainLogicTest {};

TEST_F(LogFault, StuckBackupLeavesEntriesWrittenAndTheUserUntroubled) {
  DoneLogModule();
  const std::string full(static_cast<size_t>(kLogSizeLimit), 'o');
  WriteFile(dir_ / "talonex.log", full);
  std::filesystem::create_directory(dir_ / "talonex.LO0");
  WriteFile(dir_ / "talonex.LO0/kept", "kept");
  InitLogModule();

  std::string missing = dir_ / "missing.bin";
  Create({"LOADFROM:" + missing, "SAVETO:" + (dir_ / "out.rcp")});
  EXPECT_EQ(logic_->ExitCode(), 1);
  EXPECT_TRUE(host_.Terminated);
  EXPECT_TRUE(host_.Errors.empty());
  EXPECT_EQ(WriteLog("second entry"), LOG_OK);

  std::string log = Log();
  ASSERT_GT(log.size(), full.size());
  EXPECT_EQ(log.substr(0, full.size()), full);
  std::string entries = log.substr(full.size());
  EXPECT_NE(entries.find("Cannot open file \"" + missing + "\""), std::string::npos) << entries;
  EXPECT_NE(entries.find("second entry\r\n"), std::string::npos) << entries;
  EXPECT_EQ(ReadFile(dir_ / "talonex.LO0/kept"), "kept");
}

// An archive of 64 MiB converted by the real program in batch mode, without a display: the export is
// complete, and the program's peak memory stays within four times the archive's size.
TEST(LargeArchive, BatchExportOf64MiBStaysWithinFourTimesItsSize) {
  TTempDir dir;
  std::string program = dir / "talonex";
  std::filesystem::copy_file(TALONEX_BINARY_DIR "/talonex", program);

  // One receipt of 32 records (1 KiB), repeated after the archive header up to 64 MiB.
  std::string header = LargeArchiveHeader();
  std::string block = LargeArchiveReceipt();
  ASSERT_EQ(block.size(), 1024u);
  const size_t kSize = size_t{64} << 20;
  std::string archive = header;
  archive.reserve(kSize);
  while (archive.size() + block.size() <= kSize) archive += block;
  WriteFile(dir / "big.bin", archive);
  size_t archiveSize = archive.size();
  std::string{}.swap(archive);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    if (::chdir(dir.Path().c_str()) != 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), "LOADFROM:big.bin", "SAVETO:big.rcp",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "talonex.log");

  // Every receipt made its 32 lines.
  std::ifstream rcp(dir / "big.rcp", std::ios::binary);
  size_t lines = 0;
  std::string line;
  while (std::getline(rcp, line)) ++lines;
  EXPECT_EQ(lines, archiveSize / 32);

  size_t peak = static_cast<size_t>(usage.ru_maxrss) * 1024;
  std::cout << "archive " << archiveSize << " bytes, peak memory " << peak << " bytes ("
            << 100 * peak / archiveSize << "% of the archive)\n";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own memory makes the peak meaningless here";
#else
  EXPECT_LE(peak, 4 * archiveSize);
#endif
}

}  // namespace
}  // namespace talonex
