// The RTF writer and reader: what we write reads back, word processors' files read with their text
// and colours, and hostile input gives text or an error, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "CraftedRtf.h"
#include "LineStore.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "ViewFiles.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

constexpr TCharStyle kRegular{};
constexpr TCharStyle kBold{true, false, false};

std::string PlainOf(const std::vector<TStyledRun>& runs) {
  std::string text;
  for (const auto& r : runs) text += r.Text;
  return text;
}

// The runs of a view once line breaks are left out of the comparison of styles: a reader may give a
// line break the style of the text before or after it.
std::vector<TStyledRun> WithoutBreakStyles(const std::vector<TStyledRun>& runs) {
  std::vector<TStyledRun> out;
  for (const auto& r : runs) {
    for (char c : r.Text) {
      if (c == '\n') {
        if (out.empty()) out.push_back({"", kColorBlack, kRegular});
        out.back().Text.push_back('\n');
        continue;
      }
      if (out.empty() || out.back().Color != r.Color || out.back().Style != r.Style)
        out.push_back({"", r.Color, r.Style});
      out.back().Text.push_back(c);
    }
  }
  return out;
}

TEST(RtfWriter, ColourTableBoldRunsAndParagraphs) {
  std::string rtf = RunsToRtf({{"[Header]", kColorMaroon, kBold},
                               {" Archive\n", kColorMaroon, kRegular},
                               {"[Sell]", kColorBlack, kBold},
                               {" x\n", kColorBlack, kRegular}});
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue0;}"), std::string::npos);
  EXPECT_NE(rtf.find("\\cf1\\b [Header]\\b0  Archive\\par\r\n\\cf2\\b [Sell]\\b0  x\\par\r\n}"),
            std::string::npos);
}

TEST(RtfWriter, EscapesCodePageAndUnicode) {
  struct {
    const char* Text;
    const char* Rtf;
  } cases[] = {
      {"a\\b{c}d", "a\\\\b\\{c\\}d"},
      {"\t", "\\tab "},
      {"ХЛЯБ", "\\'d5\\'cb\\'df\\'c1"},
      {"€№\xC2\xA0", "\\'88\\'b9\\'a0"},            // in Windows-1251
      {"Σ", "\\u931?"},                             // outside it
      {"\xEF\xBC\xA1", "\\u-223?"},                 // U+FF21: above 32767, written negative
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600: a surrogate pair
      {"\x01", "\\'01"},
  };
  for (const auto& c : cases) {
    std::string rtf = RunsToRtf({{c.Text, kColorBlack, kRegular}});
    EXPECT_NE(rtf.find(c.Rtf), std::string::npos) << c.Text << "\n" << rtf;
    EXPECT_EQ(PlainOf(RtfToRuns(rtf)), c.Text) << c.Text;
  }
}

TEST(RtfRoundTrip, RunsComeBackAsTheyWent) {
  std::vector<TStyledRun> runs = {
      {"[Header]", kColorMaroon, kBold},
      {" Archive No: 7  Ecr ID: 123\n", kColorMaroon, kRegular},
      {"plain ", kColorBlack, kRegular},
      {"italic", TColor{1, 2, 3}, {false, true, false}},
      {"under", TColor{255, 255, 255}, {false, false, true}},
      {"all three", kColorGreen, {true, true, true}},
      {" ХЛЯБ Σ € \\{}\t\n\n", kColorPurple, kRegular},
  };
  EXPECT_EQ(RtfToRuns(RunsToRtf(runs)), runs);
  EXPECT_TRUE(RtfToRuns(RunsToRtf({})).empty());
}

TEST(RtfReader, FormattingAndText) {
  struct {
    const char* Rtf;
    std::vector<TStyledRun> Runs;
  } cases[] = {
      {R"({\rtf1 a{\b b}c})",
       {{"a", kColorBlack, kRegular}, {"b", kColorBlack, kBold}, {"c", kColorBlack, kRegular}}},
      {R"({\rtf1 \b1 a\b0 b\i c\i0\ul d\ulnone e\uldb f\ul0 g})",
       {{"a", kColorBlack, kBold},
        {"b", kColorBlack, kRegular},
        {"c", kColorBlack, {false, true, false}},
        {"d", kColorBlack, {false, false, true}},
        {"e", kColorBlack, kRegular},
        {"f", kColorBlack, {false, false, true}},
        {"g", kColorBlack, kRegular}}},
      // \cf0, the automatic first entry and an index past the table are all black; \plain resets.
      {R"({\rtf1{\colortbl;\red255\green0\blue0;;}\cf1 r\cf0 k\cf2 a\cf9 o\cf1\b x\plain y})",
       {{"r", TColor{255, 0, 0}, kRegular},
        {"kao", kColorBlack, kRegular},
        {"x", TColor{255, 0, 0}, kBold},
        {"y", kColorBlack, kRegular}}},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfToRuns(c.Rtf), c.Runs) << c.Rtf;
}

TEST(RtfReader, CharactersAndDestinations) {
  struct {
    const char* Rtf;
    const char* Text;
  } cases[] = {
      {R"({\rtf1 a\par b\line c\tab d\~e\emdash\endash\bullet})",
       "a\nb\nc\td\xC2\xA0"
       "e—–•"},
      {"{\\rtf1 a\\\r\nb\r\nc}", "a\nbc"},  // backslash + line end is a paragraph; bare line ends are nothing
      {R"({\rtf1\ansi\ansicpg1251 \'d5\'e0})", "Ха"},
      {R"({\rtf1\ansi \'e9\'80})", "é€"},  // no code page named: Windows-1252
      {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset204 X;}{\f1\fcharset0 Y;}}\f0\'c0\f1\'c0})", "АÀ"},
      {R"({\rtf1\uc1\u1041?\u-3913?\uc0\u1041\uc2\u1041\'3f\'3fz})", "Б\uF0B7ББz"},
      {R"({\rtf1\u55357?\u56832?})", "\xF0\x9F\x98\x80"},
      {R"({\rtf1\u55357?x})", "\xEF\xBF\xBDx"},  // a lone high surrogate
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\stylesheet{\s0 Normal;}}{\info{\title T}}{\*\generator G;})"
       R"({\pict\pngblip 89504e47}{\*\unknown hidden}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}ok})",
       "shownok"},
      {"{\\rtf1 a\\bin3 }}}b}", "ab"},  // binary data is never text, braces included
      {R"({\rtf1 a}tail after the document)", "a"},
      {R"({\rtf1 \{\}\\})", "{}\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainOf(RtfToRuns(c.Rtf)), c.Text) << c.Rtf;
}

// Every single-byte Windows code page that the register's languages use, named for the document
// (\ansicpg), for a font (\fcharset) or both (\cpg): the letters of its language, not Windows-1252's.
TEST(RtfReader, ReadsTheCodePagesOfTheRegistersLanguages) {
  struct {
    const char* Rtf;
    const char* Text;
  } cases[] = {
      {R"({\rtf1\ansi\ansicpg1250 \'c8ech \'8akoda \'b3\'f3d\'9f})", "Čech Škoda łódź"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 X;}}\f0\'c8ech})", "Čech"},
      {R"({\rtf1\ansi\ansicpg1253 \'c1\'e8\'de\'ed\'e1})", "Αθήνα"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset161 X;}}\f0\'d3})", "Σ"},
      {R"({\rtf1\ansi\ansicpg1254 \'dd\'fe\'f0\'dd})", "İşğİ"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset162 X;}}\f0\'de})", "Ş"},
      {R"({\rtf1\ansi\ansicpg1257 \'d0\'e0\'f0\'f5})", "Šąšõ"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset186 X;}}\f0\'eb\'e9})", "ėé"},
      {R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1250 X;}}\f0\'c8})", "Č"},
      {R"({\rtf1\ansi\ansicpg1250{\fonttbl{\f0\fcharset204 X;}{\f1 Y;}}\f0\'c0\f1\'c0})", "АŔ"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainOf(RtfToRuns(c.Rtf)), c.Text) << c.Rtf;
}

TEST(RtfReader, HostileInputGivesItsReadableText) {
  std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "b" + std::string(100000, '}') + "c}";
  std::string longWord = "{\\rtf1 a\\" + std::string(100000, 'x') + " b}";
  struct {
    std::string Rtf;
    std::string Text;
  } cases[] = {
      {"{\\rtf1 abc", "abc"},    // never closed
      {"{\\rtf1 a}}}}}b", "a"},  // closed too often
      {"{\\rtf1 {{{a}", "a"},
      {deep, "abc"},  // far deeper than any document
      {longWord, "ab"},
      {"{\\rtf1 \\cf99999999999999999999999 a\\fs-99999999999999999 b}", "ab"},
      {"{\\rtf1\\uc0 \\u99999999999999 \\u-99999999999999 c}",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "c"},  // out of range: U+FFFD
      {"{\\rtf1 \\uc99999999999\\u1041 abcdefghijklmnopqrstuvwxyz}", "Бqrstuvwxyz"},
      {"{\\rtf1 a\\bin99999999999999999999 bcd}", "a"},
      {"{\\rtf1 a\\bin-5 b}", "ab"},
      {"{\\rtf1 a\\'", "a"},
      {"{\\rtf1 a\\'4", "a"},
      {"{\\rtf1 a\\'4g b}", "ag b"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 a\\u", "a"},
      {"{\\rtf1 a\\u-", "a-"},  // no number: "-" is text
      {std::string("{\\rtf1 a\0b}", 11), "ab"},
      {"{\\rtf1{\\colortbl\\red999\\green-5\\blue300;}\\cf1 x}", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainOf(RtfToRuns(c.Rtf)), c.Text) << c.Rtf.substr(0, 80);
}

// Files made to cost the reader most (the fuzz corpus holds small ones, bench_view times large
// ones): a long font table before the text, a colour change at every character. They read whole
// and right; the pieces stay small, and one change costs the view's store one mark.
TEST(RtfReader, CraftedTablesAndRunsReadWhole) {
  std::string fonts = RtfManyFonts(3000, 5000);
  std::string text;
  for (int c = 0; c < 5000; ++c) text += c % 64 == 63 ? "а\n" : "а";
  EXPECT_EQ(PlainOf(RtfToRuns(fonts)), text);

  std::string colors = RtfManyColorChanges(20000, 5000);
  size_t pieces = 0, biggest = 0;
  TLineStore store;
  ReadRtf(colors, [&](std::string_view piece, TColor color, TCharStyle style) {
    ++pieces;
    biggest = std::max(biggest, piece.size());
    store.SetStyle({color, style});
    store.Append(piece);
  });
  EXPECT_EQ(pieces, 20000u);  // every "x" in its own colour, its line break with it
  EXPECT_LE(biggest, 2u);
  EXPECT_EQ(store.LineCount(), 20000u / 64 + 1);
  EXPECT_EQ(store.Colors().size(), 5000u);
  // The store's memory: the text, one 8-byte mark per change and the distinct styles, not more.
  EXPECT_LT(store.MemoryBytes(), (size_t{1} << 20) + 20000 * 8 + 10000 * 64 + 65536 * 8 * 2);
}

TEST(RtfReader, LongTextComesInBoundedPiecesAndProgressCanStopIt) {
  std::string rtf = "{\\rtf1 " + std::string(1'000'000, 'x') + "\\cf0 y}";
  size_t total = 0, biggest = 0;
  std::vector<size_t> told;
  bool whole = ReadRtf(
      rtf,
      [&](std::string_view piece, TColor, TCharStyle) {
        total += piece.size();
        biggest = std::max(biggest, piece.size());
      },
      [&](size_t done, size_t size) {
        EXPECT_EQ(size, rtf.size());
        told.push_back(done);
        return true;
      });
  EXPECT_TRUE(whole);
  EXPECT_EQ(total, 1'000'001u);
  EXPECT_LE(biggest, kRtfMaxPiece);
  ASSERT_GE(told.size(), 3u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  // Stopped at the first report: false, and what came before is all that came.
  total = 0;
  EXPECT_FALSE(ReadRtf(
      rtf, [&](std::string_view piece, TColor, TCharStyle) { total += piece.size(); },
      [](size_t, size_t) { return false; }));
  EXPECT_LT(total, 300'000u);
}

TEST(RtfReader, RandomBytesAfterTheSignatureNeverCrash) {
  std::mt19937 random(20240229);
  const char alphabet[] = "{}\\\\\\'0123456789abcdefuclbinparx- ;*\r\n\x80\xff";
  for (int n = 0; n < 3000; ++n) {
    std::string rtf = "{\\rtf1 ";
    size_t len = random() % 300;
    for (size_t i = 0; i < len; ++i) rtf.push_back(alphabet[random() % (sizeof alphabet - 1)]);
    std::vector<TStyledRun> runs = RtfToRuns(rtf);
    for (const auto& r : runs) EXPECT_FALSE(r.Text.empty());
  }
}

TEST(RtfReader, LooksLikeRtf) {
  EXPECT_TRUE(LooksLikeRtf("{\\rtf1}"));
  EXPECT_TRUE(LooksLikeRtf("\xEF\xBB\xBF \r\n{\\rtf"));
  EXPECT_FALSE(LooksLikeRtf(""));
  EXPECT_FALSE(LooksLikeRtf("{\\rt"));
  EXPECT_FALSE(LooksLikeRtf("[Header] Archive No: 7"));
  EXPECT_FALSE(LooksLikeRtf("x{\\rtf1}"));
}

TEST(RtfFixtures, LibreOfficeResavedOurFileWithTextColoursAndBold) {
  TMemoryRichView ours;
  Render(ours, TwoReceipts());
  std::vector<TStyledRun> theirs = RtfToRuns(ReadFile(FixturePath("lo_resaved_example.rtf")));
  EXPECT_EQ(WithoutBreakStyles(theirs), WithoutBreakStyles(ours.StyledRuns()));
}

TEST(RtfFixtures, LibreOfficeFromHtml) {
  std::vector<TStyledRun> runs = RtfToRuns(ReadFile(FixturePath("lo_from_html.rtf")));
  const TColor green{0, 128, 0};
  std::vector<TStyledRun> expected = {
      {"[Header]", kColorMaroon, kBold},
      {" Archive No: 7\n", kColorMaroon, kRegular},
      {"[BonHeader]", kColorBlue, kBold},
      {" Bon 34\n", kColorBlue, kRegular},
      {"Плащане ", green, kRegular},
      {"курсив", green, {false, true, false}},
      {" и ", green, kRegular},
      {"подчертано", green, {false, false, true}},
      {"\nBraces {x} and back\\slash, euro € and sigma Σ\n", kColorBlack, kRegular},
  };
  EXPECT_EQ(WithoutBreakStyles(runs), WithoutBreakStyles(expected));
}

TEST(RtfFixtures, WordPadStyle) {
  std::vector<TStyledRun> runs = RtfToRuns(ReadFile(FixturePath("wordpad_style.rtf")));
  std::vector<TStyledRun> expected = {
      {"[Header]", kColorMaroon, kBold}, {" Archive No: 7\n", kColorMaroon, kRegular},
      {"ХЛЯБ ", kColorBlue, kRegular},   {"underlined", kColorBlue, {false, false, true}},
      {" ", kColorBlue, kRegular},       {"italic", kColorBlue, {false, true, false}},
      {"\tend\n", kColorBlue, kRegular}, {"éБ\n", kColorBlack, kRegular},
  };
  EXPECT_EQ(runs, expected);
}

}  // namespace
}  // namespace talonex::testing
