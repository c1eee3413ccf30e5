// The download against a simulated register on a pseudo-terminal.
#include <gtest/gtest.h>
#include <termios.h>

#include <cstdio>
#include <fstream>

#include "DownloadHarness.h"
#include "SerialSpeedLinux.h"

namespace talonex::testing {
namespace {

const std::string kWait = "Wait for electronic journal transmission";

std::vector<uint8_t> Repeat(size_t count, uint8_t value) {
  return std::vector<uint8_t>(count, value);
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A transmission, the check-sum size, and what its check makes of it.
struct TCheckSumCase {
  const char* name;
  std::vector<uint8_t> line;
  int32_t checkSumSize;
  std::string error;             // empty: success
  std::vector<uint8_t> archive;  // the stream on success (on failure it stays whole)
};

// Tests are named by their case, not by its bytes.
void PrintTo(const TCheckSumCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckSum : public ::testing::TestWithParam<TCheckSumCase> {};

// The sum is added up as the bytes arrive, in reads of any size: here in two.
TEST_P(CheckSum, IsVerifiedAndStripped) {
  const TCheckSumCase& c = GetParam();
  TByteStream stream(c.line);
  TCheckSum sum;
  size_t half = c.line.size() / 2;
  sum.Add(c.line.data(), half);
  sum.Add(c.line.data() + half, c.line.size() - half);
  std::string error;
  try {
    sum.VerifyAndStrip(stream, c.checkSumSize);
  } catch (const ECommError& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, c.error);
  std::vector<uint8_t> after(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_EQ(after, c.error.empty() ? c.archive : c.line);
}

const std::vector<uint8_t> kFF258 = Repeat(258, 0xFF);  // sum 0x100FE
const std::vector<uint8_t> kThousand = Pattern(1000);

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSum,
    ::testing::Values(
        TCheckSumCase{"FourByteSum", Bytes({1, 2, 3, 0, 0, 0, 6}), 4, "", Bytes({1, 2, 3})},
        TCheckSumCase{"OnlyAZeroSumIsAnEmptyArchive", Bytes({0, 0, 0, 0}), 4, "", {}},
        TCheckSumCase{"OnlyANonZeroSum", Bytes({0, 0, 0, 1}), 4, "Invalid check sum !", {}},
        TCheckSumCase{"TwoByteSumKeepsTheLow16Bits", Concat(kFF258, Bytes({0x00, 0xFE})), 2, "", kFF258},
        TCheckSumCase{
            "TwoByteSumWithBit16", Concat(kFF258, Bytes({0x01, 0x00})), 2, "Invalid check sum !", {}},
        TCheckSumCase{"FourByteSumMostSignificantFirst", Concat(kFF258, Bytes({0x00, 0x01, 0x00, 0xFE})), 4,
                      "", kFF258},
        TCheckSumCase{"FourByteSumLeastSignificantFirst",
                      Concat(kFF258, Bytes({0xFE, 0x00, 0x01, 0x00})),
                      4,
                      "Invalid check sum !",
                      {}},
        TCheckSumCase{
            "TwoByteSumReadAsFour", ecrsim::MakeTransmission(kThousand, 2), 4, "Invalid check sum !", {}},
        TCheckSumCase{"WrongSum", ecrsim::MakeTransmission(kThousand, 4, true), 4, "Invalid check sum !", {}},
        TCheckSumCase{"ThousandBytes", ecrsim::MakeTransmission(kThousand, 4), 4, "", kThousand},
        TCheckSumCase{"CheckSumSize3", Bytes({1, 2, 3}), 3, "Invalid check sum size !", {}},
        TCheckSumCase{"CheckSumSize3TooShort", Bytes({1, 2}), 3, "Not enough bytes !", {}},
        TCheckSumCase{"FewerBytesThanTheSum", Bytes({0, 0, 0}), 4, "Not enough bytes !", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// The download checks the sum of what arrived: a short silence ends these transmissions, which go
// out in one piece.
constexpr TReadBytesTimings kShortSilence{3000ms, 200ms};

TEST(ReadBytes, AVerifiedTransmissionLeavesTheArchive) {
  TDownloadSetup setup;
  setup.transmission = ecrsim::MakeTransmission(kThousand, 4);
  setup.timings = kShortSilence;
  setup.streamBefore = Bytes({9, 9, 9});
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.stream, kThousand);
  EXPECT_EQ(r.position, r.stream.size());
  ASSERT_FALSE(r.statuses.empty());
  EXPECT_EQ(r.statuses.front(), kWait);
  // The progress count includes the check-sum bytes.
  EXPECT_EQ(r.statuses.back(), "Read bytes 1004");
  EXPECT_TRUE(r.portFree);
}

TEST(ReadBytes, AWrongSumFailsAndKeepsAllThatArrived) {
  TDownloadSetup setup;
  setup.transmission = ecrsim::MakeTransmission(kThousand, 4, true);
  setup.timings = kShortSilence;
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, CommError("Invalid check sum !"));
  EXPECT_EQ(r.stream, setup.transmission);
  EXPECT_EQ(r.statuses.back(), "Read bytes 1004");
  EXPECT_TRUE(r.portFree);
}

// The protocol's waits, which every download outside the tests uses.
TEST(ReadBytes, TheDefaultWaitsAreTheProtocols) {
  TReadBytesTimings timings;
  EXPECT_EQ(timings.FirstByteWait, 10s);
  EXPECT_EQ(timings.EndSilence, 1s);
  EXPECT_EQ(timings.MaxBytes, kMaxTransmissionBytes);
}

TEST(ReadBytes, BurstsLessThanASecondApartMakeOneTransmission) {
  TDownloadSetup setup;
  std::vector<uint8_t> archive = Pattern(1500);
  setup.transmission = ecrsim::MakeTransmission(archive, 4);
  setup.options.ChunkSize = 400;
  setup.options.ChunkPause = 600ms;
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.stream, archive);
  EXPECT_EQ(r.sent, setup.transmission.size());
}

TEST(ReadBytes, APauseOfMoreThanASecondEndsTheTransmission) {
  TDownloadSetup setup;
  setup.transmission = ecrsim::MakeTransmission(Pattern(100), 4);
  setup.options.PauseAfter = 50;
  setup.options.LongPause = 2500ms;
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, CommError("Invalid check sum !"));
  std::vector<uint8_t> firstBurst(setup.transmission.begin(), setup.transmission.begin() + 50);
  EXPECT_EQ(r.stream, firstBurst);
  // The port was closed before the rest came: the register could not get it out.
  EXPECT_EQ(r.sent, 50u);
}

TEST(ReadBytes, NothingSentFailsAfterTheFirstByteWait) {
  TDownloadSetup setup;
  setup.send = false;
  setup.timings = TReadBytesTimings{500ms, 100ms};
  setup.streamBefore = Bytes({9, 9, 9});
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, CommError("Not enough bytes !"));
  // The first-byte wait, not the shorter silence, ends it.
  EXPECT_GE(r.elapsed, 500ms);
  EXPECT_EQ(r.statuses, std::vector<std::string>{kWait});
  EXPECT_TRUE(r.stream.empty());  // emptied once the port was open
  EXPECT_TRUE(r.portFree);
}

TEST(ReadBytes, ALineThatHangsUpIsAReadError) {
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker;
  SetUpDownload(worker, stream, pty.SlaveName());
  std::atomic<bool> received{false};
  worker.SetOnStatus([&](TSmProgressThread&, const std::string& text) {
    if (text == "Read bytes 3") received = true;
  });
  std::thread ecr([&] {
    ASSERT_TRUE(pty.WaitForReceiver(10s));
    ecrsim::Send(pty.MasterFd(), Bytes({1, 2, 3}), {});
    // The line goes once the bytes have arrived.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!received && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    pty.Close();
  });
  worker.Start();
  worker.WaitFor();
  ecr.join();
  EXPECT_TRUE(received);
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_EQ(worker.CapturedError()->Message(), CommError("Read error: 5 !"));
  EXPECT_EQ(stream.Size(), 3u);
  EXPECT_FALSE(worker.PortOpen());
}

// Stop requests: the worker's own outcome, before any status display forgets it.
TEST(ReadBytes, AStopDuringTheWaitEndsTheWorkSoon) {
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker;  // the protocol's ten-second wait
  SetUpDownload(worker, stream, pty.SlaveName());
  std::atomic<bool> waiting{false};
  worker.SetOnStatus([&](TSmProgressThread&, const std::string& text) {
    if (text == kWait) waiting = true;
  });
  worker.Start();
  while (!waiting) worker.WaitFor(10ms);
  auto stopped = std::chrono::steady_clock::now();
  worker.Stop();
  worker.WaitFor();
  // A quiet line notices the stop within a read's time-out, far from the ten-second wait.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 3s);
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_EQ(worker.CapturedError()->Message(), CommError("Operation was interupted by user !"));
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_TRUE(PortIsFree(pty.SlaveName()));
}

TEST(ReadBytes, AStopWhileReceivingKeepsWhatCame) {
  ecrsim::TPseudoTerminal pty;
  TByteStream stream;
  TReadBytes worker;
  SetUpDownload(worker, stream, pty.SlaveName());
  // The register sends a few bytes, then keeps the line busy without ending it.
  TRegister ecr(pty, Pattern(10), Chunks(1, 100ms));
  std::atomic<bool> receiving{false};
  worker.SetOnStatus([&](TSmProgressThread&, const std::string& text) {
    if (text == "Read bytes 3") receiving = true;
  });
  worker.Start();
  while (!receiving) worker.WaitFor(10ms);
  worker.Stop();
  worker.WaitFor();
  ecr.Cancel();
  EXPECT_EQ(worker.CapturedError()->Message(), CommError("Operation was interupted by user !"));
  EXPECT_GE(stream.Size(), 3u);
  EXPECT_LT(stream.Size(), 10u);
  EXPECT_FALSE(worker.PortOpen());
}

// A sender that never stops (a wrong device, a loop) is cut off at the limit instead of filling memory;
// the limit is lowered here so that the test need not send 256 MiB.
TEST(ReadBytes, ASenderThatNeverStopsIsCutOffAtTheLimit) {
  TDownloadSetup setup;
  setup.transmission = Pattern(64 * 1024);
  setup.options = Chunks(512, 1ms);
  setup.timings.MaxBytes = 8 * 1024;
  TDownloadResult r = RunSimulatedDownload(setup);
  EXPECT_EQ(r.error, CommError("Too many bytes: more than 8192 bytes received, no journal is that long !"));
  EXPECT_LE(r.stream.size(), 8u * 1024);
  EXPECT_TRUE(std::equal(r.stream.begin(), r.stream.end(), setup.transmission.begin()));
  EXPECT_TRUE(r.portFree);
  EXPECT_LT(r.sent, setup.transmission.size());
}

// Ports that cannot be had: refused at once, the target stream untouched.
struct TRefusedCase {
  const char* name;
  std::string (*port)(const std::string& pty);
  bool heldElsewhere;
  int32_t speed;
  const char* message;  // %s = the port's name
};

// Tests are named by their case, not by its bytes.
void PrintTo(const TRefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadBytesRefused : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(ReadBytesRefused, FailsAtOnceAndLeavesTheStream) {
  const TRefusedCase& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  TSerialPort elsewhere;  // another program's hold on the pseudo-terminal
  ASSERT_TRUE(elsewhere.Open(pty.SlaveName()));
  if (!c.heldElsewhere) elsewhere.Close();
  std::string port = c.port(pty.SlaveName());

  TByteStream stream(Bytes({7, 7, 7}));
  stream.Seek(1);
  TReadBytes worker;  // the protocol's ten-second wait: a refusal must not wait for it
  SetUpDownload(worker, stream, port, c.speed);
  TStatusWindowRunner previous = SetStatusWindowRunner(&CollectingRunner);
  std::vector<std::string> statuses;
  tStatusLog = &statuses;
  auto start = std::chrono::steady_clock::now();
  std::string error;
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
  } catch (const Exception& e) {
    error = e.Message();
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  tStatusLog = nullptr;
  SetStatusWindowRunner(previous);

  EXPECT_EQ(error, CommError(Format(c.message, port.c_str())));
  EXPECT_LT(elapsed, 3s);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end()), Bytes({7, 7, 7}));
  EXPECT_EQ(stream.Position(), 1u);
  EXPECT_FALSE(worker.PortOpen());
}

std::string SamePty(const std::string& pty) {
  return pty;
}
std::string Missing(const std::string&) {
  return "/dev/ttyNoSuchPort";
}
std::string NotATerminal(const std::string&) {
  return "/dev/null";
}
std::string AFile(const std::string&) {
  std::string name = std::string(TALONEX_BINARY_DIR) + "/not-a-port.bin";
  std::ofstream(name) << "x";
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBytesRefused,
    ::testing::Values(TRefusedCase{"HeldElsewhere", SamePty, true, 38400, "Unable to open port %s!"},
                      TRefusedCase{"NoSuchDevice", Missing, false, 38400, "Unable to open port %s!"},
                      TRefusedCase{"NotASerialDevice", NotATerminal, false, 38400, "Unable to open port %s!"},
                      TRefusedCase{"RegularFile", AFile, false, 38400, "Unable to open port %s!"},
                      TRefusedCase{"SpeedZero", SamePty, false, 0, "Unable to configure port %s!"},
                      TRefusedCase{"NegativeSpeed", SamePty, false, -9600, "Unable to configure port %s!"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadBytes, AConfigurationFailureClosesThePortAgain) {
  ecrsim::TPseudoTerminal pty;
  TReadBytes worker;
  worker.SetPortName(pty.SlaveName());
  worker.SetSpeed(0);
  EXPECT_THROW(worker.OpenPort(), ECommError);
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_TRUE(PortIsFree(pty.SlaveName()));
}

TEST(ReadBytes, OpeningTwiceKeepsThePortOpen) {
  ecrsim::TPseudoTerminal pty;
  TReadBytes worker;
  worker.SetPortName(pty.SlaveName());
  worker.SetSpeed(9600);
  worker.OpenPort();
  try {
    worker.OpenPort();
    ADD_FAILURE() << "second OpenPort succeeded";
  } catch (const ECommError& e) {
    EXPECT_EQ(e.Message(), "Port " + pty.SlaveName() + " already taken!");
  }
  EXPECT_TRUE(worker.PortOpen());
  TSerialPort other;
  EXPECT_FALSE(other.Open(pty.SlaveName()));
  worker.ClosePort();
  EXPECT_FALSE(worker.PortOpen());
  EXPECT_TRUE(other.Open(pty.SlaveName()));
}

TEST(ReadBytes, EveryOfferedSpeedIsAppliedWithTheLineSettings) {
  for (int32_t speed : {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200}) {
    SCOPED_TRACE(speed);
    ecrsim::TPseudoTerminal pty;
    TReadBytes worker;
    worker.SetPortName(pty.SlaveName());
    worker.SetSpeed(speed);
    worker.OpenPort();
    EXPECT_EQ(pty.ReceiverSpeed(), static_cast<uint32_t>(speed));
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK | BRKINT), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    worker.ClosePort();
  }
}

// Every setter, once the worker has been started (also after it has ended).
TEST(ReadBytes, SettersAfterTheStartRaise) {
  TByteStream stream;
  TByteStream other;
  TReadBytes worker;
  worker.SetStream(stream);
  worker.SetPortName("/dev/ttyNoSuchPort");
  worker.SetSpeed(38400);
  worker.SetCheckSumSize(4);
  worker.Start();
  worker.WaitFor();
  const std::vector<std::pair<const char*, std::function<void()>>> setters = {
      {"SetStream", [&] { worker.SetStream(other); }},
      {"SetPortName", [&] { worker.SetPortName("/dev/other"); }},
      {"SetSpeed", [&] { worker.SetSpeed(1200); }},
      {"SetCheckSumSize", [&] { worker.SetCheckSumSize(2); }},
  };
  for (const auto& [name, call] : setters) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const ECommError& e) {
      EXPECT_EQ(e.Message(), "Thread is running !");
    }
  }
}

}  // namespace
}  // namespace talonex::testing
