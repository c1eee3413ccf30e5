// The exports of a journal read from several files: each file walked as an archive on its own, the
// file named where a row or an archive header must be traced, and a receipt that two downloads both
// hold counted once in the sales table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "DecodeJournalVer0ToOverview.h"
#include "Exception.h"
#include "ExportRun.h"
#include "JournalExport.h"
#include "MonthOfJournals.h"
#include "ReceiptIndex.h"

namespace talonex {
namespace {

struct TFile {
  std::string Name;
  std::string Description;
};

// The export of the files as one journal (Parts), or of one archive alone (no Parts).
TExported Export(TExportFormat format, const std::vector<TFile>& files, bool asParts = true) {
  std::vector<TByteStream> streams;
  for (const TFile& file : files) streams.emplace_back(BuildArchive(file.Description));
  TDecodeJournalMainExport converter(format);
  converter.InStream = &streams.front();
  if (asParts)
    for (size_t i = 0; i < files.size(); ++i) converter.Parts.push_back({files[i].Name, &streams[i]});
  return RunExport(converter);
}

std::string Own(TExportFormat format, const TFile& file) {
  TExported own = Export(format, {file}, false);
  EXPECT_EQ(own.Error, "");
  return own.Text;
}

// Two downloads of one register and a day of another: the second download repeats document 1531 of
// the first and holds another receipt under 1532 than the first did; a receipt is cut by the end of
// the first file.
const TFile kDay1{"june/day1.bin", R"(
header ArchiveNo=7 EcrId=40117723
receipt ZReportNo=15 DecPoint=2 BonNo=1 DocNo=1530
sale Code=1 Name=BREAD Price=1.20 Quantity=2
payment NotLast=0 Date=01.06.2024 Time=10:15 TotalSum=2.40 EnteredSum=5.00
receipt ZReportNo=15 DecPoint=2 BonNo=2 DocNo=1531
sale Code=2 Name=MILK Price=2.00 Quantity=1
payment NotLast=0 Date=01.06.2024 Time=11:15 TotalSum=2.00 EnteredSum=2.00
receipt ZReportNo=15 DecPoint=2 BonNo=3 DocNo=1532
sale Code=3 Name=SALT Price=0.50 Quantity=1
payment NotLast=0 Date=01.06.2024 Time=12:00 TotalSum=0.50 EnteredSum=0.50
receipt ZReportNo=15 DecPoint=2 BonNo=4 DocNo=1533
sale Code=4 Name=TEA Price=3.00 Quantity=1
)"};
const TFile kDay2{"june/day2, \"b\".bin", R"(
header ArchiveNo=8 EcrId=40117723
receipt ZReportNo=15 DecPoint=2 BonNo=2 DocNo=1531
sale Code=2 Name=MILK Price=2.00 Quantity=1
payment NotLast=0 Date=01.06.2024 Time=11:15 TotalSum=2.00 EnteredSum=2.00
receipt ZReportNo=15 DecPoint=2 BonNo=3 DocNo=1532
sale Code=3 Name=SALT Price=0.50 Quantity=2
payment NotLast=0 Date=01.06.2024 Time=12:00 TotalSum=1.00 EnteredSum=1.00
receipt ZReportNo=15 DecPoint=2 BonNo=4 DocNo=1533
sale Code=4 Name=TEA Price=3.00 Quantity=1
payment NotLast=0 Date=01.06.2024 Time=12:30 TotalSum=3.00 EnteredSum=3.00
)"};
const TFile kOther{"june/other.bin", R"(
header ArchiveNo=1 EcrId=555
receipt ZReportNo=1 DecPoint=0 BonNo=1 DocNo=1531
sale Code=2 Name=MILK Price=2 Quantity=1
payment NotLast=0 Date=02.06.2024 Time=08:00 TotalSum=2 EnteredSum=2
)"};

TEST(SeveralFiles, ReceiptTextAndJsonLinesAreEachFilesOwnExport) {
  const std::vector<TFile> files{kDay1, kDay2, kOther};
  std::string rcp, jsonl;
  for (const TFile& file : files) {
    rcp += Own(TExportFormat::Rcp, file);
    std::string own = Own(TExportFormat::Jsonl, file);
    // Each archive header names its file; the offsets stay those in the file.
    std::string header = "\"ecr_id\":" + std::string(file.Name == kOther.Name ? "555" : "40117723");
    size_t at = own.find(header);
    ASSERT_NE(at, std::string::npos);
    own.insert(at + header.size(), ",\"file\":\"" +
                                       std::string(file.Name == kDay2.Name ? "june/day2, \\\"b\\\".bin" : file.Name) +
                                       "\"");
    jsonl += own;
  }
  EXPECT_EQ(Export(TExportFormat::Rcp, files).Text, rcp);
  EXPECT_EQ(Export(TExportFormat::Jsonl, files).Text, jsonl);
}

TEST(SeveralFiles, SalesTableNamesTheFileAndCountsARepeatedReceiptOnce) {
  TExported csv = Export(TExportFormat::Csv, {kDay1, kDay2, kOther});
  EXPECT_EQ(csv.Error, "");
  const char* rows[] = {
      "\xEF\xBB\xBF" "archive_no,ecr_id,z_report,receipt_no,document_no,operator,ecr_logical_no,date_time,"
      "article_code,name,quantity,unit_price,vat_group,st,group,file",
      "7,40117723,15,1,1530,0,0,2024-06-01 10:15,1,BREAD,2.000,1.20,0,0,0,june/day1.bin",
      "7,40117723,15,2,1531,0,0,2024-06-01 11:15,2,MILK,1.000,2.00,0,0,0,june/day1.bin",
      "7,40117723,15,3,1532,0,0,2024-06-01 12:00,3,SALT,1.000,0.50,0,0,0,june/day1.bin",
      // Cut by the end of its file: read from that file, without a date.
      "7,40117723,15,4,1533,0,0,,4,TEA,1.000,3.00,0,0,0,june/day1.bin",
      // 1531 again with the same bytes: not written. 1532 with other bytes: kept, and so is 1533 whole.
      "8,40117723,15,3,1532,0,0,2024-06-01 12:00,3,SALT,2.000,0.50,0,0,0,\"june/day2, \"\"b\"\".bin\"",
      "8,40117723,15,4,1533,0,0,2024-06-01 12:30,4,TEA,1.000,3.00,0,0,0,\"june/day2, \"\"b\"\".bin\"",
      // The same number of another register is another receipt.
      "1,555,1,1,1531,0,0,2024-06-02 08:00,2,MILK,1.000,2,0,0,0,june/other.bin",
  };
  std::string expected;
  for (const char* row : rows) expected += std::string(row) + "\r\n";
  EXPECT_EQ(csv.Text, expected);
}

// A journal of one file is exported as it always was, whichever way it is given.
TEST(SeveralFiles, OneFileIsExportedAsAlone) {
  for (TExportFormat format : {TExportFormat::Rcp, TExportFormat::Csv, TExportFormat::Jsonl, TExportFormat::Overview}) {
    SCOPED_TRACE(static_cast<int>(format));
    EXPECT_EQ(Export(format, {kDay1}).Text, Own(format, kDay1));
  }
}

// Nothing of one file carries over into the next: a sale before the second file's first receipt header
// has no decimal point, as in that file alone, and the error names the file.
TEST(SeveralFiles, EachFileIsAnArchiveOfItsOwnAndItsErrorNamesIt) {
  const TFile noReceipt{"june/day2.bin", "header ArchiveNo=8 EcrId=40117723\nsale Code=9 Price=1 Quantity=1\n"};
  const TFile badRecord{"june/day3.bin", "header ArchiveNo=9 EcrId=40117723\nrecord Type=7\n"};
  struct Case {
    const char* title;
    TFile second;
    const char* error;
  } cases[] = {
      {"NoDecimalPointCarriedOver", noReceipt, "File \"june/day2.bin\": No receipt header before the record ! CommandType: 1"},
      {"UnknownRecord", badRecord, "File \"june/day3.bin\": Unknown command type ! CommandType: 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (TExportFormat format : {TExportFormat::Rcp, TExportFormat::Csv, TExportFormat::Jsonl})
      EXPECT_EQ(Export(format, {kDay1, c.second}).Error, c.error);
  }
}

// Receipts told apart by register, number and bytes, against the earlier files only; a file of lower
// numbers than those before it (out of order) is found again by the files after it.
TEST(ReceiptIndexTest, RepeatsAndOtherContentsOfEarlierFilesOnly) {
  // Each "file" is a row of one-record receipts: its byte tells the contents.
  std::vector<std::vector<uint8_t>> files(5);
  auto receipt = [&](size_t part, uint8_t contents) {
    files[part].insert(files[part].end(), kRecordSize, contents);
    return files[part].size() - kRecordSize;
  };
  using K = TReceiptIndex::TKind;
  struct Step {
    size_t part;
    int32_t ecr, doc;
    uint8_t contents;
    K kind;
    size_t of;
  } steps[] = {
      {0, 1, 10, 'a', K::New, 0},     {0, 1, 11, 'b', K::New, 0},
      {0, 1, 11, 'c', K::New, 0},     // the same number in one file: its own matter
      {1, 1, 11, 'b', K::Repeat, 0},  {1, 1, 12, 'd', K::New, 0},
      {1, 2, 10, 'a', K::New, 0},     // another register's number
      {2, 1, 5, 'e', K::New, 0},      {2, 1, 12, 'x', K::Differs, 1},
      {3, 1, 5, 'e', K::Repeat, 2},   {3, 1, 10, 'z', K::Differs, 0},
      {4, 1, 12, 'y', K::Differs, 2},  // the latest earlier file of the number
  };
  for (auto& f : files) f.reserve(64 * kRecordSize);  // the bytes stay where they are
  TReceiptIndex index;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.part) + "/" + std::to_string(step.doc));
    size_t at = receipt(step.part, step.contents);
    TReceiptIndex::TSeen seen = index.Note(step.ecr, step.doc, step.part, files[step.part], at, kRecordSize);
    EXPECT_EQ(seen.Kind, step.kind);
    if (step.kind != K::New) {
      EXPECT_EQ(seen.Part, step.of);
    }
  }
}

// ---- The overview across files ----

// The month of tests/common/month (its README tells what it holds) as one journal: its overview's
// text form, or its records gathered as the window gathers them.
struct TMonth {
  std::vector<std::string> Names = testing::MonthFileNames();
  std::vector<TByteStream> Streams;
  TMonth() {
    for (const std::string& name : Names) {
      std::string bytes = testing::MonthArchive(name);
      Streams.emplace_back(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
  }
  void Convert(TByteStream& out, TOverviewSink* sink) {
    TDecodeJournalMainExport converter(TExportFormat::Overview);
    Streams.front().Seek(0);
    converter.InStream = &Streams.front();
    for (size_t i = 0; i < Names.size(); ++i) converter.Parts.push_back({"june/" + Names[i], &Streams[i]});
    converter.OutStream = &out;
    converter.OverviewSink = sink;
    converter.Convert();
  }
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(SeveralFilesOverview, AMonthsFilesAndWhatLiesBetweenThem) {
  TMonth month;
  TByteStream out;
  month.Convert(out, nullptr);
  const std::vector<std::string> lines = LinesOf(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()));
  auto index = [&](const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? SIZE_MAX : static_cast<size_t>(it - lines.begin());
  };
  // The files first, the register's ids said once; under a file what sets it apart from the one before.
  ASSERT_GE(lines.size(), 31u);
  EXPECT_EQ(lines[0], "Files of 2 ECR ids (40117723, 50200011): document numbers are checked for each ECR id on its own");
  EXPECT_EQ(lines[1], "File 40117723-2024-06-01.bin: archive 1, ECR id 40117723, records 17, documents 1501-1504; "
                      "2024-06-01 09:00 - 2024-06-01 17:45");
  std::vector<std::string> findings;
  for (const std::string& line : lines)
    if (line.rfind("  ", 0) == 0) findings.push_back(line);
  EXPECT_EQ(findings, (std::vector<std::string>{
                          "  missing between 40117723-2024-06-13.bin and 40117723-2024-06-15.bin: documents 1553-1556",
                          "  40117723-2024-06-21.bin repeats documents 1579-1580 of 40117723-2024-06-20.bin",
                          "  document 1600 differs between 40117723-2024-06-25.bin and 40117723-2024-06-26.bin",
                          "  40117723-2024-07-17.bin is out of order: its first payment (2024-06-17 09:00) is before the "
                          "last of 40117723-2024-06-30.bin (2024-06-30 17:45)",
                          "  document numbers going backwards or repeated: 1600 after 1600"}));
  // Each file's line names it, its numbers and payments; the findings stand under the later file.
  EXPECT_EQ(index("  missing between 40117723-2024-06-13.bin and 40117723-2024-06-15.bin: documents 1553-1556"),
            index("File 40117723-2024-06-15.bin: archive 14, ECR id 40117723, records 17, documents 1557-1560; "
                  "2024-06-15 09:00 - 2024-06-15 17:45") + 1);
  EXPECT_NE(index("File 40117723-2024-06-21.bin: archive 20, ECR id 40117723, records 25, documents 1579-1584; "
                  "2024-06-20 14:15 - 2024-06-21 17:45"),
            SIZE_MAX);
  EXPECT_NE(index("File 50200011-2024-06-15.bin: archive 1, ECR id 50200011, records 10, documents 801-803; "
                  "2024-06-15 11:00 - 2024-06-15 13:00"),
            SIZE_MAX);
  // The Z report of the 5th runs on in the file of the 6th: one, under the archive it ends in; the two
  // receipts the 21st repeats are counted once; the day saved under July comes last.
  const std::string z145 = "Z report 145: receipts 4 (documents 1517-1520), sales 8, discounts/surcharges 0, payments 4; "
                           "2024-06-05 09:00 - 2024-06-05 17:45; total 17.40";
  EXPECT_EQ(index(z145), index("Archive 6: ECR id 40117723, records 25") + 1);
  EXPECT_EQ(index("Archive 5: ECR id 40117723, records 9") + 1, index("Archive 6: ECR id 40117723, records 25"));
  EXPECT_NE(index("Z report 160: receipts 4 (documents 1577-1580), sales 8, discounts/surcharges 0, payments 4; "
                  "2024-06-20 09:00 - 2024-06-20 17:45; total 17.40"),
            SIZE_MAX);
  EXPECT_GT(index("Z report 157: receipts 4 (documents 1565-1568), sales 8, discounts/surcharges 0, payments 4; "
                  "2024-06-17 09:00 - 2024-06-17 17:45; total 25.40"),
            index("Z report 170: receipts 4 (documents 1617-1620), sales 8, discounts/surcharges 0, payments 4; "
                  "2024-06-30 09:00 - 2024-06-30 17:45; total 17.40"));
  EXPECT_EQ(lines.back().rfind("Note: ", 0), 0u);

  // The window's table: the same records as rows, a file's findings right under it; Copy's text the same.
  TJournalOverview overview;
  TOverviewCollector collector(overview);
  TByteStream none;
  month.Convert(none, &collector);
  EXPECT_EQ(overview.Text(), std::string(reinterpret_cast<const char*>(out.Data()), out.Size()));
  std::vector<TOverviewRow> rows = OverviewRows(overview);
  ASSERT_GE(rows.size(), 17u);
  EXPECT_EQ(rows[0].Kind, TOverviewRow::TKind::Note);
  EXPECT_EQ(rows[1].Kind, TOverviewRow::TKind::File);
  EXPECT_EQ(rows[14].Kind, TOverviewRow::TKind::File);
  EXPECT_EQ(rows[15].Kind, TOverviewRow::TKind::Finding);
  EXPECT_EQ(rows[15].Text, "missing between 40117723-2024-06-13.bin and 40117723-2024-06-15.bin: documents 1553-1556");
}

// A file that numbers 150 receipts as the file before it does, with other contents: its line lists a
// hundred numbers and says how many more.
TEST(SeveralFilesOverview, FindingsOfAFileAreBounded) {
  auto day = [](const char* name) {
    std::string d = "header ArchiveNo=1 EcrId=7\n";
    for (int doc = 1; doc <= 150; ++doc)
      d += "receipt ZReportNo=1 DocNo=" + std::to_string(doc) + "\nsale Code=1 Name=" + name +
           " Price=1 Quantity=1\npayment NotLast=0 Date=01.06.2024 Time=10:00 TotalSum=1 EnteredSum=1\n";
    return d;
  };
  TExported overview = Export(TExportFormat::Overview, {{"a.bin", day("A")}, {"b.bin", day("B")}});
  std::string expected = "  documents 1, 2, 3";
  EXPECT_NE(overview.Text.find(", 99, 100, ... and 50 more differ between a.bin and b.bin\n"), std::string::npos)
      << overview.Text;
  EXPECT_NE(overview.Text.find("\n" + expected), std::string::npos);
}

}  // namespace
}  // namespace talonex
