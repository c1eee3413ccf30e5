// Faults of the line during a download, against a simulated register on a pseudo-terminal: the
// register's side goes away in the middle of a transmission, or the port itself disappears as when a
// USB adapter is pulled (the kernel hangs the terminal up under the open port).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "DownloadHarness.h"

namespace talonex::testing {
namespace {

const std::string kWait = "Wait for electronic journal transmission";

// What the register's side does once the receiver has opened the line.
using TRegisterScript = std::function<void(ecrsim::TPseudoTerminal& pty)>;

// The download as the workspace runs it, with the register's side following `script`.
TDownloadResult RunAgainst(const TRegisterScript& script, std::vector<uint8_t> streamBefore) {
  TDownloadResult result;
  ecrsim::TPseudoTerminal pty;
  TByteStream stream(std::move(streamBefore));
  {
    TReadBytes worker(TReadBytesTimings{3000ms, 1000ms});
    worker.SetStream(stream);
    worker.SetPortName(pty.SlaveName());
    worker.SetSpeed(38400);
    worker.SetCheckSumSize(4);
    std::thread ecr([&] {
      if (pty.WaitForReceiver(10s)) script(pty);
    });
    TStatusWindowRunner previous = SetStatusWindowRunner(&CollectingRunner);
    tStatusLog = &result.statuses;
    try {
      RunWithStatusWindow(worker, "Read receipt archive");
    } catch (const Exception& e) {
      result.error = e.Message();
    }
    tStatusLog = nullptr;
    SetStatusWindowRunner(previous);
    ecr.join();
    result.portFree = !worker.PortOpen();
  }
  result.stream.assign(stream.Bytes().begin(), stream.Bytes().end());
  return result;
}

// Hangs the terminal up under every file open on it, as the kernel does when a USB serial adapter
// is pulled: reads then find the end of the file. Needs CAP_SYS_ADMIN; false without it.
bool PullAdapter(const std::string& slaveName) {
  int fd = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = ::ioctl(fd, TIOCVHANGUP) == 0;
  ::close(fd);
  return ok;
}

bool CanPullAdapters() {
  ecrsim::TPseudoTerminal pty;
  return PullAdapter(pty.SlaveName());
}

// The bytes the register gets out before the fault, then the fault.
struct TLineFault {
  const char* name;
  size_t bytesBefore;     // sent first, then a pause that ends the read which took them
  bool pauseOverASecond;  // the pause ends the transmission before the fault
  bool pullAdapter;       // the port disappears; otherwise the register's side closes
  const char* error;
};

void PrintTo(const TLineFault& c, std::ostream* os) {
  *os << c.name;
}

class LineFault : public ::testing::TestWithParam<TLineFault> {};

TEST_P(LineFault, EndsWithTheErrorKeepsWhatCameAndClosesThePort) {
  const TLineFault& c = GetParam();
  if (c.pullAdapter && !CanPullAdapters()) GTEST_SKIP() << "hanging up a terminal needs CAP_SYS_ADMIN here";
  std::vector<uint8_t> transmission = ecrsim::MakeTransmission(Pattern(3000), 4);
  std::vector<uint8_t> before(transmission.begin(),
                              transmission.begin() + static_cast<ptrdiff_t>(c.bytesBefore));
  std::atomic<bool> faulted{false};
  TDownloadResult r = RunAgainst(
      [&](ecrsim::TPseudoTerminal& pty) {
        ecrsim::Send(pty.MasterFd(), before, Chunks(300, 20ms));
        std::this_thread::sleep_for(c.pauseOverASecond ? 1500ms : 300ms);
        if (c.pullAdapter) {
          faulted = PullAdapter(pty.SlaveName());
        } else {
          pty.Close();
          faulted = true;
        }
      },
      Bytes({9, 9, 9, 9}));
  ASSERT_TRUE(faulted);
  EXPECT_EQ(r.error, CommError(c.error));
  EXPECT_TRUE(r.portFree);
  // The stream holds exactly what arrived (check sum and all: nothing was verified).
  EXPECT_EQ(r.stream, before);
  // The window showed the wait and the count of every chunk, and nothing after the fault.
  ASSERT_FALSE(r.statuses.empty());
  EXPECT_EQ(r.statuses.front(), kWait);
  if (c.bytesBefore > 0) {
    EXPECT_EQ(r.statuses.back(), Format("Read bytes %zu", c.bytesBefore));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LineFault,
    ::testing::Values(TLineFault{"RegisterSideClosesMidTransmission", 1200, false, false, "Read error: 5 !"},
                      TLineFault{"RegisterSideClosesBeforeSending", 0, false, false, "Read error: 5 !"},
                      TLineFault{"RegisterSideClosesAfterTheSilence", 1200, true, false,
                                 "Invalid check sum !"},
                      TLineFault{"AdapterPulledMidTransmission", 1200, false, true, "Read error: 5 !"},
                      TLineFault{"AdapterPulledWhileWaiting", 0, false, true, "Read error: 5 !"},
                      TLineFault{"AdapterPulledAfterTheSilence", 1200, true, true, "Invalid check sum !"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talonex::testing
