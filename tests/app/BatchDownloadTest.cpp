// Batch downloads from the simulated register on a pseudo-terminal: signals in the middle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "BatchFixture.h"
#include "DownloadHarness.h"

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

class BatchInterrupt : public BatchTest, public ::testing::WithParamInterface<TInterruptCase> {};

TEST_P(BatchInterrupt, ExportsNothingLogsAndExitsWithTheSignal) {
  const TInterruptCase& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  std::string archive = Archive(kIllustration);
  // Slowly, so that the signal comes in the middle.
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(20, 200ms));
  std::thread user([&] {
    ASSERT_TRUE(pty.WaitForReceiver(10s));
    std::this_thread::sleep_for(500ms);
    ::kill(::getpid(), c.signal);
  });
  TMainLogic& logic = Create({"SAVETO:" + (dir_ / "x.rcp"), "COMPORTNAME:" + pty.SlaveName()});
  user.join();
  ecr.Cancel();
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

}  // namespace
}  // namespace talonex
