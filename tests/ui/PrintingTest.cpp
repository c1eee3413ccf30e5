// Printing the view, read back from the PDF as a reader sees it: the pages are those the plan gives
// (their number, size and orientation), every line's text is there whole, inside the margins, at a
// readable size, under each page's header; the PDF's title names the journal; the PDF goes through
// the save routine and a cancelled one writes nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "JournalLineSource.h"
#include "PdfPages.h"
#include "Printing.h"
#include "QtRichView.h"
#include "QtTestApplication.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

struct TPrintCase {
  const char* Name;
  std::string Text;  // plain text for the view; empty: a journal with the longest payment lines
  // This flag and the next are the expected outcome of the planning, not settings passed to it.
  bool Landscape;
  bool Wrapped;
};

// GoogleTest finds this by its name and argument type, and shows the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const TPrintCase& c, std::ostream* os) {
  *os << c.Name;
}

std::string Journal(int receipts = 60) {
  std::string d = "header ArchiveNo=7 EcrId=40117723\n";
  for (int i = 0; i < receipts; ++i)
    d += "receipt BonNo=" + std::to_string(i) +
         " DecPoint=2\nsale Code=12 Name=\"ХЛЯБ №1\" Price=1.20 Quantity=2\n"
         "payment NotLast=0 PayType=9 Date=15.12.2005 Time=18:00 TotalSum=0.38 EnteredSum=0.50 "
         "TotalSum2=0.19 EnteredSum2=0.25\n";
  return d;
}

std::string LongLines(size_t lines, size_t length) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) {
    std::string line = "[Sell] " + std::to_string(i) + " ";
    while (line.size() < length) line += "ХЛЯБ Total Sum 2.16; ";
    text += line.substr(0, line.find_last_of(' ')) + "\n";
  }
  return text;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  return out;
}

class PrintingTest : public ::testing::TestWithParam<TPrintCase> {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("test_view_qt"); }
  void SetUp() override {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  }
  TQtRichView view_;
  TTempDir dir_;
};

TEST_P(PrintingTest, ThePdfHoldsEveryLineWholeInsideTheMarginsOnThePlannedPages) {
  const TPrintCase& c = GetParam();
  if (c.Text.empty()) {
    Render(view_, Journal());
  } else {
    view_.AppendText(c.Text);
  }
  const TPrintJob job{view_.Source(), 9.75, {"day1.bin", "40117723", "16.12.2026"}};
  // The plan on a writer set up as Print to PDF sets up its own.
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  QPdfWriter probe(&sink);
  SetUpPage(probe);
  std::unique_ptr<TPageLayout> plan = PlanPages(probe, job, true);
  EXPECT_EQ(plan->Landscape(), c.Landscape);
  EXPECT_EQ(plan->WrapColumns() > 0, c.Wrapped);
  EXPECT_GE(plan->PointSize(), kMinPrintPoints);

  const std::string name = dir_ / "day1.pdf";
  ASSERT_TRUE(PrintToPdf(nullptr, job, name));
  const TPdf pdf = ReadPdf(name);
  EXPECT_EQ(pdf.Title, "day1.bin");
  ASSERT_EQ(pdf.Pages.size(), plan->PageCount());
  const double points = 72.0 / probe.resolution();
  const double margin = kMinMarginMm * 72 / 25.4 - 0.5;
  const double rowsTop = plan->RowsTop() * points;
  std::string body;
  for (size_t p = 0; p < pdf.Pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const TPdfPage& page = pdf.Pages[p];
    EXPECT_EQ(page.Width > page.Height, c.Landscape);
    std::string header;
    for (const TPdfWord& w : page.Words) {
      EXPECT_GE(w.XMin, margin) << w.Text;
      EXPECT_LE(w.XMax, page.Width - margin) << "cut at the right: " << w.Text;
      EXPECT_GE(w.YMin, margin) << w.Text;
      EXPECT_LE(w.YMax, page.Height - margin) << w.Text;
      if (w.YMax <= rowsTop) {
        header += w.Text + " ";
        continue;
      }
      body += w.Text;
      EXPECT_GE(w.YMax - w.YMin, kMinPrintPoints) << "too small to read: " << w.Text;
    }
    EXPECT_NE(header.find("day1.bin"), std::string::npos) << header;
    EXPECT_NE(header.find("ECR ID: 40117723"), std::string::npos) << header;
    EXPECT_NE(header.find(std::to_string(p + 1) + " / " + std::to_string(pdf.Pages.size())), std::string::npos)
        << header;
  }
  // Put together, the rows give every line of the view whole, in order.
  std::string all;
  for (size_t line = 0; line < view_.LineCount(); ++line) all += std::string(view_.Source().Line(line));
  EXPECT_EQ(body, WithoutBlanks(all));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintingTest,
    ::testing::Values(TPrintCase{"JournalWithPaymentsInTwoCurrencies", "", true, false},
                      TPrintCase{"ShortLines", LongLines(300, 60), false, false},
                      TPrintCase{"ARareLongLineWrapsAlone", LongLines(300, 60) + LongLines(1, 400), false, true},
                      TPrintCase{"LinesForLandscape", LongLines(100, 150), true, false},
                      TPrintCase{"LinesTooLongEvenForLandscape", LongLines(100, 700), true, true}),
    [](const ::testing::TestParamInfo<TPrintCase>& param) { return std::string(param.param.Name); });

class PrintToPdfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication("test_view_qt"); }
  TQtRichView view_;
  TTempDir dir_;
  const TPrintHeaderFields fields_{"", "123", "16.12.2026"};

  // Counts every entry in the folder, so a temporary file left behind shows up whatever its name.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                                             std::filesystem::directory_iterator()));
  }
};

TEST_F(PrintToPdfTest, PagesStreamThroughTheSaveRoutineAndCancelWritesNothing) {
  Render(view_, Journal());
  const TPrintJob job{view_.Source(), 9.75, fields_};
  const std::string pdf = dir_ / "day.pdf";
  std::vector<size_t> told;
  EXPECT_TRUE(
      PrintToPdf(nullptr, job, pdf, [&](size_t page, size_t pages) {
        told.push_back(page);
        EXPECT_GT(pages, page);
        return true;
      }));
  std::string bytes = ReadFile(pdf);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  size_t pageObjects = 0;
  for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
       at = bytes.find("/Type /Page\n", at + 1))
    ++pageObjects;
  EXPECT_EQ(pageObjects, told.size());
  EXPECT_GE(pageObjects, 2u);

  // Cancelled on the second page: false, the earlier file as it was, no temporary file left.
  WriteFile(dir_ / "day.pdf", "earlier");
  EXPECT_FALSE(PrintToPdf(nullptr, job, pdf, [](size_t page, size_t) { return page < 1; }));
  EXPECT_EQ(ReadFile(pdf), "earlier");
  EXPECT_EQ(FilesInDir(), 1u);
  EXPECT_FALSE(PrintToPdf(nullptr, job, dir_ / "new.pdf", [](size_t, size_t) { return false; }));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.pdf"));
  EXPECT_EQ(FilesInDir(), 1u);
  // The save routine's error reaches the caller.
  EXPECT_THROW(PrintToPdf(nullptr, job, dir_ / "no folder/x.pdf"), EFCreateError);
}

// A row whose pieces change colour or style inside a word: the reader of the PDF finds each word whole
// (no blank between its characters), each character in its column of the grid, whatever the style
// (bold, italic, underlined), the colour, a tab or a character the font lacks.
TEST_F(PrintToPdfTest, StyledPiecesKeepEachWordWholeAndEachCharacterInItsColumn) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  struct TPiece {
    const char* Text;
    TColor Color;
    TCharStyle Style;
  };
  constexpr TCharStyle kPlain{}, kBold{true, false, false}, kItalic{false, true, false},
      kBoldItalic{true, true, false}, kUnderline{false, false, true};
  const std::vector<std::vector<TPiece>> patterns = {
      {{"[Sell]", kColorBlack, kBold}, {"   12  ХЛЯБ    1.000 x   2.40", kColorBlack, kPlain}},
      {{"ab", kColorBlack, kPlain},
       {"cd", kColorBlue, kPlain},
       {"ef", kColorBlack, kBold},
       {" gh", kColorBlue, kPlain},
       {" ij", kColorBlack, kPlain},
       {"kl", kColorBlue, kPlain},
       {"mn", kColorGreen, kBold}},
      {{"ab", kColorBlack, kPlain},
       {"cd", kColorBlue, kPlain},
       {" ef", kColorBlack, kPlain},
       {" gh", kColorBlue, kPlain},
       {"ij", kColorBlack, kPlain}},
      {{"x\ty", kColorBlack, kPlain},
       {"€uro", kColorGreen, kPlain},
       {" ЖЗИЙ", kColorBlack, kItalic},
       {"ЖЗ", kColorBlack, kBoldItalic},
       {"\tend", kColorBlack, kPlain}},
      {{"under", kColorBlack, kUnderline},
       {"line", kColorBlack, kPlain},
       {" mixed", kColorBlack, kPlain},
       {" ul", kColorPurple, kUnderline},
       {"ine", kColorPurple, kPlain}},
      {{"a 中 b", kColorBlack, kPlain}, {"  end", kColorMaroon, kPlain}},
  };
  // The words of each line, at their columns: the first line gives the grid's step.
  struct TWord {
    std::string Text;
    size_t Column;
  };
  std::vector<std::vector<TWord>> lines;
  auto add = [&](const std::vector<TPiece>& pieces) {
    std::string text;
    for (const TPiece& piece : pieces) {
      view_.SetColor(piece.Color);
      view_.SetStyle(piece.Style);
      view_.AppendText(piece.Text);
      text += piece.Text;
    }
    view_.AppendText("\n");
    std::vector<TWord>& words = lines.emplace_back();
    size_t column = 0;
    bool inWord = false;
    for (size_t pos = 0; pos < text.size();) {
      const size_t at = pos;
      const char32_t c = NextCodePoint(text, pos);
      const bool blank = c == U' ' || c == U'\t';
      if (!blank && !inWord) words.push_back({"", column});
      if (!blank) words.back().Text += text.substr(at, pos - at);
      inWord = !blank;
      column = c == U'\t' ? (column / kTabColumns + 1) * kTabColumns : column + 1;
    }
  };
  add({{"a b c d e f g h i j k l m n o p q r s t u v w x y z", kColorBlack, kPlain}});
  for (size_t i = 0; i < 200; ++i) add(patterns[i % patterns.size()]);

  const TPrintJob job{view_.Source(), 9.75, {"styled.txt", "", "16.12.2026"}};
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  QPdfWriter probe(&sink);
  SetUpPage(probe);
  std::unique_ptr<TPageLayout> plan = PlanPages(probe, job, true);
  ASSERT_EQ(plan->WrapColumns(), 0u);
  const std::string name = dir_ / "styled.pdf";
  ASSERT_TRUE(PrintToPdf(nullptr, job, name));
  const TPdf pdf = ReadPdf(name);
  ASSERT_EQ(pdf.Pages.size(), plan->PageCount());
  ASSERT_GE(pdf.Pages.size(), 3u);
  const double rowsTop = plan->RowsTop() * 72.0 / probe.resolution();

  std::vector<std::vector<TPdfWord>> body(pdf.Pages.size());
  for (size_t p = 0; p < pdf.Pages.size(); ++p)
    for (const TPdfWord& w : pdf.Pages[p].Words)
      if (w.YMax > rowsTop) body[p].push_back(w);
  // The grid from the first line: "a" in column 0, "z" in column 50.
  ASSERT_GE(body[0].size(), 26u);
  const double left = body[0][0].XMin, step = (body[0][25].XMin - left) / 50;
  ASSERT_EQ(body[0][25].Text, "z");
  ASSERT_GT(step, 1.0);
  // Each page's words, whole and in their columns, as the lines hold them (compared as sets: a
  // reader may take the columns of a page in its own order).
  for (size_t p = 0; p < pdf.Pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    std::vector<std::pair<std::string, long>> want, got;
    const size_t first = p * plan->RowsPerPage();
    for (size_t line = first; line < std::min(lines.size(), first + plan->RowsPerPage()); ++line)
      for (const TWord& w : lines[line]) want.emplace_back(w.Text, static_cast<long>(w.Column));
    for (const TPdfWord& w : body[p]) got.emplace_back(w.Text, std::lround((w.XMin - left) / step));
    for (const TPdfWord& w : body[p]) {
      const double column = (w.XMin - left) / step;
      EXPECT_NEAR(column, std::round(column), 0.01) << w.Text << " stands between two columns";
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    std::vector<std::pair<std::string, long>> missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty() && extra.empty()) << "not found: " << ::testing::PrintToString(missing)
                                                  << "\nfound instead: " << ::testing::PrintToString(extra);
  }
}

// A journal opened in the window is shown from its archive, its lines made a block at a time as they
// are looked at; printed, its pages are word for word and place for place those of its whole render
// (three blocks: pages and wrapped payment lines run over the blocks' edges).
TEST_F(PrintToPdfTest, AJournalShownFromItsArchivePrintsThePagesOfItsWholeRender) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string journal = Journal(700);
  TByteStream archive(BuildArchive(journal));
  ASSERT_GT(archive.Size() / kRecordSize, 2 * TJournalLineSource::kBlockRecords);
  view_.ShowLines(std::make_shared<TJournalLineSource>(archive, archive.Size(), TestSettings()));
  ASSERT_TRUE(PrintToPdf(nullptr, TPrintJob{view_.Source(), 9.75, fields_}, dir_ / "blocks.pdf"));
  TQtRichView rendered;
  Render(rendered, journal);
  ASSERT_EQ(rendered.LineCount(), view_.LineCount());
  ASSERT_TRUE(PrintToPdf(nullptr, TPrintJob{rendered.Source(), 9.75, fields_}, dir_ / "whole.pdf"));

  const TPdf blocks = ReadPdf(dir_ / "blocks.pdf"), whole = ReadPdf(dir_ / "whole.pdf");
  ASSERT_EQ(blocks.Pages.size(), whole.Pages.size());
  EXPECT_GT(blocks.Pages.size(), 20u);
  for (size_t p = 0; p < whole.Pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::vector<TPdfWord>& got = blocks.Pages[p].Words;
    const std::vector<TPdfWord>& want = whole.Pages[p].Words;
    ASSERT_EQ(got.size(), want.size());
    for (size_t w = 0; w < want.size(); ++w) {
      EXPECT_EQ(got[w].Text, want[w].Text);
      EXPECT_DOUBLE_EQ(got[w].XMin, want[w].XMin) << want[w].Text;
      EXPECT_DOUBLE_EQ(got[w].YMin, want[w].YMin) << want[w].Text;
    }
  }
}

}  // namespace
}  // namespace talonex::testing
