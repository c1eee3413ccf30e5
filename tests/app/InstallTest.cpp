// The installation as a user or a packager makes it: "cmake --install" of this build into a temporary
// prefix, then the installed files, the launcher entry, the metadata and the installed programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "CommandLine.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "uFileVersion.h"

namespace talonex {
namespace {

using namespace talonex::testing;

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TTempDir>();
    install_ =
        RunChild({TALONEX_CMAKE_COMMAND, "--install", TALONEX_BINARY_DIR, "--prefix", prefix_->Path()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static std::string Installed(const std::string& name) { return prefix_->Path() + "/" + name; }
  // The version of this build, as --version shows it.
  static std::string BuildVersion() {
    uint16_t major = 0, minor = 0, release = 0;
    EXPECT_TRUE(GetFileVersion(TALONEX_BINARY_DIR "/talonex", &major, &minor, &release));
    return VersionText(major, minor, release);
  }
  // The value of a key of the launcher entry ("" when it has none).
  static std::string DesktopValue(const std::string& key) {
    std::istringstream entry(ReadFile(Installed("share/applications/talonex.desktop")));
    for (std::string line; std::getline(entry, line);) {
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
  }

  static std::unique_ptr<TTempDir> prefix_;
  static TRun install_;
};

std::unique_ptr<TTempDir> InstallTest::prefix_;
TRun InstallTest::install_;

TEST_F(InstallTest, PutsEveryFileInItsPlace) {
  struct Case {
    const char* file;
    bool executable;
  } cases[] = {
      {"bin/talonex", true},
      {"bin/ecr-sim", true},
      {"share/applications/talonex.desktop", false},
      {"share/metainfo/org.talonex.talonex.metainfo.xml", false},
      {"share/mime/packages/talonex.xml", false},
      {"share/man/man1/talonex.1", false},
      {"share/man/man1/ecr-sim.1", false},
      {"share/icons/hicolor/scalable/apps/talonex.svg", false},
      {"share/icons/hicolor/16x16/apps/talonex.png", false},
      {"share/icons/hicolor/32x32/apps/talonex.png", false},
      {"share/icons/hicolor/48x48/apps/talonex.png", false},
      {"share/icons/hicolor/64x64/apps/talonex.png", false},
      {"share/icons/hicolor/128x128/apps/talonex.png", false},
      {"share/icons/hicolor/256x256/apps/talonex.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(std::filesystem::is_regular_file(Installed(c.file)));
    EXPECT_EQ(::access(Installed(c.file).c_str(), X_OK) == 0, c.executable);
  }
}

TEST_F(InstallTest, InstalledProgramsRun) {
  TRun version = RunChild({Installed("bin/talonex"), "--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, BuildVersion() + "\n");
  EXPECT_EQ(version.err, "");
  // The window's title comes from the version the installed file carries.
  EXPECT_EQ(ApplicationTitle(Installed("bin/talonex")), "Talonex v" + BuildVersion().substr(8));
  TRun sim = RunChild({Installed("bin/ecr-sim"), "--help"});
  EXPECT_EQ(sim.status, 0) << sim.err;
  EXPECT_NE(sim.out.find("Usage: ecr-sim"), std::string::npos) << sim.out;
}

// The desktop menu starts what Exec names: a prefix that is on nobody's PATH gets the full path.
TEST_F(InstallTest, LauncherEntryStartsTheInstalledProgram) {
  // The file the file manager opens it with is its one argument, of the journal's file type.
  EXPECT_EQ(DesktopValue("Exec"), Installed("bin/talonex") + " %f");
  EXPECT_EQ(DesktopValue("MimeType"), "application/x-talonex-journal;");
  std::string mime = ReadFile(Installed("share/mime/packages/talonex.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"application/x-talonex-journal\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.bin\""), std::string::npos);
  EXPECT_NE(mime.find("<match type=\"byte\" value=\"0x10\" offset=\"0\">"), std::string::npos);
  EXPECT_NE(mime.find("<match type=\"big32\" value=\"0\" offset=\"4\"/>"), std::string::npos);
  EXPECT_EQ(DesktopValue("Icon"), "talonex");
  EXPECT_EQ(DesktopValue("Name[bg]"), "Talonex");
  EXPECT_NE(DesktopValue("Comment[bg]"), "");
  EXPECT_NE(DesktopValue("GenericName[bg]"), "");
  std::string metainfo = ReadFile(Installed("share/metainfo/org.talonex.talonex.metainfo.xml"));
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">talonex.desktop</launchable>"), std::string::npos);
  // The metadata tell the version of this build (an older one in it is a release note forgotten).
  EXPECT_NE(metainfo.find("<release version=\"" + BuildVersion().substr(8) + "\""), std::string::npos);
  for (const char* page : {"talonex.1", "ecr-sim.1"})
    EXPECT_NE(ReadFile(Installed(std::string("share/man/man1/") + page)).find("\"" + BuildVersion() + "\""),
              std::string::npos)
        << page;
}

TEST_F(InstallTest, MetadataPassesAppStreamValidation) {
  if (!HaveTool("appstreamcli")) GTEST_SKIP() << "appstreamcli (Debian package appstream) is not installed";
  TRun run = RunChild({"appstreamcli", "validate-tree", "--no-net", "--pedantic", prefix_->Path()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// The journal's file type is one the desktop's database takes: *.bin files are offered to the program.
TEST_F(InstallTest, JournalFileTypeEntersTheMimeDatabase) {
  if (!HaveTool("update-mime-database"))
    GTEST_SKIP() << "update-mime-database (Debian package shared-mime-info) is not installed";
  TRun run = RunChild({"update-mime-database", Installed("share/mime")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(Installed("share/mime/globs2")).find("application/x-talonex-journal:*.bin"),
            std::string::npos);
  EXPECT_NE(ReadFile(Installed("share/mime/magic")).find("application/x-talonex-journal"), std::string::npos);
}

TEST_F(InstallTest, LauncherEntryPassesDesktopFileValidation) {
  if (!HaveTool("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate (Debian package desktop-file-utils) is not installed";
  TRun run = RunChild({"desktop-file-validate", Installed("share/applications/talonex.desktop")});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out + run.err, "");
}

TEST_F(InstallTest, ManualPageFormatsWithoutWarnings) {
  if (!HaveTool("groff")) GTEST_SKIP() << "groff (Debian package groff-base) is not installed";
  for (const char* page : {"talonex.1", "ecr-sim.1"}) {
    SCOPED_TRACE(page);
    TRun run = RunChild({"groff", "-man", "-ww", "-z", Installed(std::string("share/man/man1/") + page)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace talonex
