// The real file dialogs as the window prepares them: the filters in Qt's form, the default extension
// of a name typed without one, and the question before an existing file is replaced.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Application.h"
#include "FileDialogs.h"
#include "MainForm.h"
#include "QtTestApplication.h"
#include "TempDir.h"

namespace talonex::testing {
namespace {

TEST(FileDialogFilterTest, PairsBecomeQtNameFiltersWithEveryFileForStarDotStar) {
  struct TCase {
    std::string filter;
    QStringList expected;
  } cases[] = {
      {kOpenFilter,
       {"Binary files (*.bin)", "Rich Text Format (*.rtf)", "Text files (*.txt)",
        "Receipt format files (*.rcp)", "All files (*)"}},
      {kExportFilter, {"Receipt Text Format (*.rcp)"}},
      {"Archives|*.bin;*.BIN", {"Archives (*.bin *.BIN)"}},
      {"", {}},
      {"Lonely description", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(FileDialogFilterTest, ANameWithoutExtensionGetsTheDefaultOne) {
  struct TCase {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/tmp/a", "bin", "/tmp/a.bin"},
      {"/tmp/a.rtf", "bin", "/tmp/a.rtf"},
      {"/tmp/x.d/a", "rcp", "/tmp/x.d/a.rcp"},
      {"/tmp/a", "", "/tmp/a"},
      {"", "bin", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(AddDefaultExt(c.name, c.ext), c.expected) << c.name;
}

class RealFileDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<TApplication>("talonex_app_window_tests"); }

  // Types `name` into the dialog once it is up and accepts it; `replace` answers the question about
  // an existing file.
  void TypeAndAccept(const QString& name, QMessageBox::StandardButton replace = QMessageBox::Yes) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [this, timer, name, replace] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* question = qobject_cast<QMessageBox*>(modal)) {
        asked_ = question->text().toStdString();
        question->button(replace)->click();
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog || typed_) return;
      typed_ = true;
      seenTitle_ = dialog->windowTitle().toStdString();
      seenFilters_ = dialog->nameFilters();
      seenFilter_ = dialog->selectedNameFilter();
      seenDir_ = dialog->directory().absolutePath().toStdString();
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      seenName_ = edit ? edit->text().toStdString() : "";
      if (edit) edit->setText(name);
      // As the Save or Open button does; outside this timer's call, which stays blocked while the
      // question about an existing file is up (a timer does not fire inside its own call).
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    });
    timer->start(10);
    timers_.emplace_back(timer);
  }

  QFileDialog dialog_;
  TTempDir dir_;
  std::vector<std::unique_ptr<QTimer>> timers_;
  bool typed_ = false;
  std::string asked_, seenTitle_, seenDir_, seenName_;
  QStringList seenFilters_;
  QString seenFilter_;
};

TEST_F(RealFileDialogTest, SaveDialogShowsTitleFilterFolderAndNameAndAddsTheDefaultExtension) {
  TFileDialogRequest request{
      true, "Save receipt archive to file", kSaveAsFilter, "bin", dir_.Path(), dir_ / "day1.bin", true};
  TypeAndAccept("copy");
  std::optional<std::string> chosen = RunFileDialog(dialog_, request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir_ / "copy.bin");
  EXPECT_EQ(seenTitle_, "Save receipt archive to file");
  EXPECT_EQ(seenFilters_.size(), 3);
  EXPECT_EQ(seenFilter_, "Binary files (*.bin)");
  EXPECT_EQ(seenDir_, dir_.Path());
  EXPECT_EQ(seenName_, "day1.bin");
  EXPECT_EQ(asked_, "");
}

TEST_F(RealFileDialogTest, SaveDialogAsksBeforeReplacingAnExistingFile) {
  WriteFile(dir_ / "old.rcp", "x");
  TFileDialogRequest request{true, "Export receipt archive to file", kExportFilter, "rcp", dir_.Path(), "",
                             true};
  TypeAndAccept("old", QMessageBox::Yes);
  std::optional<std::string> chosen = RunFileDialog(dialog_, request);
  EXPECT_NE(asked_.find("old.rcp"), std::string::npos) << asked_;
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir_ / "old.rcp");
  EXPECT_TRUE(dialog_.testOption(QFileDialog::DontUseNativeDialog));
}

TEST_F(RealFileDialogTest, OpenDialogTakesANameThatDoesNotExist) {
  dialog_.setOption(QFileDialog::DontUseNativeDialog);
  TFileDialogRequest request{false, "", kOpenFilter, "", dir_.Path(), "", false};
  TypeAndAccept(QString::fromStdString(dir_ / "missing.bin"));
  std::optional<std::string> chosen = RunFileDialog(dialog_, request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir_ / "missing.bin");
  EXPECT_EQ(seenFilter_, "Binary files (*.bin)");
  EXPECT_EQ(asked_, "");
}

}  // namespace
}  // namespace talonex::testing
