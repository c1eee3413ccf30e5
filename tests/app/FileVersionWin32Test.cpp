// The version reader on Windows: the program itself carries its version resource, also when its
// folder's name is beyond the ANSI code page.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "uFileVersion.h"

namespace talonex {
namespace {

using testing::PathFromUtf8;
using testing::TTempDir;

TEST(FileVersion, ReadsTheResourceUnderACyrillicName) {
  TTempDir dir;
  std::string copy = dir / "Касса версия.exe";
  std::filesystem::copy_file(PathFromUtf8(TALONEX_BINARY_DIR "/tests/app/talonex_version_fixture.exe"),
                             PathFromUtf8(copy));
  EXPECT_EQ(GetVersionString(copy), "v10.2.33.4");
}

}  // namespace
}  // namespace talonex
