// Batch jobs and the window reading through network ports: the simulated register behind ser2net on
// 127.0.0.1 exports as over a cable, the address is kept in the settings file, and a connection lost
// mid-transfer keeps its whole records in the window.
#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "DownloadHarness.h"
#include "NetworkServers.h"
#include "WindowFaceFixture.h"

namespace talonex::testing {
namespace {

const std::string kExamples = TALONEX_SOURCE_DIR "/examples";

bool Ser2netInstalled() {
  return std::system("command -v ser2net >/dev/null 2>&1") == 0;
}

std::vector<uint8_t> ToBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

class NetworkJob : public BatchTest {
 protected:
  void SetUp() override {
    if (!Ser2netInstalled()) GTEST_SKIP() << "ser2net is not installed (scripts/setup.sh installs it)";
    BatchTest::SetUp();
  }
};

// The sample over RFC 2217 at 115200 and a 256 KiB journal over a raw socket: each export is the one
// of the same journal read from its file, and the address is kept for the next run and the window.
TEST_F(NetworkJob, ExportsAsOverACableAndKeepsTheAddress) {
  std::string large = LargeArchiveHeader();
  while (large.size() < 256 * 1024) large += LargeArchiveReceipt();
  WriteFile(dir_ / "large.bin", large);
  struct TJob {
    std::string archive;
    bool rfc2217;
    std::string expected;
  };
  // The large journal's export as from its file.
  Create({"LOADFROM:" + (dir_ / "large.bin"), "SAVETO:" + (dir_ / "large-file.rcp")});
  ASSERT_EQ(logic_->ExitCode(), 0);
  Destroy();
  for (const TJob& job :
       {TJob{ReadFile(kExamples + "/sample.bin"), true, ReadFile(kExamples + "/sample.rcp")},
        TJob{large, false, ReadFile(dir_ / "large-file.rcp")}}) {
    ecrsim::TPseudoTerminal pty;
    TSer2net server(pty.SlaveName(), "115200");
    ASSERT_TRUE(server.Running()) << server.Output();
    std::string address = job.rfc2217 ? server.Rfc2217Address() : server.SocketAddress();
    TRegister ecr(pty, ecrsim::MakeTransmission(ToBytes(job.archive), 4), Chunks(4096, 0ms));
    Create({"SAVETO:" + (dir_ / "out.rcp"), "COMPORTNAME:" + address, "SPEED:115200"});
    EXPECT_EQ(logic_->ExitCode(), 0) << Entries();
    EXPECT_EQ(ReadFile(dir_ / "out.rcp"), job.expected) << address;
    Destroy();
    EXPECT_NE(Ini().find("ComPortName=" + address + "\r\n"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("NetworkPorts=" + address), std::string::npos) << Ini();
    EXPECT_EQ(Entries(), "");
  }
}

// A failed connection fails the job with the address in the log.
TEST_F(NetworkJob, AFailureIsLoggedWithTheAddress) {
  std::string address = "rfc2217://127.0.0.1:" + std::to_string(FreePort());
  Create({"SAVETO:" + (dir_ / "out.rcp"), "COMPORTNAME:" + address});
  EXPECT_EQ(logic_->ExitCode(), 1);
  EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
  EXPECT_NE(Entries().find("Unable to connect to " + address + ": the connection to 127.0.0.1 was refused!"),
            std::string::npos)
      << Entries();
}

// A connection that the server ends in the middle: the window keeps the whole records that came, says
// so above the view, and the error tells what to do.
class NetworkWindow : public WindowLogicTest {};

TEST_F(NetworkWindow, AConnectionLostMidTransferShowsTheWholeRecordsThatCame) {
  std::string archive = Archive(kIllustration);
  std::vector<uint8_t> transmission = ecrsim::MakeTransmission(ToBytes(archive), 4);
  const size_t cut = 32 * 3 + 10;
  TTestServer server([&](TTestServer&, int fd) {
    TTestServer::Send(fd, std::vector<uint8_t>(transmission.begin(), transmission.begin() + cut));
    std::this_thread::sleep_for(200ms);
    ::shutdown(fd, SHUT_WR);
  });
  Window();
  logic_->UseNetworkPort(server.Address("socket"));
  Window().Read();
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_EQ(face_.Errors[0].Message,
            Format("Connection to %s lost after %zu bytes: the server closed the connection!",
                   server.Address("socket").c_str(), cut));
  EXPECT_EQ(face_.Errors[0].Hint.Source.rfind("The connection broke off during the transmission", 0), 0u);
  EXPECT_EQ(Window().State(), TJournalState::Unverified);
  EXPECT_TRUE(face_.Unsaved);
  EXPECT_EQ(face_.Notice.English(),
            Format("The line was lost after %zu bytes: the journal is incomplete and its "
                   "check sum was not verified. Shown are its whole records.",
                   cut));
  EXPECT_EQ(logic_->WholeRecordsSize(), 32u * 3);
  // Export asks first, and says why the records are unverified.
  face_.Answers.push_back(TAnswer::Cancel);
  Window().Export();
  ASSERT_EQ(face_.Questions.size(), 1u);
  EXPECT_EQ(face_.Questions[0].Text.English(), "Export the 3 whole records of this unverified download?");
  EXPECT_EQ(face_.Questions[0].Detail.English(),
            "The journal is incomplete: the line was lost during its download, and its check sum was not "
            "verified.");
  // The log has the failure with the address.
  EXPECT_NE(Log().find("EXCEPTION in Read electronic journal from " + server.Address("socket")),
            std::string::npos)
      << Log();
}

}  // namespace
}  // namespace talonex::testing
