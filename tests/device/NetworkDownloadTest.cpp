// Downloads through network ports: from the simulated register behind Debian's ser2net (RFC 2217 and
// raw TCP), and from a small server of the test's own for what ser2net cannot be made to do. All on
// 127.0.0.1.
#include <gtest/gtest.h>

#include "DownloadHarness.h"
#include "NetworkPort.h"
#include "NetworkServers.h"

namespace talonex::testing {
namespace {

using namespace telnet;

struct TNetworkResult {
  std::string error;
  std::vector<uint8_t> stream;
  std::vector<std::string> statuses;
  bool verified = false;
  bool lineLost = false;
  bool checkSumMismatch = false;
  bool portClosed = false;
};

// How far the download has come, as its status texts tell (for another thread to wait on).
enum TPhase { kStarted, kConnecting, kWaiting, kReceiving };
std::atomic<int> gPhase{kStarted};

// The collecting runner that also keeps the phase.
void PhaseRunner(TSmProgressThread& worker, const std::string&) {
  std::vector<std::string>* log = tStatusLog;
  worker.SetOnStatus([log](TSmProgressThread&, const std::string& text) {
    if (log) log->push_back(text);
    gPhase = text.starts_with("Connect to ")  ? kConnecting
             : text.starts_with("Read bytes") ? kReceiving
                                              : kWaiting;
  });
  worker.Start();
  worker.WaitFor();
}

// Waits (on another thread) until the download has come that far or ended.
void WaitForPhase(TReadBytes& worker, TPhase phase) {
  while (!worker.Done() && gPhase < phase) std::this_thread::sleep_for(5ms);
}

// A download from `port` at `speed` as the workspace runs it; `whileRunning` runs on another thread
// with the worker (to cancel it, or to stop a server).
TNetworkResult Download(const std::string& port, int32_t speed, TReadBytesTimings timings = {3000ms, 1000ms},
                        const std::function<void(TReadBytes&)>& whileRunning = nullptr) {
  TNetworkResult result;
  TByteStream stream;
  TReadBytes worker(timings);
  SetUpDownload(worker, stream, port, speed);
  gPhase = kStarted;
  TStatusWindowRunner previous = SetStatusWindowRunner(&PhaseRunner);
  tStatusLog = &result.statuses;
  std::thread other;
  if (whileRunning) other = std::thread([&] { whileRunning(worker); });
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
  } catch (const Exception& e) {
    result.error = e.Message();
  }
  if (other.joinable()) other.join();
  tStatusLog = nullptr;
  SetStatusWindowRunner(previous);
  result.stream.assign(stream.Bytes().begin(), stream.Bytes().end());
  result.verified = worker.Verified();
  result.lineLost = worker.LineLost();
  result.checkSumMismatch = worker.CheckSumMismatch();
  result.portClosed = !worker.PortOpen();
  return result;
}

bool Ser2netInstalled() {
  return std::system("command -v ser2net >/dev/null 2>&1") == 0;
}

// ---- Through ser2net ----

class Ser2netDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Ser2netInstalled()) GTEST_SKIP() << "ser2net is not installed (scripts/setup.sh installs it)";
  }
};

// Over RFC 2217 the download sets the line itself: ser2net's configuration says 9600, the register
// sends at 115200, and a 256 KiB journal arrives byte for byte.
TEST_F(Ser2netDownload, Rfc2217SetsTheSpeedAndALargeJournalArrivesWhole) {
  ecrsim::TPseudoTerminal pty;
  TSer2net server(pty.SlaveName(), "9600");
  ASSERT_TRUE(server.Running()) << server.Output();
  std::vector<uint8_t> archive = Pattern(256 * 1024);
  std::atomic<uint32_t> speedWhileSending{0};
  std::thread ecr([&] {
    if (!pty.WaitForReceiver(10s)) return;
    // The speed is set once the client's settings came: the register waits for it, as a user would.
    for (int i = 0; i < 200 && pty.ReceiverSpeed() != 115200; ++i) std::this_thread::sleep_for(10ms);
    speedWhileSending = pty.ReceiverSpeed();
    ecrsim::Send(pty.MasterFd(), ecrsim::MakeTransmission(archive, 4), Chunks(4096, 0ms));
  });
  TNetworkResult r = Download(server.Rfc2217Address(), 115200);
  ecr.join();
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.verified);
  EXPECT_EQ(r.stream, archive);
  EXPECT_EQ(speedWhileSending.load(), 115200u);
  EXPECT_TRUE(r.portClosed);
  // The status window said where it connected and waited.
  ASSERT_GE(r.statuses.size(), 3u);
  EXPECT_EQ(r.statuses[0], "Connect to " + server.Rfc2217Address());
  EXPECT_EQ(r.statuses[1], "Wait for electronic journal transmission from " + server.Rfc2217Address());
}

// A raw socket leaves the line as ser2net has it.
TEST_F(Ser2netDownload, ASocketKeepsTheServersSpeed) {
  ecrsim::TPseudoTerminal pty;
  TSer2net server(pty.SlaveName(), "57600");
  ASSERT_TRUE(server.Running()) << server.Output();
  std::vector<uint8_t> archive = Pattern(3000, 7);
  std::atomic<uint32_t> speed{0};
  std::thread ecr([&] {
    if (!pty.WaitForReceiver(10s)) return;
    speed = pty.ReceiverSpeed();
    ecrsim::Send(pty.MasterFd(), ecrsim::MakeTransmission(archive, 4), {});
  });
  TNetworkResult r = Download(server.SocketAddress(), 115200);
  ecr.join();
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.stream, archive);
  EXPECT_EQ(speed.load(), 57600u);
}

// The register's faults come through the server as through a cable.
struct TRegisterFault {
  const char* name;
  bool send;
  bool wrongCheckSum;
  const char* error;
};

void PrintTo(const TRegisterFault& c, std::ostream* os) {
  *os << c.name;
}

class Ser2netRegisterFault : public Ser2netDownload, public ::testing::WithParamInterface<TRegisterFault> {};

TEST_P(Ser2netRegisterFault, EndsAsOverACable) {
  const TRegisterFault& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  TSer2net server(pty.SlaveName());
  ASSERT_TRUE(server.Running()) << server.Output();
  std::vector<uint8_t> archive = Pattern(2000, 3);
  std::thread ecr([&] {
    if (c.send && pty.WaitForReceiver(10s))
      ecrsim::Send(pty.MasterFd(), ecrsim::MakeTransmission(archive, 4, c.wrongCheckSum), {});
  });
  TNetworkResult r = Download(server.Rfc2217Address(), 38400, {1000ms, 1000ms});
  ecr.join();
  EXPECT_EQ(r.error, CommError(c.error));
  EXPECT_EQ(r.checkSumMismatch, c.wrongCheckSum);
  EXPECT_FALSE(r.lineLost);
  if (c.wrongCheckSum) {
    EXPECT_EQ(r.stream.size(), archive.size() + 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, Ser2netRegisterFault,
                         ::testing::Values(TRegisterFault{"WrongCheckSum", true, true, "Invalid check sum !"},
                                           TRegisterFault{"SilentRegister", false, false,
                                                          "Not enough bytes !"}),
                         [](const auto& p) { return std::string(p.param.name); });

// ser2net stopped while the register sends: the download fails, naming the address, and keeps every
// byte that came.
TEST_F(Ser2netDownload, AServerStoppedMidTransferKeepsWhatCame) {
  ecrsim::TPseudoTerminal pty;
  TSer2net server(pty.SlaveName());
  ASSERT_TRUE(server.Running()) << server.Output();
  std::vector<uint8_t> transmission = ecrsim::MakeTransmission(Pattern(6000, 5), 4);
  std::atomic<bool> stop{false};
  std::thread ecr([&] {
    if (!pty.WaitForReceiver(10s)) return;
    ecrsim::Send(pty.MasterFd(), transmission, Chunks(200, 50ms), &stop);
  });
  TNetworkResult r = Download(server.SocketAddress(), 38400, {3000ms, 1000ms}, [&](TReadBytes& worker) {
    // Once some bytes have come.
    WaitForPhase(worker, kReceiving);
    std::this_thread::sleep_for(200ms);
    server.Stop();
  });
  stop = true;
  ecr.join();
  ASSERT_FALSE(r.stream.empty());
  EXPECT_EQ(r.error,
            CommError(Format("Connection to %s lost after %zu bytes: the server closed the connection!",
                             server.SocketAddress().c_str(), r.stream.size())));
  EXPECT_TRUE(r.lineLost);
  EXPECT_FALSE(r.verified);
  EXPECT_LT(r.stream.size(), transmission.size());
  EXPECT_TRUE(std::equal(r.stream.begin(), r.stream.end(), transmission.begin()));
  EXPECT_TRUE(r.portClosed);
}

// ---- Connections that cannot be made ----

TEST(NetworkConnect, ARefusedPortAndAnUnknownNameFailAtOnceNamingTheAddress) {
  uint16_t port = FreePort();
  std::string refused = "rfc2217://127.0.0.1:" + std::to_string(port);
  TNetworkResult r = Download(refused, 9600);
  EXPECT_EQ(r.error,
            CommError("Unable to connect to " + refused + ": the connection to 127.0.0.1 was refused!"));
  EXPECT_TRUE(r.portClosed);
  EXPECT_FALSE(r.lineLost);
  r = Download("socket://no-such-register.invalid:4001", 9600);
  EXPECT_EQ(r.error, CommError("Unable to connect to socket://no-such-register.invalid:4001: the name "
                               "\"no-such-register.invalid\" is not known!"));
}

// A server whose queue of connections is full takes no more: the connect waits, and gives up after
// the connect time-out.
TEST(NetworkConnect, NoAnswerEndsAfterTheConnectTimeOut) {
  TTestServer full(nullptr, 0);
  // Fill the listener's queue (it never accepts).
  std::vector<int> waiting;
  for (int i = 0; i < 4; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(full.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    waiting.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);
  TNetworkPort port(1500ms);
  EXPECT_FALSE(port.Open(full.Address("socket")));
  EXPECT_EQ(port.FailureText(), "no answer from 127.0.0.1 within 2 s");
  EXPECT_FALSE(port.IsOpen());
  // Cancel ends the wait long before that: the download ends without an error.
  TNetworkResult r = Download(full.Address("rfc2217"), 9600, {}, [](TReadBytes& worker) {
    WaitForPhase(worker, kConnecting);
    std::this_thread::sleep_for(100ms);
    worker.Stop();
  });
  EXPECT_TRUE(r.portClosed);
  EXPECT_FALSE(r.verified);
  for (int fd : waiting) ::close(fd);
}

// ---- What ser2net cannot be made to do ----

// A journal full of 0xFF bytes comes doubled on the wire and arrives as it was; nothing but
// negotiation went to the server.
TEST(NetworkServer, DoubledIacBytesArriveOnceAndOnlyNegotiationIsSent) {
  std::vector<uint8_t> archive(4096, 0xFF);
  archive[100] = 0x01;
  TTestServer server([&](TTestServer& s, int fd) {
    if (!s.ConfirmLine(fd, 19200)) return;
    TTestServer::Send(fd, TTestServer::Escaped(ecrsim::MakeTransmission(archive, 4)));
  });
  TNetworkResult r = Download(server.Address("rfc2217"), 19200);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.verified);
  EXPECT_EQ(r.stream, archive);
  // Taken apart as Telnet, what the client sent is negotiation alone: no data byte.
  TComPortSession asServer(19200);
  std::vector<uint8_t> data, replies;
  std::vector<uint8_t> sent = server.Received();
  asServer.Receive(sent, data, replies);
  EXPECT_FALSE(sent.empty());
  EXPECT_TRUE(data.empty());
}

// Negotiation the server starts between the journal's bytes is answered, and none of it reaches the
// journal.
TEST(NetworkServer, UnaskedNegotiationInTheStreamIsAnsweredNotKept) {
  std::vector<uint8_t> archive = Pattern(1000, 9);
  std::vector<uint8_t> line = TTestServer::Escaped(ecrsim::MakeTransmission(archive, 4));
  TTestServer server([&](TTestServer& s, int fd) {
    if (!s.ConfirmLine(fd, 9600)) return;
    TTestServer::Send(fd, std::vector<uint8_t>(line.begin(), line.begin() + 300));
    TTestServer::Send(fd, {kIac, kDo, 24, kIac, 241, kIac, kSb, kComPortOption, kServerOffset + 7, 0x30, kIac,
                           kSe, kIac, kWill, kEcho});
    TTestServer::Send(fd, std::vector<uint8_t>(line.begin() + 300, line.end()));
  });
  TNetworkResult r = Download(server.Address("rfc2217"), 9600);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.stream, archive);
  EXPECT_TRUE(server.HasReceived({kIac, kWont, 24}));
  EXPECT_TRUE(server.HasReceived({kIac, kDont, kEcho}));
}

TEST(NetworkServer, ASpeedTheServerRefusesFailsTheDownload) {
  TTestServer server([&](TTestServer& s, int fd) { s.ConfirmLine(fd, 9600); });
  TNetworkResult r = Download(server.Address("rfc2217"), 115200);
  EXPECT_EQ(r.error, CommError("Unable to configure port " + server.Address("rfc2217") +
                               ": the server set the speed to 9600 instead of 115200!"));
  EXPECT_TRUE(r.portClosed);
}

// A raw socket sends nothing at all; a reset connection is a lost line.
TEST(NetworkServer, ASocketSendsNothingAndAResetLosesTheLine) {
  std::vector<uint8_t> transmission = ecrsim::MakeTransmission(Pattern(2000, 4), 4);
  TTestServer server([&](TTestServer&, int fd) {
    TTestServer::Send(fd, std::vector<uint8_t>(transmission.begin(), transmission.begin() + 1000));
    std::this_thread::sleep_for(300ms);
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::shutdown(fd, SHUT_RD);
  });
  TNetworkResult r = Download(server.Address("socket"), 9600);
  EXPECT_EQ(r.stream, std::vector<uint8_t>(transmission.begin(), transmission.begin() + 1000));
  EXPECT_EQ(r.error, CommError("Connection to " + server.Address("socket") +
                               " lost after 1000 bytes: the connection was reset!"));
  EXPECT_TRUE(r.lineLost);
  EXPECT_TRUE(server.Received().empty());
}

}  // namespace
}  // namespace talonex::testing
