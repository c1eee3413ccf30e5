// The main window offscreen with an archive of 16 MiB (half a million records): it renders under a
// busy cursor and stays usable afterwards (scrolling, saving, exporting).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>

#include "MainFixture.h"
#include "MainForm.h"
#include "QtTestApplication.h"

namespace talonex {
namespace {

using namespace talonex::testing;

class LargeJournalWindow : public MainLogicTest {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("talonex_app_large_window_tests"); }
  // Qt's user settings of the window in the test's folder, not the user's own.
  void SetUp() override {
    MainLogicTest::SetUp();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_ / "config"));
  }
};

// Whether a busy cursor is up right now.
bool Busy() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST_F(LargeJournalWindow, HalfAMillionRecordsRenderUnderABusyCursorAndStayUsable) {
  // One receipt of 32 records (1 KiB) repeated after the archive header: 16 MiB, 524,288 receipts' records.
  std::string header = LargeArchiveHeader();
  std::string block = LargeArchiveReceipt();
  ASSERT_EQ(block.size(), 1024u);
  const size_t kBlocks = 16 * 1024 - 1;
  std::string archive = header;
  archive.reserve(header.size() + kBlocks * block.size());
  for (size_t i = 0; i < kBlocks; ++i) archive += block;
  const size_t kRecords = archive.size() / 32;
  WriteFile(dir_ / "big.bin", archive);

  TfmMain form(params_, &ports_);
  form.show();
  std::vector<std::string> answers;
  form.SetFileDialogExecutor([&](QFileDialog&, const TFileDialogRequest&) -> std::optional<std::string> {
    if (answers.empty()) return std::nullopt;
    std::string name = answers.front();
    answers.erase(answers.begin());
    return name;
  });
  // What the cursor was whenever the view told that its text or its scroll range changed.
  int changes = 0, busyChanges = 0;
  auto watch = [&] {
    ++changes;
    if (Busy()) ++busyChanges;
  };
  QScrollBar* bar = form.RichEdit->verticalScrollBar();
  QObject::connect(bar, &QScrollBar::rangeChanged, watch);
  QObject::connect(form.RichEdit, &TQtRichView::textChanged, watch);

  // A render that takes long shows its progress (how often depends on the machine's speed), always
  // under the busy cursor, and the bar is gone afterwards.
  int progress = 0, busyProgress = 0;
  QObject::connect(form.pbRender, &QProgressBar::valueChanged, [&] {
    ++progress;
    if (Busy() && form.pbRender->isVisible()) ++busyProgress;
  });

  answers = {dir_ / "big.bin"};
  form.Open1Click();
  EXPECT_GT(changes, 0);
  EXPECT_EQ(busyChanges, changes);
  EXPECT_EQ(busyProgress, progress);
  EXPECT_FALSE(form.pbRender->isVisible());
  EXPECT_FALSE(Busy());
  // One line per record and an empty line after each receipt.
  EXPECT_GE(form.RichEdit->LineCount(), kRecords);

  // Scrolling to the end and back.
  QApplication::processEvents();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->setValue(0);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 0);

  // Saving in every format and exporting.
  for (const char* name : {"copy.bin", "copy.txt", "copy.rtf"}) {
    answers = {dir_ / name};
    form.SaveAs1Click();
    EXPECT_TRUE(FileExists(dir_ / name)) << name;
  }
  EXPECT_EQ(ReadFile(dir_ / "copy.bin"), archive);
  std::string text = ReadFile(dir_ / "copy.txt");
  EXPECT_GE(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), kRecords);
  EXPECT_EQ(ReadFile(dir_ / "copy.rtf").substr(0, 5), "{\\rtf");
  answers = {dir_ / "big.rcp"};
  form.Exportresult1Click();
  std::string rcp = ReadFile(dir_ / "big.rcp");
  EXPECT_EQ(static_cast<size_t>(std::count(rcp.begin(), rcp.end(), '\n')), kRecords);
  EXPECT_FALSE(Busy());
}

}  // namespace
}  // namespace talonex
