// The journal view's model without a display: what keys, clicks and drags do to the caret and the
// selection, what Copy gives, find (forward, backward, round the end, Cyrillic without regard to case,
// across a journal's blocks, cancelled), the scroll position and the context kept around a hit, the
// zoom's one rounding, the painted lines' runs and cells, and the status bar's counts.
#include "ViewModel.h"

#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "JournalLineSource.h"

namespace talonex {
namespace {

using namespace std::chrono_literals;

// A model 10 pixels a line, 8 a cell, showing 10 whole lines 50 cells wide.
class ViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.SetMetrics(10, 8);
    model_.SetViewport(2 * TViewModel::kMargin + 400, TViewModel::kMargin + 100);
    model_.OnChange = [this](unsigned changes) { changes_ |= changes; };
  }
  void Show(const std::string& text) {
    model_.Clear();
    model_.SetColor(kColorBlack);
    model_.AppendText(text);
  }
  // The point in the middle of a cell's left half of a row on the screen.
  static double X(int cell) { return TViewModel::kMargin + cell * 8 + 2; }
  static double Y(int row) { return TViewModel::kMargin + row * 10 + 5; }
  TViewModel model_;
  unsigned changes_ = 0;
};

// "😀" is U+1F600: two UTF-16 units, one cell.
const char* const kText = "abc def\nd\xF0\x9F\x98\x80" "e\n\nlast line";

struct TKeyCase {
  const char* Name;
  TViewPos From;
  TViewKey Key;
  bool Shift, Control;
  TViewPos Caret, Anchor;
};

void PrintTo(const TKeyCase& c, std::ostream* os) {
  *os << c.Name;
}

class ViewModelKeys : public ViewModelTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(ViewModelKeys, MoveTheCaret) {
  const TKeyCase& c = GetParam();
  Show(kText);
  model_.Select(c.From, c.From);
  EXPECT_TRUE(model_.Key(c.Key, c.Shift, c.Control));
  EXPECT_EQ(model_.Caret(), c.Caret);
  EXPECT_EQ(model_.Anchor(), c.Anchor);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewModelKeys,
    ::testing::Values(
        TKeyCase{"RightOverAPairAtOnce", {1, 1}, TViewKey::Right, false, false, {1, 3}, {1, 3}},
        TKeyCase{"LeftOverAPairAtOnce", {1, 3}, TViewKey::Left, false, false, {1, 1}, {1, 1}},
        TKeyCase{"LeftAtLineStartToPreviousEnd", {1, 0}, TViewKey::Left, false, false, {0, 7}, {0, 7}},
        TKeyCase{"RightAtLineEndToNextStart", {0, 7}, TViewKey::Right, false, false, {1, 0}, {1, 0}},
        TKeyCase{"DownIntoAPairGoesToItsStart", {0, 2}, TViewKey::Down, false, false, {1, 1}, {1, 1}},
        TKeyCase{"DownToAShorterLine", {1, 4}, TViewKey::Down, false, false, {2, 0}, {2, 0}},
        TKeyCase{"UpOnTheFirstLineStays", {0, 3}, TViewKey::Up, false, false, {0, 3}, {0, 3}},
        TKeyCase{"ShiftEndSelectsToLineEnd", {3, 2}, TViewKey::End, true, false, {3, 9}, {3, 2}},
        TKeyCase{"ControlHomeToTheStart", {3, 2}, TViewKey::Home, false, true, {0, 0}, {0, 0}},
        TKeyCase{"ControlShiftEndSelectsAll", {0, 0}, TViewKey::End, true, true, {3, 9}, {0, 0}},
        TKeyCase{"PageDownStopsAtTheLastLine", {0, 0}, TViewKey::PageDown, false, false, {3, 0}, {3, 0}}),
    [](const ::testing::TestParamInfo<TKeyCase>& p) { return std::string(p.param.Name); });

TEST_F(ViewModelTest, PressesPlaceDoubleClicksSelectWordsAndTripleClicksLines) {
  Show(kText);
  struct TClick {
    int Cell, Row;
    bool Shift, Double;
    std::chrono::milliseconds Time;
    TViewPos Anchor, Caret;
  };
  const TClick clicks[] = {
      {5, 0, false, false, 1000ms, {0, 5}, {0, 5}},    // a press: the caret
      {5, 0, false, true, 1200ms, {0, 4}, {0, 7}},     // a double click: the word "def"
      {5, 0, false, false, 1400ms, {0, 0}, {1, 0}},    // a press soon after: the line with its break
      {5, 0, false, false, 1500ms, {0, 5}, {0, 5}},    // and once more: the caret again
      {1, 1, false, false, 5000ms, {1, 1}, {1, 1}},    // before the pair
      {2, 1, true, false, 5100ms, {1, 1}, {1, 3}},     // Shift: the selection to the pair's end
      {1, 1, false, true, 9100ms, {1, 0}, {1, 4}},     // the word holds the character outside the BMP
      {1, 2, false, false, 9200ms, {2, 0}, {2, 0}},    // soon after, on another line: a press
      {5, 0, false, true, 9300ms, {0, 4}, {0, 7}},     //
      {5, 0, false, false, 20000ms, {0, 5}, {0, 5}},   // long after a double click: a press
      {40, 3, false, false, 21000ms, {3, 9}, {3, 9}},  // past a line's end: its end
      {0, 9, false, false, 30000ms, {3, 9}, {3, 9}},   // below the last line: the end of the text
  };
  for (const TClick& c : clicks) {
    SCOPED_TRACE(c.Time.count());
    model_.Press(X(c.Cell), Y(c.Row), c.Shift, c.Double, c.Time);
    EXPECT_EQ(model_.Anchor(), c.Anchor);
    EXPECT_EQ(model_.Caret(), c.Caret);
  }
  // A drag extends from the press; above the view it takes the line there.
  model_.Press(X(2), Y(3), false, false, 40000ms);
  model_.Drag(X(1), Y(0));
  EXPECT_EQ(model_.Anchor(), (TViewPos{3, 2}));
  EXPECT_EQ(model_.Caret(), (TViewPos{0, 1}));
}

TEST_F(ViewModelTest, CopyGivesTheFacesLineBreaks) {
  Show(kText);
  model_.Select({0, 4}, {1, 3});
  EXPECT_EQ(model_.SelectedText("\r\n"), "def\r\nd\xF0\x9F\x98\x80");
  EXPECT_EQ(model_.SelectedUtf16(u"\n"), u"def\nd\U0001F600");
  model_.SelectAll();
  EXPECT_EQ(model_.SelectedText(), kText);
  model_.Select({2, 0}, {2, 0});
  EXPECT_EQ(model_.SelectedText(), "");
}

TEST_F(ViewModelTest, FindGoesRoundAndFoldsCyrillic) {
  Show("Хляб бял\nмляко\nХЛЯБ черен\nхляб");
  struct TStep {
    const char* Needle;
    bool Backward;
    TViewModel::TFindResult Result;
    TViewPos Anchor, Caret;
  };
  using R = TViewModel::TFindResult;
  const TStep steps[] = {
      {"хляб", false, R::Found, {0, 0}, {0, 4}},
      {"хляб", false, R::Found, {2, 0}, {2, 4}},
      {"ХЛЯБ", false, R::Found, {3, 0}, {3, 4}},
      {"хляб", false, R::Found, {0, 0}, {0, 4}},  // round the end
      {"хляб", true, R::Found, {3, 0}, {3, 4}},   // backward from the first hit: round the start
      {"хляб", true, R::Found, {2, 0}, {2, 4}},
      {"сирене", false, R::NotFound, {2, 0}, {2, 4}},  // the selection stays
      {"", false, R::NotFound, {2, 0}, {2, 4}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Needle);
    EXPECT_EQ(model_.Find(s.Needle, s.Backward), s.Result);
    EXPECT_EQ(model_.Anchor(), s.Anchor);
    EXPECT_EQ(model_.Caret(), s.Caret);
  }
}

TEST_F(ViewModelTest, AHitIsShownWithContextAroundIt) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += (i == 50 ? "needle " : "hay ") + std::to_string(i) + "\n";
  Show(text);
  ASSERT_EQ(model_.PageLines(), 10u);
  ASSERT_EQ(model_.Find("needle", false), TViewModel::TFindResult::Found);
  // The hit is not on the last line shown: lines after it show too, and lines before it.
  EXPECT_GE(model_.Top() + model_.PageLines() - 1, 50 + TViewModel::kFindContext);
  EXPECT_LE(model_.Top() + TViewModel::kFindContext, 50u);
  // Backward from the end the same, from below.
  model_.Select({99, 0}, {99, 0});
  model_.ScrollTo(model_.MaxTop());
  ASSERT_EQ(model_.Find("needle", true), TViewModel::TFindResult::Found);
  EXPECT_LE(model_.Top() + TViewModel::kFindContext, 50u);
  EXPECT_GE(model_.Top() + model_.PageLines() - 1, 50 + TViewModel::kFindContext);
}

TEST_F(ViewModelTest, FindWalksAJournalsBlocksAndCanBeCancelled) {
  std::string d = "header ArchiveNo=1 EcrId=9\n";
  for (int i = 0; i < 1400; ++i)
    d += "receipt DecPoint=2 BonNo=" + std::to_string(i) + "\nsale Code=1 Name=MILK Price=1 Quantity=1\n"
         "payment NotLast=0 PayType=0 Date=01.01.2005 Time=10:00 TotalSum=1 EnteredSum=1\n";
  d += "receipt DecPoint=2\nsale Code=2 Name=\"ХЛЯБ\" Price=1 Quantity=1\n";
  TByteStream archive(BuildArchive(d));
  model_.ShowLines(std::make_shared<TJournalLineSource>(archive, archive.Size(), TRegionalSettings{}));
  ASSERT_GT(model_.LineCount(), 3 * TJournalLineSource::kBlockRecords);
  EXPECT_EQ(model_.Find("хляб", false), TViewModel::TFindResult::Found);
  EXPECT_EQ(model_.Caret().Line, model_.LineCount() - 2);
  EXPECT_EQ(model_.SelectedText(), "ХЛЯБ");
  // A search told to stop at its first look (after some thousand lines) stops there, the selection as
  // it was.
  model_.Select({0, 0}, {0, 0});
  size_t looks = 0;
  EXPECT_EQ(model_.Find("nowhere", false,
                        [&looks](size_t done, size_t lines) {
                          ++looks;
                          EXPECT_LT(done, lines);
                          return false;
                        }),
            TViewModel::TFindResult::Cancelled);
  EXPECT_EQ(looks, 1u);
  EXPECT_EQ(model_.Caret(), (TViewPos{0, 0}));
}

TEST(ViewZoom, OnePercentAndLimits) {
  struct TZoom {
    int Steps, Pixels, Percent;
  };
  const TZoom zooms[] = {{0, 13, 100}, {1, 14, 108}, {-1, 12, 92}, {-7, 6, 46}, {-20, 6, 46}, {59, 72, 554},
                         {100, 72, 554}};
  for (const TZoom& z : zooms) {
    SCOPED_TRACE(z.Steps);
    EXPECT_EQ(ZoomPixels(z.Steps), z.Pixels);
    EXPECT_EQ(ZoomPercent(z.Steps), z.Percent);
  }
  EXPECT_DOUBLE_EQ(ZoomPoints(0), 9.75);
}

TEST_F(ViewModelTest, CtrlWheelZoomsAndTellsTheWindow) {
  Show(kText);
  changes_ = 0;
  model_.Wheel(60, true, false);
  EXPECT_EQ(model_.Zoom(), 0);  // half a notch
  model_.Wheel(60, true, false);
  EXPECT_EQ(model_.Zoom(), 1);
  EXPECT_TRUE(changes_ & TViewModel::kZoom);
  changes_ = 0;
  model_.SetZoom(kMaxZoom + 5);  // the window logic's own: clamped, not told back
  EXPECT_EQ(model_.Zoom(), kMaxZoom);
  EXPECT_FALSE(changes_ & TViewModel::kZoom);
}

TEST_F(ViewModelTest, PaintedLinesSplitAtSelectionStylesAndTabs) {
  model_.Clear();
  model_.SetColor(kColorMaroon);
  model_.SetBold(true);
  model_.AppendText("[H]");
  model_.SetBold(false);
  model_.AppendText("\tx\xE2\x80\xAF" "y\n");  // a tab, then "x", a narrow no-break space, "y"
  model_.Select({0, 1}, {0, 5});
  std::vector<TPaintLine> lines = model_.PaintLines();
  ASSERT_EQ(lines.size(), 2u);
  const TPaintLine& p = lines[0];
  EXPECT_EQ(p.Text, u"[H]\tx y");
  EXPECT_EQ(p.Cells, (std::vector<int>{0, 1, 2, 3, 8, 9, 10, 11}));
  const TTextStyle bold{kColorMaroon, TCharStyle{true, false, false}}, regular{kColorMaroon, TCharStyle{}};
  EXPECT_EQ(p.Runs, (std::vector<TPaintRun>{{0, 1, bold, false}, {1, 3, bold, true}, {4, 5, regular, true},
                                            {5, 7, regular, false}}));
  EXPECT_TRUE(p.Selection);
  EXPECT_EQ(p.SelectionFrom, 1);
  EXPECT_EQ(p.SelectionTo, 9);
  EXPECT_TRUE(p.Caret);
  EXPECT_EQ(p.CaretCell, 9);
  EXPECT_EQ(p.Y, TViewModel::kMargin);
  EXPECT_EQ(lines[1].Y, TViewModel::kMargin + 10);
}

TEST_F(ViewModelTest, CountsAndTheHintFollowWhatIsShown) {
  auto english = [](const char* text) { return std::string(text); };
  EXPECT_TRUE(model_.ShowsHint());
  EXPECT_EQ(CountsText(model_.Counts(), english, ","), "No journal");
  Show("one\ntwo");
  EXPECT_FALSE(model_.ShowsHint());
  EXPECT_EQ(CountsText(model_.Counts(), english, ","), "2 lines of text");
  std::string d = "header ArchiveNo=1 EcrId=9\nreceipt DecPoint=2\n";
  TByteStream archive(BuildArchive(d));
  changes_ = 0;
  model_.ShowLines(std::make_shared<TJournalLineSource>(archive, archive.Size(), TRegionalSettings{}));
  EXPECT_TRUE(changes_ & TViewModel::kText);
  EXPECT_EQ(CountsText(model_.Counts(), english, ","), "2 records, 1 receipt");
  TViewCounts many{TViewCounts::TKind::Journal, 1234567, 1000, 0};
  EXPECT_EQ(CountsText(many, english, "\xE2\x80\xAF"), "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567 records, 1\xE2\x80\xAF" "000 receipts");
  EXPECT_EQ(CountsText(many, english, ""), "1234567 records, 1000 receipts");
  model_.Clear();
  EXPECT_TRUE(model_.ShowsHint());
}

TEST_F(ViewModelTest, ScrollsWithinTheText) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::string(static_cast<size_t>(i), 'w') + "\n";
  Show(text);
  EXPECT_EQ(model_.MaxTop(), 31u - 10u);
  model_.ScrollTo(1000);
  EXPECT_EQ(model_.Top(), model_.MaxTop());
  model_.Wheel(120, false, false);  // a notch away from the user: three lines up
  EXPECT_EQ(model_.Top(), model_.MaxTop() - 3);
  // The widest line's 29 cells, the caret's one and the margins, against 50 cells shown: no range.
  EXPECT_EQ(model_.MaxLeft(), 0);
  Show(std::string(100, 'w'));
  EXPECT_EQ(model_.MaxLeft(), (100 + 1) * 8 - 400);
  model_.Key(TViewKey::End, false, false);
  EXPECT_EQ(model_.Left(), model_.MaxLeft());
}

}  // namespace
}  // namespace talonex
