// The status display without a window: texts on standard error, Ctrl-C as Cancel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "DownloadHarness.h"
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

// Ctrl-C during a download without a display: the download is cancelled soon, without an error,
// with the port closed, and the program's own SIGINT handling comes back.
TEST(ConsoleStatus, CtrlCCancelsADownloadAndRestoresTheHandler) {
  struct sigaction own {};
  own.sa_handler = OwnHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGINT, &own, &before), 0);

  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker;  // the protocol's ten-second wait
  SetUpDownload(worker, stream, pty.SlaveName());
  std::thread user([&] {
    // The user presses Ctrl-C once the port is open and the worker waits.
    ASSERT_TRUE(pty.WaitForReceiver(10s));
    std::this_thread::sleep_for(100ms);
    ::kill(::getpid(), SIGINT);
  });
  SetStatusWindowRunner(nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(RunWithStatusWindow(worker, "Read receipt archive"));
  auto elapsed = std::chrono::steady_clock::now() - start;
  user.join();

  EXPECT_LT(elapsed, 5s);
  EXPECT_TRUE(worker.Terminated());
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_EQ(worker.CapturedError(), nullptr);
  EXPECT_EQ(gOwnHandlerCalls, 0);
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, &OwnHandler);
  sigaction(SIGINT, &before, nullptr);
}

TEST(ConsoleStatus, ADownloadThroughTheConsoleRunner) {
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker(TReadBytesTimings{3000ms, 1000ms});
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
