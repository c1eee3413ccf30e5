// The save routine on POSIX systems: a write that the system refuses half-way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "Exception.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TempDirFixture.h"

namespace talonex {
namespace {

TEST_F(AtomicFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  WriteFileAtomic(Path("f.txt"), std::string_view("old"));
  // A file-size limit makes the write itself fail (EFBIG), as a full disk would.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string big(100000, 'x');
  bool raised = false;
  try {
    WriteFileAtomic(Path("f.txt"), std::string_view(big));
  } catch (const EFCreateError& e) {
    raised = true;
    EXPECT_NE(e.Message().find("f.txt"), std::string::npos);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(raised);
  std::vector<uint8_t> back = ReadWholeFile(Path("f.txt"));
  EXPECT_EQ(std::string(back.begin(), back.end()), "old");
  EXPECT_EQ(FilesInDir(), 1u);
}

}  // namespace
}  // namespace talonex
