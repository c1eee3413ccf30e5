// The main window offscreen: created with a batch job it runs the job and is never shown; created
// without one it carries the title and holds the journal view that the workspace renders into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "Application.h"
#include "MainFixture.h"
#include "MainForm.h"
#include "QtTestApplication.h"

namespace talonex {
namespace {

using namespace talonex::testing;

class MainFormTest : public MainLogicTest {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<TApplication>("talonex_app_window_tests"); }
  // Qt's user settings of the window in the test's folder, not the user's own.
  void SetUp() override {
    MainLogicTest::SetUp();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_ / "config"));
  }
};

TEST_F(MainFormTest, WithABatchJobTheWindowIsNeverShown) {
  WriteFile(dir_ / "day.bin", Archive(kIllustration));
  params_.ParseCommandLine({"LOADFROM:" + (dir_ / "day.bin"), "SAVETO:" + (dir_ / "day.rcp")});
  {
    TfmMain form(params_, &ports_);
    EXPECT_TRUE(form.Terminated());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Logic().ExitCode(), 0);
  }
  EXPECT_EQ(ReadFile(dir_ / "day.rcp"), kIllustrationRcp);
  // Destroying the window wrote the settings back.
  EXPECT_EQ(Ini(), "[CONFIG]\r\nSpeed=38400\r\nComPortName=\r\n");
}

TEST_F(MainFormTest, WithoutArgumentsTheWindowShowsTheJournal) {
  WriteFile(dir_ / "day.bin", Archive(kIllustration));
  ports_.List = {"/dev/ttyS0"};
  TfmMain form(params_, &ports_);
  EXPECT_FALSE(form.Terminated());
  // The test program carries no version; "[*]" is where Qt shows the unsaved mark (not shown now).
  EXPECT_EQ(form.windowTitle().toStdString(), "Talonex v0.0.0[*]");
  EXPECT_FALSE(form.isWindowModified());
  form.Logic().Workspace().LoadJournal(dir_ / "day.bin");
  form.Logic().Workspace().ShowJournal();
  EXPECT_NE(form.RichEdit->PlainText().find("BREAD"), std::string::npos);
  EXPECT_EQ(form.Logic().Communication().Settings().PortName, "/dev/ttyS0");
}

}  // namespace
}  // namespace talonex
