// The version reader on ELF executables: a damaged file gives no version and no crash.
#include <gtest/gtest.h>

#include "FileVersionCheck.h"
#include "TempDir.h"
#include "uFileVersion.h"

namespace talonex {
namespace {

using namespace talonex::testing;

const std::string kFixture = TALONEX_BINARY_DIR "/tests/app/talonex_version_fixture";

TEST(FileVersion, DamagedElfFilesGiveZeros) {
  TTempDir dir;
  std::string fixture = ReadFile(kFixture);
  ASSERT_GT(fixture.size(), 4096u);
  std::string corruptShoff = fixture;
  corruptShoff[0x28 + 7] = '\x7f';  // section headers far beyond the end of the file
  std::string wrongMagic = fixture;
  size_t at = wrongMagic.find("TLXFVER1");
  ASSERT_NE(at, std::string::npos);
  wrongMagic[at] = 'X';
  ExpectNoVersion(dir, {{"ElfHeaderOnly", fixture.substr(0, 64)},
                        {"Truncated", fixture.substr(0, fixture.size() / 2)},
                        {"CorruptSectionTable", corruptShoff},
                        {"WrongMagic", wrongMagic}});
}

}  // namespace
}  // namespace talonex
