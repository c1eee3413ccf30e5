// The journal workspace with what only POSIX systems have: FIFOs, pipes, devices, terminals, links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "ChildProcess.h"
#include "WorkspaceFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// A batch job reads what is no regular file without blocking in the opening and with a bound, the
// bound holds for a regular file too (refused by its size before anything is read), and a serial port
// is refused with the way to read from the register. The window reads regular files only: a FIFO
// whose writer stays silent would freeze it.
TEST_F(WorkspaceTest, ArchivesThatAreNoRegularFile) {
  using enum TJournalWorkspace::TLoadFor;
  std::string archive = Archive(kIllustration);
  ASSERT_EQ(::mkfifo((dir_ / "fifo.bin").c_str(), 0600), 0);
  const std::string tooLong =
      "Cannot read file \"NAME\". It holds more than 1048576 bytes; no register's journal is that large.|";
  struct Case {
    const char* title;
    TJournalWorkspace::TLoadFor loadFor;
    // Gives the name to load, in the child.
    std::function<std::string()> source;
    std::string result;  // the error, "|", the archive's size after the load
  } cases[] = {
      {"FifoWithoutWriter", Batch, [&] { return dir_ / "fifo.bin"; }, "|0"},
      {"PipeWithAnArchive", Batch,
       [&] {
         int fds[2];
         if (::pipe(fds) != 0) return std::string("pipe failed");
         (void)!::write(fds[1], archive.data(), archive.size());
         ::close(fds[1]);
         return "/proc/self/fd/" + std::to_string(fds[0]);
       },
       "|" + std::to_string(archive.size())},
      {"EndlessStream", Batch,
       [&] {
         int fds[2];
         if (::pipe(fds) != 0) return std::string("pipe failed");
         ::signal(SIGPIPE, SIG_IGN);
         std::thread([fd = fds[1], header = archive.substr(0, 32)] {
           (void)!::write(fd, header.data(), header.size());
           std::string zeros(65536, '\0');
           while (::write(fd, zeros.data(), zeros.size()) > 0) {
           }
           ::close(fd);
         }).detach();
         logic_->Workspace().SetReadLimit(1 << 20);
         return "/proc/self/fd/" + std::to_string(fds[0]);
       },
       // Only the header it was checked by is kept of it.
       tooLong + "32"},
      {"RegularFilePastTheBound", Batch,
       [&] {
         WriteFile(dir_ / "big.bin", archive.substr(0, 32) + std::string(1 << 20, '\0'));
         logic_->Workspace().SetReadLimit(1 << 20);
         return dir_ / "big.bin";
       },
       tooLong + "0"},
      {"DeviceOfZeros", Batch, [] { return std::string("/dev/zero"); }, "Invalid header sign!|32"},
      {"FifoInTheWindow", Window,
       [&] {
         (void)!::open((dir_ / "fifo.bin").c_str(), O_RDWR);  // a writer that stays silent
         return dir_ / "fifo.bin";
       },
       "Cannot open file \"NAME\". It is no regular file but a FIFO, a pipe or a device, whose writer could "
       "keep the window waiting.|0"},
      {"SerialPort", Batch,
       [] {
         int master = ::posix_openpt(O_RDWR | O_NOCTTY);
         if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::string("no pty");
         return std::string(::ptsname(master));
       },
       "Cannot open file \"NAME\". It is a serial port or terminal; to read the journal from the register, "
       "leave "
       "LOADFROM "
       "empty.|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string name;
    std::string result = InChild([&] {
      name = c.source();
      std::string error = ErrorOf([&] { logic_->Workspace().LoadJournal(name, c.loadFor); });
      return error + "|" + std::to_string(logic_->Workspace().JournalStream().Size()) + "|" + name;
    });
    // The name the child loaded, put back into the expectation.
    size_t bar = result.rfind('|');
    ASSERT_NE(bar, std::string::npos) << result;
    std::string loaded = result.substr(bar + 1);
    result.resize(bar);
    std::string expected = c.result;
    size_t at = expected.find("NAME");
    if (at != std::string::npos) expected.replace(at, 4, loaded);
    EXPECT_EQ(result, expected);
  }
}

// The same refusals through a hard link or a symbolic link to the file.
TEST_F(WorkspaceTest, SavingOverTheSourceOrTheProgramThroughALinkIsRefused) {
  WriteFile(dir_ / "talonex", "the program");
  std::string archive = Archive(kIllustration);
  std::string day = dir_ / "day1.bin";
  ASSERT_EQ(::link(day.c_str(), (dir_ / "hard.rcp").c_str()), 0);
  std::filesystem::create_symlink("day1.bin", dir_ / "link.rcp");
  std::filesystem::create_symlink("day1.bin", dir_ / "link.txt");
  std::filesystem::create_symlink("talonex", dir_ / "program.bin");
  logic_->Workspace().LoadJournal(day);
  logic_->Workspace().ShowJournal();
  ExpectSavesRefused({{dir_ / "hard.rcp", Export, kSource},
                      {dir_ / "link.rcp", Export, kSource},
                      {dir_ / "link.txt", Save, kSource},
                      {dir_ / "program.bin", Save, "the program itself"}});
  EXPECT_EQ(ReadFile(day), archive);
  EXPECT_EQ(ReadFile(dir_ / "talonex"), "the program");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.rcp"));
}

}  // namespace
}  // namespace talonex
