// The real file dialogs as the window prepares them: the filters in Qt's form, the default extension
// of a name typed without one, the file type following the filter picked or the extension typed, and
// the question before an existing file is replaced.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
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
       {"All supported files (*.bin *.rtf *.txt *.rcp)", "Binary files (*.bin)", "Rich Text Format (*.rtf)", "Text files (*.txt)",
        "Receipt format files (*.rcp)", "All files (*)"}},
      {kExportFilter,
       {"Receipt Text Format (*.rcp)", "Sales table (*.csv)", "Records as JSON Lines (*.jsonl)"}},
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

TEST(FileDialogFilterTest, TheFilterOfAnExtensionIsFoundWithoutRegardToCase) {
  struct TCase {
    const char* filter;
    const char* ext;
    int expected;
  } cases[] = {
      {kSaveAsFilter, "bin", 0}, {kSaveAsFilter, "RTF", 1},
      {kSaveAsFilter, "txt", 2}, {kSaveAsFilter, "rcp", -1},
      {kSaveAsFilter, "", -1},   {kOpenFilter, "rcp", 4},
      {kOpenFilter, "*", -1},    {"Archives|*.bin;*.BIN", "bin", -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FilterIndexOfExt(c.filter, c.ext), c.expected) << c.filter << " " << c.ext;
}

class RealFileDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<TApplication>("talonex_app_window_tests"); }

  // Types `name` into the dialog once it is up and accepts it; `replace` answers the question about
  // an existing file.
  // With `pick`, the user first picks that filter from the dialog's list of file types.
  void TypeAndAccept(const QString& name, QMessageBox::StandardButton replace = QMessageBox::Yes,
                     const QString& pick = {}) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [this, timer, name, replace, pick] {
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
      if (!pick.isEmpty()) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        int index = types ? types->findText(pick) : -1;
        EXPECT_GE(index, 0) << pick.toStdString();
        if (index >= 0) {
          types->setCurrentIndex(index);
          emit types->activated(index);
          emit types->textActivated(pick);
        }
      }
      if (edit) {
        // As typing does, without the completer's list dropping down meanwhile.
        edit->setText(name);
        emit edit->textEdited(name);
      }
      typedFilter_ = dialog->selectedNameFilter();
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
  QString seenFilter_, typedFilter_;
};

TEST_F(RealFileDialogTest, TheFileTypeFollowsTheFilterPickedAndTheExtensionTyped) {
  struct TCase {
    const char* defaultExt;
    const char* pick;
    const char* typed;
    const char* preselected;
    const char* shown;
    const char* chosen;
  } cases[] = {
      // The filter picked gives a name typed without extension its extension.
      {"bin", "Rich Text Format (*.rtf)", "view", "Binary files (*.bin)", "Rich Text Format (*.rtf)",
       "view.rtf"},
      {"bin", "Text files (*.txt)", "view", "Binary files (*.bin)", "Text files (*.txt)", "view.txt"},
      // A name typed with the extension of another filter picks that filter.
      {"bin", "", "view.txt", "Binary files (*.bin)", "Text files (*.txt)", "view.txt"},
      {"bin", "Rich Text Format (*.rtf)", "view.bin", "Binary files (*.bin)", "Binary files (*.bin)",
       "view.bin"},
      // An extension of no filter leaves the filter alone.
      {"bin", "", "view.doc", "Binary files (*.bin)", "Binary files (*.bin)", "view.doc"},
      // The name saved last was an .rtf: its filter is the one shown first.
      {"rtf", "", "view", "Rich Text Format (*.rtf)", "Rich Text Format (*.rtf)", "view.rtf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" ") + c.pick);
    typed_ = false;
    TFileDialogRequest request{
        true, "Save receipt archive to file", kSaveAsFilter, c.defaultExt, dir_.Path(), "", true};
    request.SelectedFilter = InitialFilter(request);
    TypeAndAccept(QString::fromLatin1(c.typed), QMessageBox::Yes, QString::fromLatin1(c.pick));
    std::optional<std::string> chosen = RunFileDialog(dialog_, request);
    timers_.clear();
    EXPECT_EQ(seenFilter_.toStdString(), c.preselected);
    EXPECT_EQ(typedFilter_.toStdString(), c.shown);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir_ / c.chosen);
  }
}

// Export: the filter shown first is the one of the name offered (the last export's), the filter picked
// decides the format, and a name typed with a format's extension picks that format's filter.
TEST_F(RealFileDialogTest, ExportsFilterFollowsTheNameOfferedAndTheExtensionTypedAndDecidesTheFormat) {
  struct TCase {
    const char* offered;
    const char* pick;
    const char* typed;
    const char* preselected;
    const char* shown;
    const char* chosen;
    TExportFormat format;
  } cases[] = {
      {"", "", "day", "Receipt Text Format (*.rcp)", "Receipt Text Format (*.rcp)", "day.rcp",
       TExportFormat::Rcp},
      {"", "Sales table (*.csv)", "day", "Receipt Text Format (*.rcp)", "Sales table (*.csv)", "day.csv",
       TExportFormat::Csv},
      {"", "", "day.jsonl", "Receipt Text Format (*.rcp)", "Records as JSON Lines (*.jsonl)", "day.jsonl",
       TExportFormat::Jsonl},
      {"", "Records as JSON Lines (*.jsonl)", "day.csv", "Receipt Text Format (*.rcp)", "Sales table (*.csv)",
       "day.csv", TExportFormat::Csv},
      {"s6.jsonl", "", "s6.jsonl", "Records as JSON Lines (*.jsonl)", "Records as JSON Lines (*.jsonl)",
       "s6.jsonl", TExportFormat::Jsonl},
      {"s6.jsonl", "", "day", "Records as JSON Lines (*.jsonl)", "Records as JSON Lines (*.jsonl)",
       "day.jsonl", TExportFormat::Jsonl},
      {"s6.csv", "Receipt Text Format (*.rcp)", "day", "Sales table (*.csv)", "Receipt Text Format (*.rcp)",
       "day.rcp", TExportFormat::Rcp},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.offered + std::string(" ") + c.typed + " " + c.pick);
    typed_ = false;
    std::string offered = *c.offered ? dir_ / c.offered : "";
    const TExportFilter* named = ExportFilterOfName(offered);
    TFileDialogRequest request{true,          "Export receipt archive to file",
                               kExportFilter, named ? named->Ext : "rcp",
                               dir_.Path(),   offered,
                               true};
    request.SelectedFilter = InitialFilter(request);
    TypeAndAccept(QString::fromLatin1(c.typed), QMessageBox::Yes, QString::fromLatin1(c.pick));
    std::optional<std::string> chosen = RunFileDialog(dialog_, request);
    timers_.clear();
    EXPECT_EQ(seenFilter_.toStdString(), c.preselected);
    EXPECT_EQ(seenName_, c.offered);
    EXPECT_EQ(typedFilter_.toStdString(), c.shown);
    ASSERT_TRUE(chosen.has_value());
    TExportChoice choice =
        ExportChoice(static_cast<int>(QtNameFilters(kExportFilter).indexOf(dialog_.selectedNameFilter())), *chosen);
    EXPECT_EQ(choice.FileName, dir_ / c.chosen);
    EXPECT_EQ(choice.Format, c.format);
  }
}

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
  EXPECT_EQ(seenFilter_, "All supported files (*.bin *.rtf *.txt *.rcp)");
  EXPECT_EQ(asked_, "");
}

// Open's dialog lets several files be picked at once (here typed as the dialog writes a selection).
TEST_F(RealFileDialogTest, OpenDialogTakesSeveralFiles) {
  dialog_.setOption(QFileDialog::DontUseNativeDialog);
  WriteFile(dir_ / "day1.bin", "x");
  WriteFile(dir_ / "day2.bin", "x");
  TFileDialogRequest request{false, "", kOpenFilter, "", dir_.Path(), "", false};
  request.Multiple = true;
  TypeAndAccept(QStringLiteral("\"day2.bin\" \"day1.bin\""));
  std::optional<std::vector<std::string>> chosen = RunFilesDialog(dialog_, request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<std::string>{dir_ / "day2.bin", dir_ / "day1.bin"}));
  EXPECT_EQ(dialog_.fileMode(), QFileDialog::ExistingFiles);
}

}  // namespace
}  // namespace talonex::testing
