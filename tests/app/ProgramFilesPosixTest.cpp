// The user's folders on POSIX systems: made for the user alone, whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ProgramFilesFixture.h"
#include "UserFolders.h"

namespace talonex {
namespace {

using namespace talonex::testing;

TEST_F(ProgramFilesTest, UserFoldersAreMadeForTheUserAlone) {
  TUserFolders folders(dir_ / "a/b", dir_ / "c");
  SetProgramFileName(dir_ / "gone/talonex");
  ::umask(022);
  EXPECT_EQ(SettingsFileName(), dir_ / "a/b/talonex/talonex.INI");
  for (const char* made : {"a", "a/b", "a/b/talonex"}) {
    SCOPED_TRACE(made);
    EXPECT_EQ(std::filesystem::status(dir_ / made).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace talonex
