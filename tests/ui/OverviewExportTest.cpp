// The window's journal insight: Export... with its three formats as filters, and View > Journal
// overview... with its table (copy and save as the text form, labels in Bulgarian, the size of its
// content within the screen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QTreeWidget>

#include "OverviewDialog.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

// Six records that give each remark of the overview something to say: document numbers 56 and 58
// leave 57 out, and the second receipt stops after its sale, without a payment.
const char kTwoReceipts[] =
    "header  ArchiveNo=7 EcrId=123\n"
    "receipt ZReportNo=15 DecPoint=2 BonNo=34 DocNo=56\n"
    "sale    Code=12 Name=BREAD Price=1.20 Quantity=2\n"
    "payment NotLast=0 Date=14.12.2005 Time=10:15 TotalSum=2.40 EnteredSum=5.00\n"
    "receipt ZReportNo=15 DecPoint=2 BonNo=35 DocNo=58\n"
    "sale    Code=13 Name=MILK Price=2.79 Quantity=1\n";

// Traced from the records above: the total is the payment's 2.40 (2 x 1.20), and the 2.79 of MILK
// stays out of it because its receipt has no payment. Only that one payment carries a date, so
// both ends of the time range are the same.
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
  // The answer for the file dialog has to be set before the action is triggered. A failed ASSERT
  // here leaves only this helper, so the calling test would go on without a journal.
  void Open(const char* description) {
    WriteFile(dir_ / "day.bin", Archive(description));
    Answer(dir_ / "day.bin");
    Form().Open1->trigger();
    ASSERT_TRUE(TakeErrors().empty());
  }
  // (The dialog class declares no meta-object of its own: it is found by its name.)
  TOverviewDialog* Dialog() {
    // Gives null when there is no such dialog, which the tests use to check that it is not yet
    // made or already gone.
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
    EXPECT_EQ(Form().Logic().Workspace().ExportFileName(), dir_ / c.Written);
  }
}

// The rows of the table, each as its cells joined by "|", indented by its depth.
std::vector<std::string> Rows(QTreeWidget& table) {
  std::vector<std::string> rows;
  for (QTreeWidgetItemIterator it(&table); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
    std::string row(2 * static_cast<size_t>(depth), ' ');
    for (int c = 0; c < ((*it)->isFirstColumnSpanned() ? 1 : table.columnCount()); ++c)
      row += (c ? "|" : "") + (*it)->text(c).toStdString();
    rows.push_back(row);
  }
  return rows;
}

TEST_F(OverviewExportTest, OverviewShowsATableCopiesAndSavesTheTextForm) {
  EXPECT_FALSE(Form().JournalOverview1->isEnabled());
  EXPECT_EQ(Form().JournalOverview1->toolTip().toStdString(),
            "There is no journal: read it from the register or open its .bin file.");

  Open(kTwoReceipts);
  EXPECT_EQ(Form().JournalOverview1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  ASSERT_TRUE(Form().JournalOverview1->isEnabled());
  Form().JournalOverview1->trigger();
  TOverviewDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  QStringList headings;
  for (int c = 0; c < dialog->Table->columnCount(); ++c) headings << dialog->Table->headerItem()->text(c);
  EXPECT_EQ(headings, (QStringList{"Z report", "Receipts", "Documents", "Sales", "Discounts/surcharges", "Payments",
                                   "First payment", "Last payment", "Total"}));
  EXPECT_EQ(Rows(*dialog->Table),
            (std::vector<std::string>{
                "Archive 7: ECR id 123, records 6",
                "  15|2|56-58|2|0|1|2005-12-14 10:15|2005-12-14 10:15|2.40",
                "    missing document numbers: 57",
                "    receipts without a last payment: document 58",
                "Note: the register gives document numbers to other documents too (reports, service receipts), so a "
                "missing document number is information, not an error."}));
  // Numbers at the right of their column, dates at the left.
  QTreeWidgetItem* z = dialog->Table->topLevelItem(0)->child(0);
  EXPECT_TRUE(z->textAlignment(8) & Qt::AlignRight);
  EXPECT_TRUE(z->textAlignment(1) & Qt::AlignRight);
  EXPECT_TRUE(z->textAlignment(6) & Qt::AlignLeft);
  // Every column shows its whole text.
  for (int c = 0; c < dialog->Table->columnCount(); ++c)
    EXPECT_GE(dialog->Table->columnWidth(c), dialog->Table->fontMetrics().horizontalAdvance(z->text(c))) << c;

  dialog->btnCopy->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kTwoReceiptsOverview);

  Answer(dir_ / "overview");
  dialog->btnSave->click();
  EXPECT_TRUE(TakeErrors().empty());
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.back().Filter, kOverviewSaveFilter);
  EXPECT_EQ(requests_.back().DefaultExt, "txt");
  EXPECT_EQ(ReadFile(dir_ / "overview.txt"), kTwoReceiptsOverview);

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

// Many Z reports: the dialog takes the room they need up to the screen's free area, never more.
TEST_F(OverviewExportTest, OverviewFitsTheScreen) {
  std::string description = "header ArchiveNo=7 EcrId=123\n";
  for (int z = 1; z <= 300; ++z)
    description += "receipt ZReportNo=" + std::to_string(z) + " DecPoint=2 DocNo=" + std::to_string(z * 10) +
                   "\npayment NotLast=0 Date=14.12.2005 Time=10:15 TotalSum=123456.78 EnteredSum=123456.78\n";
  Open(description.c_str());
  Form().JournalOverview1->trigger();
  TOverviewDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  const QRect room = dialog->screen()->availableGeometry();
  EXPECT_LE(dialog->frameGeometry().width(), room.width());
  EXPECT_LE(dialog->frameGeometry().height(), room.height());
  EXPECT_LE(dialog->width(), room.width());
  // Wide enough for every column where the screen is.
  int columns = 0;
  for (int c = 0; c < dialog->Table->columnCount(); ++c) columns += dialog->Table->columnWidth(c);
  if (columns + 100 < room.width()) {
    EXPECT_GE(dialog->Table->viewport()->width(), columns);
  }
  dialog->close();
}

// Two files dropped together: a row for each file, what lies between them under the later one.
TEST_F(OverviewExportTest, OverviewOfSeveralFilesShowsEachFileAndWhatLiesBetweenThem) {
  WriteFile(dir_ / "day1.bin", Archive(kTwoReceipts));
  WriteFile(dir_ / "day2.bin", Archive("header ArchiveNo=8 EcrId=123\n"
                                       "receipt ZReportNo=16 DecPoint=2 DocNo=61\n"
                                       "payment NotLast=0 Date=15.12.2005 Time=09:00 TotalSum=1 EnteredSum=1\n"));
  Form().OpenAfterAsking(std::vector<std::string>{dir_ / "day2.bin", dir_ / "day1.bin"});
  ASSERT_TRUE(TakeErrors().empty());
  Form().JournalOverview1->trigger();
  TOverviewDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> rows = Rows(*dialog->Table);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
            (std::vector<std::string>{
                "File day1.bin: archive 7, ECR id 123, records 6, documents 56-58; 2005-12-14 10:15 - 2005-12-14 10:15",
                "File day2.bin: archive 8, ECR id 123, records 3, documents 61-61; 2005-12-15 09:00 - 2005-12-15 09:00",
                "  missing between day1.bin and day2.bin: documents 59-60", "Archive 7: ECR id 123, records 6"}));
  dialog->close();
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
  EXPECT_EQ(dialog->Table->headerItem()->text(0).toStdString(), "Z отчет");
  EXPECT_EQ(dialog->Table->headerItem()->text(8).toStdString(), "Общо");
  EXPECT_EQ(Rows(*dialog->Table),
            (std::vector<std::string>{
                "Архив 7: номер на ЕКА 123, записи 6",
                "  15|2|56-58|2|0|1|2005-12-14 10:15|2005-12-14 10:15|2.40",
                "    липсващи номера на документи: 57",
                "    бележки без последно плащане: документ 58",
                "Забележка: касовият апарат дава номера и на други документи (отчети, служебни бележки), затова "
                "липсващият номер на документ е сведение, а не грешка."}));
  // Copy gives the text form whatever the window's language.
  dialog->btnCopy->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kTwoReceiptsOverview);
  dialog->close();
}

}  // namespace
}  // namespace talonex::testing
