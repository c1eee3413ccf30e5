#include <gtest/gtest.h>

#include "FileVersionCheck.h"
#include "Platform.h"
#include "TempDir.h"
#include "uFileVersion.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// Its version is in an ELF section on Linux and in the version resource on Windows.
const std::string kFixture = TALONEX_BINARY_DIR "/tests/app/talonex_version_fixture" TALONEX_EXE_SUFFIX;

TEST(FileVersion, ReadsTheNumbersTheProgramCarries) {
  uint16_t major = 0, minor = 0, release = 0, build = 0;
  ASSERT_TRUE(GetFileVersion(kFixture, &major, &minor, &release, &build));
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(release, 33);
  EXPECT_EQ(build, 4);
  uint16_t only = 0;
  EXPECT_TRUE(GetFileVersion(kFixture, nullptr, nullptr, &only));
  EXPECT_EQ(only, 33);
  EXPECT_EQ(GetVersionString(kFixture), "v10.2.33.4");
  EXPECT_EQ(ApplicationTitle(kFixture), "Talonex v10.2.33");
}

TEST(FileVersion, FilesWithoutAVersionGiveZeros) {
  TTempDir dir;
  ExpectNoVersion(dir, {{"Empty", ""}, {"NoExecutable", "just some text, no executable"}});
  EXPECT_EQ(GetVersionString(dir / "missing"), "v0.0.0.0");
  // The test program itself carries no version.
  EXPECT_EQ(ApplicationTitle(ProgramFileName()), "Talonex v0.0.0");
}

TEST(FormatVersion, WritesFourNumbersWithoutLeadingZeros) {
  EXPECT_EQ(FormatVersion(1, 0, 5, 0), "v1.0.5.0");
  EXPECT_EQ(FormatVersion(65535, 0, 10, 7), "v65535.0.10.7");
}

}  // namespace
}  // namespace talonex
