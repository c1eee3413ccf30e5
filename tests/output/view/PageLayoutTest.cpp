// The page rules of printing: the size, orientation and wrapping chosen for the longest line, the
// rows of each page, and the header.
#include <gtest/gtest.h>

#include "LineSource.h"
#include "PageLayout.h"

namespace talonex::testing {
namespace {

// An A4 page's printable area in points, and a font like Courier's (0.6 em wide, 1.2 em apart).
TPageGeometry A4() {
  TPageGeometry g;
  g.Width = 523;
  g.Height = 770;
  g.AdvancePerPoint = 0.6;
  g.LineSpacingPerPoint = 1.2;
  g.HeaderHeight = 20;
  g.PreferredPoints = 9.75;
  return g;
}

void Fill(TTextLineSource& store, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) store.AppendText(lines[i] + (i + 1 < lines.size() ? "\n" : ""));
}

TEST(PageLayout, LineColumnsCountCharactersAndTabStops) {
  struct {
    const char* Text;
    size_t Columns;
  } cases[] = {{"", 0}, {"abc", 3}, {"ХЛЯБ №1", 7}, {"a\tb", 9}, {"\t", 8}, {"12345678\tx", 17}, {"€", 1}};
  for (const auto& c : cases) EXPECT_EQ(LineColumns(c.Text), c.Columns) << c.Text;
}

TEST(PageLayout, WrapLineBreaksAtABlankInTheRowsSecondHalfAndIndentsTheRest) {
  struct {
    const char* Name;
    std::string Text;
    size_t Columns;
    std::vector<std::string> Rows;
  } cases[] = {
      {"fits", "short line", 20, {"short line"}},
      {"empty", "", 20, {""}},
      {"at a blank",
       "Total Sum 2.16; Entered Sum 5.00; Cash",
       20,
       {"Total Sum 2.16; ", "Entered Sum ", "5.00; Cash"}},
      {"no blank: cut where the room ends",
       std::string(30, 'x'),
       12,
       {std::string(12, 'x'), std::string(8, 'x'), std::string(8, 'x'), std::string(2, 'x')}},
      {"a blank in the first half is no break",
       "ab " + std::string(20, 'y'),
       12,
       {"ab " + std::string(9, 'y'), std::string(8, 'y'), std::string(3, 'y')}},
      {"Cyrillic counts characters, not bytes", "ХЛЯБ ХЛЯБ ХЛЯБ", 10, {"ХЛЯБ ХЛЯБ ", "ХЛЯБ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> rows;
    size_t expectedBegin = 0;
    for (auto [begin, end] : WrapLine(c.Text, c.Columns)) {
      EXPECT_EQ(begin, expectedBegin);
      expectedBegin = end;
      rows.push_back(c.Text.substr(begin, end - begin));
      EXPECT_LE(LineColumns(rows.back()), rows.size() == 1 ? c.Columns : c.Columns - kWrapIndent);
    }
    EXPECT_EQ(expectedBegin, c.Text.size());
    EXPECT_EQ(rows, c.Rows);
  }
}

struct TPlanCase {
  const char* Name;
  size_t Longest;  // columns of the longest line
  bool LandscapeAllowed;
  bool Landscape;
  double Points;
  size_t WrapColumns;
};

class PageLayoutPlan : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(PageLayoutPlan, FitsTheLongestLine) {
  const TPlanCase& c = GetParam();
  TTextLineSource store;
  Fill(store, {"[Header] Archive No: 7", std::string(c.Longest, 'x'), "[Sell] 12"});
  TPageGeometry g = A4();
  g.LandscapeAllowed = c.LandscapeAllowed;
  TPageLayout layout(store, g);
  EXPECT_EQ(layout.LongestLine(), c.Longest);
  EXPECT_EQ(layout.Landscape(), c.Landscape);
  EXPECT_NEAR(layout.PointSize(), c.Points, 0.01);
  EXPECT_GE(layout.PointSize(), kMinPrintPoints);
  EXPECT_EQ(layout.WrapColumns(), c.WrapColumns);
  // Whatever was chosen, every row fits the width at the chosen size.
  double width = layout.Landscape() ? g.Height : g.Width;
  for (size_t p = 0; p < layout.PageCount(); ++p)
    for (const TPrintRow& row : layout.PageRows(p)) {
      size_t columns = LineColumns(store.Line(row.Line).substr(row.Begin, row.End - row.Begin)) +
                       (row.Continuation ? kWrapIndent : 0);
      EXPECT_LE(static_cast<double>(columns) * g.AdvancePerPoint * layout.PointSize(), width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageLayoutPlan,
    ::testing::Values(TPlanCase{"FitsAtThePreferredSize", 80, true, false, 9.75, 0},
                      TPlanCase{"SmallerFontUpright", 110, true, false, 7.845, 0},
                      TPlanCase{"LandscapeBelowTheMinimum", 150, true, true, 8.47, 0},
                      TPlanCase{"LandscapeAndWrapped", 250, true, true, 6.0, 211},
                      TPlanCase{"WrappedUprightWhenLandscapeIsNotAllowed", 150, false, false, 6.0, 143}),
    [](const ::testing::TestParamInfo<TPlanCase>& param) { return std::string(param.param.Name); });

// Every row of every line is on exactly one page, in order, the pages full but the last; the rows of
// a line put together give the line.
TEST(PageLayout, PagesHoldEveryRowOnceInOrder) {
  for (size_t longest : {60, 400}) {
    SCOPED_TRACE(longest);
    // A long line every seventh: a blank early on, then one long word.
    TTextLineSource store;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
      lines.push_back(i % 7 == 3 ? std::string(longest / 8, 'y') + " " + std::string(longest, 'z')
                                 : "[Sell] line " + std::to_string(i));
    Fill(store, lines);
    TPageLayout layout(store, A4());
    std::vector<std::string> rebuilt(lines.size());
    size_t lastLine = 0;
    for (size_t p = 0; p < layout.PageCount(); ++p) {
      std::vector<TPrintRow> rows = layout.PageRows(p);
      if (p + 1 < layout.PageCount()) {
        EXPECT_EQ(rows.size(), layout.RowsPerPage());
      }
      ASSERT_FALSE(rows.empty());
      for (const TPrintRow& row : rows) {
        EXPECT_GE(row.Line, lastLine);
        lastLine = row.Line;
        EXPECT_EQ(row.Continuation, !rebuilt[row.Line].empty());
        rebuilt[row.Line] += std::string(store.Line(row.Line).substr(row.Begin, row.End - row.Begin));
      }
    }
    EXPECT_EQ(rebuilt, lines);
    // (770 - 20) / (1.2 x 9.75) upright; (523 - 20) / (1.2 x 6) in landscape, wrapped
    EXPECT_EQ(layout.RowsPerPage(), longest == 60 ? 64u : 69u);
  }
  TTextLineSource empty;
  EXPECT_EQ(TPageLayout(empty, A4()).PageCount(), 1u);
}

TEST(PageLayout, HeaderNamesTheSourceTheEcrTheDateAndThePage) {
  struct {
    const char* Name;
    TPrintHeaderFields Fields;
    TPrintHeader Header;
  } cases[] = {
      {"opened file",
       {"day1.bin", "40117723", "16.12.2026"},
       {"day1.bin", "ECR ID: 40117723", "16.12.2026    2 / 5"}},
      {"downloaded", {"", "123", "16.12.2026"}, {"Downloaded", "ECR ID: 123", "16.12.2026    2 / 5"}},
      {"a text file: no ECR", {"notes.txt", "", ""}, {"notes.txt", "", "2 / 5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PageHeader(c.Fields, 1, 5), c.Header) << c.Name;
  TPrintHeaderWords bg{"Изтеглен", "ФП №"};
  EXPECT_EQ(PageHeader({"", "123", "16.12.2026"}, 0, 1, bg),
            (TPrintHeader{"Изтеглен", "ФП №: 123", "16.12.2026    1 / 1"}));
}

}  // namespace
}  // namespace talonex::testing
