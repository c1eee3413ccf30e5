// The window's journal insight: Export... with its three formats as filters, and View > Journal
// overview... with its dialog (copy, save as .txt, labels in Bulgarian).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>

#include "OverviewDialog.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

const char kTwoReceipts[] =
    "header  ArchiveNo=7 EcrId=123\n"
    "receipt ZReportNo=15 DecPoint=2 BonNo=34 DocNo=56\n"
    "sale    Code=12 Name=BREAD Price=1.20 Quantity=2\n"
    "payment NotLast=0 Date=14.12.2005 Time=10:15 TotalSum=2.40 EnteredSum=5.00\n"
    "receipt ZReportNo=15 DecPoint=2 BonNo=35 DocNo=58\n"
    "sale    Code=13 Name=MILK Price=2.79 Quantity=1\n";

const char kTwoReceiptsOverview[] =
    "Archive 7: ECR id 123, records 6\n"
    "Z report 15: receipts 2 (documents 56-58), sales 2, discounts/surcharges 0, payments 1; 2005-12-14 10:15 - "
    "2005-12-14 10:15; total 2.40\n"
    "  missing document numbers: 57\n"
    "  receipts without a last payment: document 58\n"
    "Note: the register gives document numbers to other documents too (reports, service receipts), so a missing "
    "document number is information, not an error.\n";

class OverviewExportTest : public MainWindowTest {
 protected:
  void Open(const char* description) {
    WriteFile(dir_ / "day.bin", Archive(description));
    Answer(dir_ / "day.bin");
    Form().Open1->trigger();
    ASSERT_TRUE(TakeErrors().empty());
  }
  // (The dialog class declares no meta-object of its own: it is found by its name.)
  TOverviewDialog* Dialog() {
    return dynamic_cast<TOverviewDialog*>(Form().findChild<QDialog*>(QStringLiteral("OverviewDialog")));
  }
};

// The dialog offers the formats as filters, receipt text first and preselected; the filter picked
// decides the format, and a name typed with a known extension picks its filter.
TEST_F(OverviewExportTest, ExportOffersTheFormatsAndTheFilterDecides) {
  Open(kTwoReceipts);
  struct {
    const char* Preselected;
    const char* Pick;  // the filter the user picks ("" keeps the preselected one)
    const char* Typed;
    const char* Written;
    std::string Begins;
  } cases[] = {
      {"Receipt Text Format (*.rcp)", "", "a", "a.rcp", "10;0;7;123;\r\n"},
      {"Receipt Text Format (*.rcp)", "Sales table (*.csv)", "b", "b.csv", "\xEF\xBB\xBF" "archive_no"},
      {"Sales table (*.csv)", "Records as JSON Lines (*.jsonl)", "c", "c.jsonl", "{\"kind\":\"header\",\"offset\":0,"},
      {"Records as JSON Lines (*.jsonl)", "", "d.jsonl", "d.jsonl", "{\"kind\":\"header\""},
      {"Records as JSON Lines (*.jsonl)", "Sales table (*.csv)", "e.rcp", "e.rcp", "10;0;7;123;\r\n"},
      {"Receipt Text Format (*.rcp)", "Sales table (*.csv)", "f.txt", "f.txt", "\xEF\xBB\xBF" "archive_no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    QStringList offered;
    QString preselected;
    Form().SetFileDialogExecutor([&](QFileDialog& dialog, const TFileDialogRequest& request) {
      PrepareFileDialog(dialog, request);
      offered = dialog.nameFilters();
      preselected = dialog.selectedNameFilter();
      if (*c.Pick) dialog.selectNameFilter(QString::fromUtf8(c.Pick));
      return std::optional<std::string>(dir_ / c.Typed);
    });
    Form().Exportresult1->trigger();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(offered, (QStringList{"Receipt Text Format (*.rcp)", "Sales table (*.csv)",
                                    "Records as JSON Lines (*.jsonl)"}));
    // The filter of the name offered: the one written last.
    EXPECT_EQ(preselected, c.Preselected);
    std::string written = ReadFile(dir_ / c.Written);
    EXPECT_EQ(written.substr(0, c.Begins.size()), c.Begins);
    EXPECT_EQ(Form().Logic().ExportFileName, dir_ / c.Written);
  }
}

TEST_F(OverviewExportTest, OverviewShowsTheReportCopiesItAndSavesItAsText) {
  Form().JournalOverview1->trigger();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No data!"});
  EXPECT_EQ(Dialog(), nullptr);

  Open(kTwoReceipts);
  EXPECT_EQ(Form().JournalOverview1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  Form().JournalOverview1->trigger();
  TOverviewDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->Report->isReadOnly());
  EXPECT_EQ(dialog->Report->toPlainText().toStdString(), kTwoReceiptsOverview);

  dialog->btnCopy->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kTwoReceiptsOverview);

  Answer(dir_ / "overview");
  dialog->btnSave->click();
  EXPECT_TRUE(TakeErrors().empty());
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.back().Filter, kOverviewSaveFilter);
  EXPECT_EQ(requests_.back().DefaultExt, "txt");
  EXPECT_EQ(ReadFile(dir_ / "overview.txt"), std::string("\xEF\xBB\xBF") + kTwoReceiptsOverview);

  // A save over the journal's own file is refused; the dialog stays.
  Answer(dir_ / "day.bin");
  dialog->btnSave->click();
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("It is the file the journal was loaded from"), std::string::npos) << errors[0];
  EXPECT_EQ(ReadFile(dir_ / "day.bin"), Archive(kTwoReceipts));

  dialog->btnClose->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(OverviewExportTest, OverviewLabelsAreBulgarianAndNumbersStay) {
  Open(kTwoReceipts);
  QTranslator bulgarian;
  ASSERT_TRUE(bulgarian.load(QStringLiteral(":/i18n/talonex_bg.qm")));
  QApplication::installTranslator(&bulgarian);
  Form().JournalOverview1->trigger();
  QApplication::removeTranslator(&bulgarian);
  TOverviewDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Преглед на лентата");
  EXPECT_EQ(dialog->Report->toPlainText().toStdString(),
            "Архив 7: ECR id 123, записи 6\n"
            "Z отчет 15: бележки 2 (документи 56-58), продажби 2, отстъпки/надбавки 0, плащания 1; "
            "2005-12-14 10:15 - 2005-12-14 10:15; общо 2.40\n"
            "  липсващи номера на документи: 57\n"
            "  бележки без последно плащане: документ 58\n"
            "Забележка: касовият апарат дава номера и на други документи (отчети, служебни бележки), затова "
            "липсващият номер на документ е сведение, а не грешка.\n");
  dialog->close();
}

}  // namespace
}  // namespace talonex::testing
