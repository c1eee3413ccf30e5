// The simulated register: what it sends, and the command-line tool driving a real download.
#include <gtest/gtest.h>

#include <cstdio>

#include "DownloadHarness.h"
#include "SaveFile.h"

namespace talonex::testing {
namespace {

TEST(EcrSim, TransmissionIsTheArchiveThenItsSumMostSignificantFirst) {
  struct {
    std::vector<uint8_t> archive;
    int size;
    bool wrong;
    std::vector<uint8_t> line;
  } cases[] = {
      {Bytes({1, 2, 3}), 4, false, Bytes({1, 2, 3, 0, 0, 0, 6})},
      {{}, 4, false, Bytes({0, 0, 0, 0})},
      {{}, 2, false, Bytes({0, 0})},
      {std::vector<uint8_t>(258, 0xFF), 2, false, {}},
      {std::vector<uint8_t>(258, 0xFF), 4, false, {}},
      {Bytes({1, 2, 3}), 2, true, Bytes({1, 2, 3, 0, 7})},
  };
  cases[3].line = cases[3].archive;
  cases[3].line.insert(cases[3].line.end(), {0x00, 0xFE});
  cases[4].line = cases[4].archive;
  cases[4].line.insert(cases[4].line.end(), {0x00, 0x01, 0x00, 0xFE});
  for (const auto& c : cases) {
    EXPECT_EQ(ecrsim::MakeTransmission(c.archive, c.size, c.wrong), c.line);
  }
  EXPECT_THROW(ecrsim::MakeTransmission(Bytes({1}), 3), Exception);
}

// The way the README shows it: the tool makes a pseudo-terminal, prints its name, and sends
// once the download has opened it.
TEST(EcrSim, TheToolFeedsADownload) {
  std::vector<uint8_t> archive = Pattern(3000, 7);
  std::string file = std::string(TALONEX_BINARY_DIR) + "/ecr-sim-test.bin";
  WriteFileAtomic(file, archive);
  std::string command =
      std::string(TALONEX_BINARY_DIR) + "/ecr-sim --checksum 2 --chunk 700 --chunk-pause 100 " + file;
  std::FILE* tool = ::popen(command.c_str(), "r");
  ASSERT_NE(tool, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, tool), nullptr);
  std::string port(line);
  if (!port.empty() && port.back() == '\n') port.pop_back();
  EXPECT_EQ(port.rfind("/dev/pts/", 0), 0u) << port;

  TByteStream stream;
  TReadBytes worker(TReadBytesTimings{5000ms, 500ms});  // longer than the tool's pauses
  worker.SetStream(stream);
  worker.SetPortName(port);
  worker.SetSpeed(115200);
  worker.SetCheckSumSize(2);
  worker.Start();
  worker.WaitFor();
  int status = ::pclose(tool);
  EXPECT_EQ(worker.CapturedError(), nullptr) << worker.CapturedError()->Message();
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().end()), archive);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace talonex::testing
