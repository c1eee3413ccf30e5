// The status display without a window: texts on standard error, Ctrl-C as Cancel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "DownloadHarness.h"
#include "Interrupt.h"
#include "RunWithStatusWindow.h"

namespace talonex::testing {
namespace {

// A worker that shows the given texts, then fails or ends.
class TScriptWorker : public TSmProgressThread {
 public:
  TScriptWorker(std::vector<std::string> texts, std::string failure = {})
      : texts_(std::move(texts)), failure_(std::move(failure)) {}
  ~TScriptWorker() override { EndWorker(); }

 protected:
  void DoWork() override {
    for (const std::string& text : texts_) SetStatus(text);
    if (!failure_.empty()) throw ECommError(failure_);
  }

 private:
  std::vector<std::string> texts_;
  std::string failure_;
};

std::string ReadAll(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string out;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  return out;
}

TEST(ConsoleStatus, OneLinePerTextWhenNotOnATerminal) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  TScriptWorker worker({"Wait for electronic journal transmission", "Read bytes 7"});
  RunWithConsoleStatus(worker, "Read receipt archive", log);
  EXPECT_EQ(ReadAll(log),
            "Read receipt archive: Wait for electronic journal transmission\n"
            "Read receipt archive: Read bytes 7\n");
  std::fclose(log);
}

TEST(ConsoleStatus, OneLineRewrittenInPlaceOnATerminal) {
  ecrsim::TPseudoTerminal pty;
  int slave = ::open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(slave, &tio), 0);
  cfmakeraw(&tio);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &tio), 0);
  std::FILE* terminal = ::fdopen(slave, "w");
  ASSERT_NE(terminal, nullptr);

  TScriptWorker worker({"Read bytes 1000", "Read bytes 1004", "Done"});
  RunWithConsoleStatus(worker, "Read", terminal);

  const std::string expected =
      "\rRead: Read bytes 1000"
      "\rRead: Read bytes 1004"
      "\rRead: Done           \n";
  std::string shown;
  while (shown.size() < expected.size()) {
    pollfd pfd{pty.MasterFd(), POLLIN, 0};
    if (::poll(&pfd, 1, 5000) <= 0) break;
    char buffer[256];
    ssize_t n = ::read(pty.MasterFd(), buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<size_t>(n));
  }
  std::fclose(terminal);
  EXPECT_EQ(shown, expected);
}

TEST(ConsoleStatus, TheWorkersFailureIsRaisedByRunWithStatusWindow) {
  SetStatusWindowRunner(nullptr);
  TScriptWorker worker({"Read bytes 3"}, "Invalid check sum !");
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message(), "Exception: ECommError\r\nInvalid check sum !");
  }
  // The error went to the caller: the worker gave it up.
  EXPECT_EQ(worker.CapturedError(), nullptr);
}

int gOwnHandlerCalls = 0;
void OwnHandler(int) {
  ++gOwnHandlerCalls;
}

// Ctrl-C or SIGTERM during a download without a display: the download is cancelled soon, without an
// error, with the port closed; InterruptSignal tells which signal came, and the program's own
// handling comes back.
class ConsoleInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(ConsoleInterrupt, CancelsADownloadAndRestoresTheHandler) {
  const int signal = GetParam();
  gOwnHandlerCalls = 0;
  struct sigaction own {};
  own.sa_handler = OwnHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(signal, &own, &before), 0);

  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker;  // the protocol's ten-second wait
  SetUpDownload(worker, stream, pty.SlaveName());
  std::thread user([&] {
    // The user presses Ctrl-C (or the system asks the program to end) once the port is open: the
    // download has begun, and its guard catches the signal.
    ASSERT_TRUE(pty.WaitForReceiver(10s));
    ::kill(::getpid(), signal);
  });
  SetStatusWindowRunner(nullptr);
  int seen = 0;
  auto start = std::chrono::steady_clock::now();
  {
    TInterruptGuard job;  // as a batch job holds one: the signal stays readable after the run
    EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
    seen = InterruptSignal();
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  user.join();

  EXPECT_LT(elapsed, 5s);
  EXPECT_EQ(seen, signal);
  EXPECT_EQ(InterruptSignal(), 0);  // no guard, no record
  EXPECT_TRUE(worker.Terminated());
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_FALSE(worker.Verified());
  EXPECT_EQ(worker.CapturedError(), nullptr);
  EXPECT_EQ(gOwnHandlerCalls, 0);
  struct sigaction after {};
  ASSERT_EQ(sigaction(signal, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, &OwnHandler);
  sigaction(signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleInterrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& p) { return std::string(p.param == SIGINT ? "CtrlC" : "SigTerm"); });

// Standard error whose reader has gone (talonex ... 2>&1 | head -c 30): the status texts are
// dropped and the download goes on to its end. In a child process, which a SIGPIPE would end.
TEST(ConsoleStatus, StatusToAPipeWithoutReaderIsDroppedAndTheDownloadGoesOn) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    ::close(pipeFds[0]);  // nobody reads the status any more
    IgnoreBrokenPipe();   // as the program does at start
    std::FILE* out = ::fdopen(pipeFds[1], "w");
    int result = 1;
    {
      ecrsim::TPseudoTerminal pty;
      TByteStream stream;
      TReadBytes worker(TReadBytesTimings{3000ms, 300ms});
      SetUpDownload(worker, stream, pty.SlaveName());
      std::vector<uint8_t> archive = Pattern(3000);
      TRegister ecr(pty, ecrsim::MakeTransmission(archive, 4), Chunks(500, 20ms));
      try {
        RunWithConsoleStatus(worker, "Read receipt archive", out);
        bool whole = !worker.CapturedError() && worker.Verified() &&
                     std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end()) == archive;
        result = whole ? 0 : 1;
      } catch (...) {
        result = 3;
      }
    }  // the register's thread is joined before the child ends
    ::_exit(result);
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ConsoleStatus, ADownloadThroughTheConsoleRunner) {
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker(TReadBytesTimings{3000ms, 300ms});  // a short silence: the register sends at once
  SetUpDownload(worker, stream, pty.SlaveName(), 115200);
  std::vector<uint8_t> archive = Pattern(5000);
  TRegister ecr(pty, ecrsim::MakeTransmission(archive, 4));
  SetStatusWindowRunner(nullptr);
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end()), archive);
  EXPECT_EQ(worker.StatusText(), "Read bytes 5004");
}

}  // namespace
}  // namespace talonex::testing
