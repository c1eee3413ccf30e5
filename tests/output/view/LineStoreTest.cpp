// The view's line store against the in-memory view: the same appends give the same text, runs and
// lines, also where lines cross the store's blocks and pieces cross lines.
#include <gtest/gtest.h>

#include "Cp1251.h"
#include "LineStore.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

// The store's content as runs of one style (adjacent runs differ), as the views give it.
std::vector<TStyledRun> RunsOf(const TLineStore& store) {
  std::vector<TStyledRun> runs;
  store.ForEachPiece([&runs](std::string_view text, const TTextStyle& s) {
    if (runs.empty() || runs.back().Color != s.Color || runs.back().Style != s.Style)
      runs.push_back(TStyledRun{std::string(), s.Color, s.Style});
    runs.back().Text += text;
  });
  return runs;
}

// Lines of the store put back together with "\n", and the pieces of every line joined.
std::string LinesOf(const TLineStore& store) {
  std::string text;
  for (size_t i = 0; i < store.LineCount(); ++i) {
    std::string pieces;
    store.ForEachPieceOfLine(i, [&pieces](std::string_view t, const TTextStyle&) { pieces += t; });
    EXPECT_EQ(pieces, store.Line(i)) << i;
    if (i > 0) text += '\n';
    text += store.Line(i);
  }
  return text;
}

struct TAppend {
  TColor Color;
  bool Bold;
  std::string Text;
};

void Check(const std::vector<TAppend>& appends) {
  TLineStore store;
  TMemoryRichView memory;
  for (const TAppend& a : appends) {
    store.SetStyle(TTextStyle{a.Color, TCharStyle{a.Bold, false, false}});
    store.Append(a.Text);
    memory.SetColor(a.Color);
    memory.SetBold(a.Bold);
    memory.AppendText(a.Text);
  }
  EXPECT_EQ(RunsOf(store), memory.StyledRuns());
  EXPECT_EQ(LinesOf(store), memory.PlainText());
  EXPECT_EQ(store.Utf16Length(), memory.TextLength());
  EXPECT_EQ(store.Utf16Length(), Utf16Length(memory.PlainText()));
  EXPECT_EQ(store.TextBytes(), memory.PlainText().size());
}

TEST(LineStore, SameContentAsTheMemoryView) {
  const std::string kilo(1000, 'k');
  std::vector<std::vector<TAppend>> cases = {
      {},
      {{kColorBlue, true, "a"}},
      {{kColorBlue, true, "\r\n"}, {kColorGreen, false, "\r"}, {kColorGreen, false, "\n"}},
      {{kColorMaroon, true, "[Header]"}, {kColorMaroon, false, " x\r\n"}, {kColorGreen, false, "\r\n"}},
      // A style change exactly at a line start, and a line break in a new style.
      {{kColorBlue, false, "abc\n"}, {kColorGreen, true, "xyz"}, {kColorBlack, false, "\nq"}},
      {{kColorBlue, false, "Σ ХЛЯБ \xF0\x9F\x98\x80\t\xC2\xA0"}, {kColorBlue, true, "\r\r\n\n"}},
      // Bytes that are no UTF-8: one unit each, as the window shows them.
      {{kColorBlue, false, "a\xFF\xF5\xED\xA0\x80\xE2\x82\r\n\x80"}},
  };
  // Lines that fill several blocks of the store, the unfinished line moving along with its styles.
  std::vector<TAppend> many;
  for (int i = 0; i < 3000; ++i) {
    many.push_back({kColorPurple, true, "[L" + std::to_string(i) + "]"});
    many.push_back({i % 3 ? kColorBlack : kColorGreen, false, kilo.substr(0, static_cast<size_t>(i % 997))});
    many.push_back({kColorBlue, false, i % 5 ? "\r\n" : " tail"});
  }
  cases.push_back(many);
  // One text larger than a block, many lines in one append.
  std::string big;
  for (int i = 0; i < 80000; ++i) big += "line " + std::to_string(i) + " ХЛЯБ\r\n";
  cases.push_back(
      {{kColorBlack, false, "before "}, {kColorBlack, false, big}, {kColorMaroon, true, "after"}});
  // A line that grows past several blocks in small pieces, after a short one.
  std::vector<TAppend> longLine{{kColorBlack, false, "short\r\n"}};
  for (int i = 0; i < 400; ++i)
    longLine.push_back({i % 2 ? kColorBlue : kColorGreen, i % 3 == 0, kilo + kilo + kilo + kilo + kilo});
  longLine.push_back({kColorBlack, false, "\r\nend"});
  cases.push_back(longLine);
  for (const auto& c : cases) Check(c);
}

TEST(LineStore, LinesColoursAndLongestLine) {
  TLineStore store;
  store.SetStyle(TTextStyle{kColorBlue, TCharStyle{true}});
  store.Append("ab\r\n");
  store.SetStyle(TTextStyle{kColorMaroon, TCharStyle{}});
  store.Append("ХЛЯБ \xF0\x9F\x98\x80\n");
  store.SetStyle(TTextStyle{kColorBlue, TCharStyle{}});
  store.Append("c");
  ASSERT_EQ(store.LineCount(), 3u);
  EXPECT_EQ(store.Line(0), "ab");
  EXPECT_EQ(store.Line(1), "ХЛЯБ \xF0\x9F\x98\x80");
  EXPECT_EQ(store.Line(2), "c");
  EXPECT_EQ(store.Line(3), "");
  EXPECT_EQ(store.LongestLine(), 7u);  // four letters, a blank and a character of two UTF-16 units
  EXPECT_EQ(store.Colors(), (std::vector<TColor>{kColorBlue, kColorMaroon}));
  store.Clear();
  EXPECT_EQ(store.LineCount(), 1u);
  EXPECT_EQ(store.Utf16Length(), 0u);
  EXPECT_TRUE(store.Colors().empty());
}

TEST(LineStore, FindIgnoresCaseGoesRoundAndNeverSpansLines) {
  TLineStore store;
  store.Append("Alpha beta\nхляб Бета\nALPHA\nal\npha");
  struct {
    const char* Needle;
    size_t Line, Column;  // start
    bool Backward;
    bool Found;
    size_t HitLine, HitColumn;
  } cases[] = {
      {"alpha", 0, 0, false, true, 0, 0},
      {"alpha", 0, 1, false, true, 2, 0},
      {"alpha", 2, 1, false, true, 0, 0},  // round the end
      {"alpha", 0, 0, true, true, 2, 0},   // backward round the start
      {"alpha", 2, 5, true, true, 2, 0},
      {"ХЛЯБ", 0, 3, false, true, 1, 0},  // Cyrillic capitals find small letters
      {"бета", 1, 0, false, true, 1, 5},
      {"БЕТА", 1, 6, false, true, 1, 5},   // round everything (Latin "beta" is no hit) back to itself
      {"alpha", 3, 0, false, true, 0, 0},  // "al\npha" is no hit
      {"gamma", 1, 2, false, false, 1, 2},
      {"", 0, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    size_t line = c.Line, column = c.Column;
    EXPECT_EQ(store.Find(c.Needle, line, column, c.Backward), c.Found) << c.Needle << " " << c.Line;
    EXPECT_EQ(line, c.HitLine) << c.Needle << " " << c.Line;
    EXPECT_EQ(column, c.HitColumn) << c.Needle << " " << c.Line;
  }
}

}  // namespace
}  // namespace talonex::testing
