// Batch downloads from the simulated register on a pseudo-terminal: signals in the middle, Cancel before
// the first byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "BatchFixture.h"
#include "DownloadHarness.h"
#include "RunProgram.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// Ctrl-C or SIGTERM while the job downloads: what arrived is cut inside a receipt and unverified, so
// nothing is exported; the log says why, and the exit status tells the signal (128 + its number).
struct TInterruptCase {
  const char* name;
  int signal;
  int exitCode;
  const char* entry;
};

void PrintTo(const TInterruptCase& c, std::ostream* os) {
  *os << c.name;
}

// The job's status texts, which the console shows, go into a pipe instead, so that the test sees when
// the download has its first bytes.
std::FILE* gStatusOut = nullptr;

void StatusIntoPipe(TSmProgressThread& worker, const std::string& caption) {
  RunWithConsoleStatus(worker, caption, gStatusOut);
}

class BatchInterrupt : public BatchTest, public ::testing::WithParamInterface<TInterruptCase> {};

TEST_P(BatchInterrupt, ExportsNothingLogsAndExitsWithTheSignal) {
  const TInterruptCase& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  std::string archive = Archive(kIllustration);
  // Slowly, so that the signal comes in the middle.
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(20, 200ms));
  int status[2];
  ASSERT_EQ(::pipe(status), 0);
  gStatusOut = ::fdopen(status[1], "w");
  ASSERT_NE(gStatusOut, nullptr);
  TStatusWindowRunner previous = SetStatusWindowRunner(&StatusIntoPipe);
  // The user presses Ctrl-C (or the system ends the job) once the first bytes have arrived.
  std::atomic<bool> signalled{false};
  std::thread user([&] {
    std::string seen;
    if (!ReadUntil(status[0], seen, "Read bytes")) return;
    signalled = true;
    ::kill(::getpid(), c.signal);
  });
  TMainLogic& logic = Create({"SAVETO:" + (dir_ / "x.rcp"), "COMPORTNAME:" + pty.SlaveName()});
  SetStatusWindowRunner(previous);
  std::fclose(gStatusOut);  // a user still waiting sees the end
  gStatusOut = nullptr;
  user.join();
  ::close(status[0]);
  ecr.Cancel();
  ASSERT_TRUE(signalled) << "the download brought no bytes";
  EXPECT_TRUE(host_.Terminated);
  EXPECT_EQ(logic.BatchResult(), TMainLogic::TBatchResult::Interrupted);
  EXPECT_EQ(logic.ExitCode(), c.exitCode);
  EXPECT_FALSE(FileExists(dir_ / "x.rcp"));
  EXPECT_EQ(Entries(), c.entry);
  // Part of the archive had arrived: it is kept (a window would show it), only not exported.
  EXPECT_TRUE(logic.JournalIncomplete());
  EXPECT_GT(logic.JournalStream.Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, BatchInterrupt,
    ::testing::Values(
        TInterruptCase{"CtrlC", SIGINT, 130, "@Cancelled by SIGINT (Ctrl-C): nothing exported.\r\n"},
        TInterruptCase{"SigTerm", SIGTERM, 143, "@Cancelled by SIGTERM: nothing exported.\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// Cancel in the status window before the first byte: an interrupted job all the same, not a journal
// without data.
TEST_F(BatchTest, CancelBeforeTheFirstByteExportsNothingAndExitsAsInterrupted) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  tStopAt = "Wait for electronic journal transmission";
  TStatusWindowRunner previous = SetStatusWindowRunner(&StoppingRunner);
  TMainLogic& logic = Create({"SAVETO:" + (dir_ / "x.rcp"), "COMPORTNAME:" + pty.SlaveName()});
  SetStatusWindowRunner(previous);
  EXPECT_EQ(logic.BatchResult(), TMainLogic::TBatchResult::Interrupted);
  EXPECT_EQ(logic.ExitCode(), 130);
  EXPECT_FALSE(FileExists(dir_ / "x.rcp"));
  EXPECT_EQ(Entries(), "@Cancelled in the status window: nothing exported.\r\n");
}

}  // namespace
}  // namespace talonex
