// The page rules of printing: the size, orientation and wrapping chosen for the longest line, the
// rows of each page, and the header.
#include <gtest/gtest.h>

#include "LineSource.h"
#include "PageLayout.h"

namespace talonex::testing {
namespace {

// An A4 sheet in points, and a font like Courier's (0.6 em wide, 1.2 em apart). With the 12 mm
// margins the text is 527 points wide and 774 high upright (774 by 527 turned): 89 columns at 9.75
// points, 108 at 8; turned 131 and 159.
TPageGeometry A4() {
  TPageGeometry g;
  g.PaperWidth = 595;
  g.PaperHeight = 842;
  g.UnitsPerMm = 72 / 25.4;
  g.AdvancePerPoint = 0.6;
  g.LineSpacingPerPoint = 1.2;
  g.HeaderHeight = 20;
  g.PreferredPoints = 9.75;
  return g;
}
constexpr double kMargin = 12 * 72 / 25.4;

void Fill(TTextLineSource& store, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) store.AppendText(lines[i] + (i + 1 < lines.size() ? "\n" : ""));
}

TEST(PageLayout, LineColumnsCountCharactersAndTabStops) {
  struct {
    const char* Text;
    // A tab moves to the next multiple of 8: in "a\tb" it goes from column 1 to 8 and "b" makes 9,
    // while in "12345678\tx" it starts on a stop already and goes on to 16, so "x" makes 17. "ХЛЯБ
    // №1" is 7 characters, though more bytes in UTF-8.
    size_t Columns;
  } cases[] = {{"", 0}, {"abc", 3}, {"ХЛЯБ №1", 7}, {"a\tb", 9}, {"\t", 8}, {"12345678\tx", 17}, {"€", 1}};
  for (const auto& c : cases) EXPECT_EQ(LineColumns(c.Text), c.Columns) << c.Text;
}

// A face paints one character per column: the characters come in the steps LineColumns counts, a
// sequence cut short as one replacement character.
TEST(PageLayout, NextCodePointStepsAsColumnsAreCounted) {
  const std::string text = "Х€a\t\xF0\x9F\x98\x80\x80\xE2\x82";
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) chars += NextCodePoint(text, pos);
  EXPECT_EQ(chars, U"Х€a\t\U0001F600\uFFFD\uFFFD");
  EXPECT_EQ(LineColumns(text), 11u);  // three characters, the tab to column 8, then three
}

// A continuation row has kWrapIndent columns less, 4 by these cases. With 20 columns the first row
// breaks after the blank at 16; the second has 16 columns, where "Entered Sum 5.00" would fit but
// leave its ";" behind, so it breaks at the last blank inside the row, after "Entered Sum ".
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
    // WrapLine gives byte ranges that must join up: the first starts at 0, each next one where the
    // last ended, and the final one ends at the text's size. The blank at a break therefore stays
    // at the end of the upper row and no character is lost.
    size_t expectedBegin = 0;
    for (auto [begin, end] : WrapLine(c.Text, c.Columns)) {
      EXPECT_EQ(begin, expectedBegin);
      expectedBegin = end;
      rows.push_back(c.Text.substr(begin, end - begin));
      // The first row may use the full width; later ones must leave room for the indent, which is
      // not part of their text.
      EXPECT_LE(LineColumns(rows.back()), rows.size() == 1 ? c.Columns : c.Columns - kWrapIndent);
    }
    EXPECT_EQ(expectedBegin, c.Text.size());
    EXPECT_EQ(rows, c.Rows);
  }
}

struct TPlanCase {
  const char* Name;
  size_t Common;      // columns of the lines of the text but one
  size_t Lines;       // how many of them (with the one line below)
  size_t Longest;     // columns of that one line
  double Preferred;   // the view's size
  bool MayTurn;
  bool Landscape;
  double Points;
  size_t WrapColumns;
};

void PrintTo(const TPlanCase& c, std::ostream* os) {
  *os << c.Name;
}

class PageLayoutPlan : public ::testing::TestWithParam<TPlanCase> {};

// The size and orientation follow the common lines: readable (8 points at least), upright where
// they fit so, else turned; whatever is still too long wraps and every row fits the text's width.
TEST_P(PageLayoutPlan, ChoosesSizeAndOrientationForTheCommonLines) {
  const TPlanCase& c = GetParam();
  TTextLineSource store;
  std::vector<std::string> lines;
  for (size_t i = 0; i < c.Lines; ++i) lines.push_back(i % 4 == 3 ? "" : std::string(c.Common, 'x'));
  lines.push_back(std::string(c.Longest, 'y'));
  Fill(store, lines);
  TPageGeometry g = A4();
  g.PreferredPoints = c.Preferred;
  g.MayTurn = c.MayTurn;
  TPageLayout layout(store, g);
  EXPECT_EQ(layout.LongestLine(), c.Longest);
  EXPECT_EQ(layout.Landscape(), c.Landscape);
  EXPECT_EQ(layout.Turn(), c.Landscape);
  EXPECT_NEAR(layout.PointSize(), c.Points, 0.01);
  EXPECT_EQ(layout.WrapColumns(), c.WrapColumns);
  EXPECT_EQ(layout.Margins(), (TPageMargins{kMargin, kMargin, kMargin, kMargin}));
  const double width = (c.Landscape ? g.PaperHeight : g.PaperWidth) - 2 * kMargin;
  EXPECT_NEAR(layout.TextWidth(), width, 1e-9);
  for (size_t p = 0; p < layout.PageCount(); ++p)
    for (const TPrintRow& row : layout.PageRows(p)) {
      size_t columns = LineColumns(store.Line(row.Line).substr(row.Begin, row.End - row.Begin)) +
                       (row.Continuation ? kWrapIndent : 0);
      EXPECT_LE(static_cast<double>(columns) * g.AdvancePerPoint * layout.PointSize(), width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageLayoutPlan,
    ::testing::Values(TPlanCase{"FitsAtThePreferredSize", 80, 40, 80, 9.75, true, false, 9.75, 0},
                      TPlanCase{"SmallerUprightDownToTheMinimum", 100, 40, 100, 9.75, true, false, 8.6955, 0},
                      TPlanCase{"TurnedWhereUprightWouldBeBelowTheMinimum", 150, 40, 150, 9.75, true, true, 8.514, 0},
                      TPlanCase{"TurnedAtTheMinimumAndWrapped", 250, 40, 250, 9.75, true, true, 8.0, 159},
                      TPlanCase{"WrappedUprightWhereThePageMayNotTurn", 150, 40, 150, 9.75, false, false, 8.0, 108},
                      // 100 non-empty lines: the one long line is the rare one and wraps alone.
                      TPlanCase{"ARareLongLineWrapsAndShrinksNothing", 80, 132, 250, 9.75, true, false, 9.75, 89},
                      // 50 non-empty lines: none of them is rare.
                      TPlanCase{"ALongLineAmongFewerDecides", 80, 66, 150, 9.75, true, true, 8.514, 0},
                      TPlanCase{"NeverBelowTheMinimumWhenTheViewIsSmall", 80, 40, 80, 4.5, true, false, 8.0, 0}),
    [](const ::testing::TestParamInfo<TPlanCase>& param) { return std::string(param.param.Name); });

// Each margin is 12 mm or the device's unprintable strip, whichever is wider; turned, the strips
// turn with the page.
TEST(PageLayout, MarginsAreTheMinimumOrTheDevicesUnprintableStrip) {
  TTextLineSource store;
  Fill(store, {std::string(40, 'x')});
  TPageGeometry g = A4();
  g.Unprintable = {50, 10, 0, 60};
  TPageLayout upright(store, g);
  EXPECT_EQ(upright.Margins(), (TPageMargins{50, kMargin, kMargin, 60}));
  EXPECT_NEAR(upright.TextWidth(), 595 - 50 - kMargin, 1e-9);
  EXPECT_NEAR(upright.RowsTop(), kMargin + 20, 1e-9);
  // (842 - 12 mm - 60 - 20) / (1.2 x 9.75)
  EXPECT_EQ(upright.RowsPerPage(), 62u);

  TTextLineSource wide;
  Fill(wide, {std::string(150, 'x')});
  TPageLayout turned(wide, g);
  ASSERT_TRUE(turned.Turn());
  EXPECT_EQ(turned.Margins(), (TPageMargins{kMargin, kMargin, 60, 50}));
}

// A device as the face measures it: a sheet of A4 that may turn, a font that the device rounds
// wider at small sizes.
class TFakeDevice : public TPrintDevice {
 public:
  bool CanTurn = true;
  bool Turned = false;
  double RoundedAdvance = 0.6;  // per point, at the size the plan chose
  TPageGeometry Measure() override {
    TPageGeometry g = A4();
    if (Turned) std::swap(g.PaperWidth, g.PaperHeight);
    g.Unprintable = Turned ? TPageMargins{0, 40, 0, 0} : TPageMargins{};
    g.MayTurn = !Turned;
    return g;
  }
  TFontCell MeasureFont(double points) override { return {RoundedAdvance * points, 1.2 * points}; }
  bool TurnToLandscape() override {
    Turned = CanTurn;
    return CanTurn;
  }
};

TEST(PageLayout, PlanPagesTurnsTheDeviceAndPlansAgainOnWhatItMeasures) {
  TTextLineSource store;
  Fill(store, {std::string(150, 'x'), "short"});
  {
    SCOPED_TRACE("turned");
    TFakeDevice device;
    auto layout = PlanPages(store, device);
    EXPECT_TRUE(device.Turned);
    EXPECT_TRUE(layout->Landscape());
    EXPECT_FALSE(layout->Turn());
    // The strip the turned device reported.
    EXPECT_EQ(layout->Margins().Top, 40);
  }
  {
    SCOPED_TRACE("refused");
    TFakeDevice device;
    device.CanTurn = false;
    auto layout = PlanPages(store, device);
    EXPECT_FALSE(layout->Landscape());
    EXPECT_EQ(layout->PointSize(), kMinPrintPoints);
    EXPECT_EQ(layout->WrapColumns(), 108u);
  }
  {
    SCOPED_TRACE("rounded wider");
    TTextLineSource narrower;
    Fill(narrower, {std::string(130, 'x'), "short"});
    TFakeDevice device;
    device.RoundedAdvance = 0.65;
    auto layout = PlanPages(narrower, device);
    // Planned again at the wider cell: smaller than the view's size, the line still fits the turned
    // page's width unwrapped.
    EXPECT_LT(layout->PointSize(), 9.75);
    EXPECT_LE(130 * 0.65 * layout->PointSize(), layout->TextWidth());
    EXPECT_EQ(layout->WrapColumns(), 0u);
  }
}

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
    // (774 - 20) / (1.2 x 9.75) upright; one long line in seven is no rare one: (527 - 20) / (1.2 x 8)
    // in landscape, wrapped
    EXPECT_EQ(layout.RowsPerPage(), longest == 60 ? 64u : 52u);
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
  // The page index counts from 0, so 1 of 5 is shown as "2 / 5". An empty source gives the word
  // for a download, an empty ECR number drops its whole text, and an empty date leaves the page
  // numbers without blanks before them.
  for (const auto& c : cases) EXPECT_EQ(PageHeader(c.Fields, 1, 5), c.Header) << c.Name;
  TPrintHeaderWords bg{"Изтеглен", "ФП №"};
  EXPECT_EQ(PageHeader({"", "123", "16.12.2026"}, 0, 1, bg),
            (TPrintHeader{"Изтеглен", "ФП №: 123", "16.12.2026    1 / 1"}));
}

TEST(PageLayout, TheDocumentIsTitledByTheFilePrinted) {
  struct {
    TPrintHeaderFields Fields;
    const char* Output;
    const char* Title;
  } cases[] = {{{"day1.bin", "1", ""}, "/tmp/out/day1.pdf", "day1.bin"},
               {{"", "1", ""}, "/tmp/out/40117723-2026-12-16.pdf", "40117723-2026-12-16.pdf"},
               {{"", "1", ""}, "", "Talonex"}};
  for (const auto& c : cases) EXPECT_EQ(DocumentTitle(c.Fields, c.Output, "Talonex"), c.Title) << c.Output;
}

}  // namespace
}  // namespace talonex::testing
