// Printing on Windows, each page painted into an enhanced metafile instead of a printer: the records
// the pages hold (EMR_EXTTEXTOUTW and the colours and fonts before them) show that the header and
// every line's text went out, in its colours and styles, each piece in its column, inside the page,
// inside the margins, with the font made smaller, the page turned or the lines wrapped as the page
// rules say.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <ostream>
#include <string>
#include <vector>

#include "LineSource.h"
#include "Printing.h"
#include "ViewModel.h"
#include "Win32Text.h"
#include "WindowProbe.h"

namespace talonex::win32 {
namespace {

// A4 in pixels of a 96-dpi device, and its margins of 12 mm.
constexpr SIZE kA4{794, 1123};
constexpr LONG kMargin = 45;

// Pages into metafiles, measured on a memory DC of the screen.
class TMetafileTarget : public TPageTarget {
 public:
  // The memory DC gives the printing code a device to measure text on. With canTurn false the
  // target refuses landscape, which drives the code to its wrapping rule.
  explicit TMetafileTarget(bool canTurn = true) : device_(CreateCompatibleDC(nullptr)), canTurn_(canTurn) {}
  // Pages owns its metafiles, so a test may read them only while the target lives.
  ~TMetafileTarget() override {
    for (HENHMETAFILE page : Pages) DeleteEnhMetaFile(page);
    if (device_) DeleteDC(device_);
  }
  // A copy would delete the same metafiles and DC a second time.
  TMetafileTarget(const TMetafileTarget&) = delete;
  TMetafileTarget& operator=(const TMetafileTarget&) = delete;

  HDC Device() override { return device_; }
  SIZE PaperSize() override { return landscape_ ? SIZE{kA4.cy, kA4.cx} : kA4; }
  TPageMargins Unprintable() override { return {}; }
  bool Landscape() override { return landscape_; }
  bool TurnToLandscape() override {
    if (!canTurn_ || !Pages.empty()) return false;
    landscape_ = true;
    return true;
  }
  HDC StartPage() override {
    page_ = CreateEnhMetaFileW(device_, nullptr, nullptr, nullptr);
    return page_;
  }
  void EndPage() override {
    Pages.push_back(CloseEnhMetaFile(page_));
    if (OnEndPage) OnEndPage();
  }
  void Finish() override { Finished = true; }
  void Abort() noexcept override { Aborted = true; }

  std::vector<HENHMETAFILE> Pages;
  std::function<void()> OnEndPage;
  bool Finished = false;
  bool Aborted = false;

 private:
  HDC device_;
  HDC page_ = nullptr;
  bool canTurn_;
  bool landscape_ = false;
};

// A text drawn on a page, with what was in effect for it.
struct TDrawn {
  std::wstring Text;
  // X and Y are the record's reference point. Right and Bottom are worked out from the character
  // advances and the font height, not from the painted glyphs.
  LONG X = 0, Y = 0, Right = 0, Bottom = 0;
  COLORREF Color = 0;
  LONG Weight = FW_NORMAL;
};

// Walks through the records in order and keeps the colour and font in effect, as playing the page
// would. A text record names neither, so each TDrawn takes a copy of the state at that moment.
std::vector<TDrawn> DrawnTexts(HENHMETAFILE page) {
  struct TState {
    std::vector<TDrawn> Drawn;
    // Keyed by the index the metafile gives the object, which later select records refer to.
    std::map<DWORD, LOGFONTW> Fonts;
    LOGFONTW Font{};
    COLORREF Color = 0;
  } state;
  // No DC is needed, since the callback only reads the records and plays none.
  EnumEnhMetaFile(
      nullptr, page,
      [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int {
        auto& s = *reinterpret_cast<TState*>(data);
        const auto* bytes = reinterpret_cast<const BYTE*>(record);
        switch (record->iType) {
          case EMR_SETTEXTCOLOR:
            s.Color = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
            break;
          case EMR_EXTCREATEFONTINDIRECTW: {
            const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
            // An index can be given out again after its object was deleted, so the newer font
            // replaces the older one.
            s.Fonts[font->ihFont] = font->elfw.elfLogFont;
            break;
          }
          case EMR_SELECTOBJECT: {
            auto found = s.Fonts.find(reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject);
            // Pens, brushes and stock objects are selected by the same record. They are not in the
            // map, and the font must stay as it was.
            if (found != s.Fonts.end()) s.Font = found->second;
            break;
          }
          case EMR_EXTTEXTOUTW: {
            const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
            TDrawn d;
            // offString counts bytes from the start of the record, hence the BYTE pointer. The
            // length comes from nChars, as no terminating zero is promised.
            d.Text.assign(reinterpret_cast<const wchar_t*>(bytes + out->emrtext.offString), out->emrtext.nChars);
            d.X = out->emrtext.ptlReference.x;
            d.Y = out->emrtext.ptlReference.y;
            d.Right = d.X;
            if (out->emrtext.offDx) {
              const auto* dx = reinterpret_cast<const INT*>(bytes + out->emrtext.offDx);
              // The advances add up to the end of the text: X 10 with advances 7, 7 and 8 gives
              // Right 32. Without an advance array Right stays at X.
              for (DWORD i = 0; i < out->emrtext.nChars; ++i) d.Right += dx[i];
            }
            // lfHeight is negative when it gives the character height and positive for the cell
            // height, so its sign is dropped. A height of -13 at Y 40 gives Bottom 53, with Y
            // taken as the top of the text.
            d.Bottom = d.Y + std::abs(s.Font.lfHeight);
            d.Color = s.Color;
            d.Weight = s.Font.lfWeight;
            s.Drawn.push_back(d);
            break;
          }
          default:
            break;
        }
        // Zero would end the enumeration at this record.
        return 1;
      },
      &state, nullptr);
  return state.Drawn;
}

// A page as printed: the header's texts (above the first row), and the rows, each the pieces on it
// from the left.
struct TPrintedPage {
  std::vector<TDrawn> Header;
  std::vector<std::vector<TDrawn>> Rows;
};

TPrintedPage Printed(HENHMETAFILE page) {
  std::vector<TDrawn> drawn = DrawnTexts(page);
  TPrintedPage printed;
  // The header is drawn first, in the header's font, all on its first line.
  LONG headerY = drawn.empty() ? 0 : drawn.front().Y;
  std::map<LONG, std::vector<TDrawn>> rows;
  for (const TDrawn& d : drawn) {
    if (d.Y == headerY && rows.empty() && d.Weight == FW_NORMAL)
      printed.Header.push_back(d);
    else
      rows[d.Y].push_back(d);
  }
  for (auto& [y, pieces] : rows) {
    std::sort(pieces.begin(), pieces.end(), [](const TDrawn& a, const TDrawn& b) { return a.X < b.X; });
    printed.Rows.push_back(pieces);
  }
  return printed;
}

// Joins the pieces with nothing between them, so a lost or doubled blank shows up in the
// comparison.
std::wstring RowText(const std::vector<TDrawn>& row) {
  std::wstring text;
  for (const TDrawn& d : row) text += d.Text;
  return text;
}

// Tabs as the printout shows them: blanks to the next multiple of eight columns.
std::wstring Expanded(const std::string& utf8) {
  // The length so far is the column, counted in wide characters so that a Cyrillic letter takes
  // one. A tab gives at least one blank: after 8 characters it adds eight, and the text goes on at
  // column 16.
  std::wstring text;
  for (wchar_t c : WideFromUtf8(utf8)) {
    if (c == L'\t')
      do text += L' '; while (text.size() % 8 != 0);
    else
      text += c;
  }
  return text;
}

void ExpectInside(const TPrintedPage& page, SIZE size) {
  for (const auto& row : page.Rows)
    for (const TDrawn& d : row) {
      EXPECT_GE(d.X, kMargin) << Utf8FromWide(d.Text);
      EXPECT_GE(d.Y, kMargin) << Utf8FromWide(d.Text);
      EXPECT_LE(d.Right, size.cx - kMargin) << Utf8FromWide(d.Text);
      EXPECT_LE(d.Bottom, size.cy - kMargin) << Utf8FromWide(d.Text);
    }
}

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HDC probe = CreateEnhMetaFileW(target_.Device(), nullptr, nullptr, nullptr);
    if (!probe) GTEST_SKIP() << "no metafile can be made here";
    DeleteEnhMetaFile(CloseEnhMetaFile(probe));
  }
  void Append(const std::string& text, TColor color = kColorBlack, bool bold = false) {
    store_.SetColor(color);
    store_.SetStyle(TCharStyle{bold, false, false});
    store_.AppendText(text);
  }
  TMetafileTarget target_;
  TTextLineSource store_;
  TPrintHeaderFields fields_{"", "12345678", "16.12.2026"};
};

TEST_F(PrintingTest, EveryPieceOfEveryLineGoesOutInItsColourStyleAndColumn) {
  // Each piece's text is unique, so its record tells its colour and weight.
  Append("FISCAL RECEIPT", kColorBlue, true);
  Append("  No. 0042\n");
  Append("ХЛЯБ БЯЛ", kColorMaroon);
  Append("\t1.50\n", kColorGreen);
  Append("\n");
  Append("ОБЩА СУМА", kColorPurple, true);
  Append(" 12.50");

  TPrintResult result = PrintPages(target_, store_, ZoomPoints(0), fields_);
  ASSERT_TRUE(result.Completed);
  ASSERT_EQ(result.Pages, 1u);
  ASSERT_EQ(target_.Pages.size(), 1u);
  EXPECT_TRUE(target_.Finished);
  const TPrintedPage page = Printed(target_.Pages[0]);

  ASSERT_EQ(page.Header.size(), 3u);
  EXPECT_EQ(page.Header[0].Text, L"Downloaded");
  EXPECT_EQ(page.Header[1].Text, L"ECR ID: 12345678");
  EXPECT_EQ(page.Header[2].Text, L"16.12.2026    1 / 1");
  EXPECT_LE(page.Header[2].Right, kA4.cx - kMargin);
  EXPECT_GE(page.Header[0].X, kMargin);

  // The empty line prints nothing, but takes its row.
  ASSERT_EQ(page.Rows.size(), 3u);
  EXPECT_EQ(RowText(page.Rows[0]), L"FISCAL RECEIPT  No. 0042");
  EXPECT_EQ(RowText(page.Rows[1]), Expanded("ХЛЯБ БЯЛ\t1.50"));
  EXPECT_EQ(RowText(page.Rows[2]), Expanded("ОБЩА СУМА 12.50"));
  const LONG spacing = page.Rows[1][0].Y - page.Rows[0][0].Y;
  EXPECT_EQ(page.Rows[2][0].Y - page.Rows[1][0].Y, 2 * spacing);
  EXPECT_GT(page.Rows[0][0].Y, page.Header[0].Y);

  struct TExpected {
    std::wstring Text;
    TColor Color;
    bool Bold;
  };
  const TExpected pieces[] = {{L"FISCAL RECEIPT", kColorBlue, true},
                              {L"  No. 0042", kColorBlack, false},
                              {WideFromUtf8("ХЛЯБ БЯЛ"), kColorMaroon, false},
                              {Expanded("ХЛЯБ БЯЛ\t1.50").substr(8), kColorGreen, false},
                              {WideFromUtf8("ОБЩА СУМА"), kColorPurple, true},
                              {L" 12.50", kColorBlack, false}};
  for (const TExpected& piece : pieces) {
    SCOPED_TRACE(Utf8FromWide(piece.Text));
    const TDrawn* found = nullptr;
    for (const auto& row : page.Rows)
      for (const TDrawn& d : row)
        if (d.Text == piece.Text) found = &d;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Color, RGB(piece.Color.R, piece.Color.G, piece.Color.B));
    EXPECT_EQ(found->Weight >= FW_BOLD, piece.Bold);
  }
  // Each piece begins where the one before it ended: the columns line up.
  for (const auto& row : page.Rows)
    for (size_t i = 1; i < row.size(); ++i) EXPECT_EQ(row[i].X, row[i - 1].Right) << Utf8FromWide(row[i].Text);
  ExpectInside(page, kA4);
}

TEST_F(PrintingTest, ALongJournalGoesOverPagesEachNumberedAndEveryLineOnce) {
  std::vector<std::wstring> lines;
  for (int i = 1; i <= 250; ++i) {
    std::string line = "Receipt line " + std::to_string(i) + "  ДДС Б 20%";
    Append(line + "\n", i % 3 == 0 ? kColorBlue : kColorBlack);
    lines.push_back(WideFromUtf8(line));
  }
  lines.emplace_back();  // the empty last line
  fields_.Source = "journal.bin";

  TPrintResult result = PrintPages(target_, store_, ZoomPoints(0), fields_);
  ASSERT_TRUE(result.Completed);
  ASSERT_GT(result.Pages, 1u);
  ASSERT_EQ(target_.Pages.size(), result.Pages);
  std::vector<std::wstring> printed;
  for (size_t p = 0; p < target_.Pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const TPrintedPage page = Printed(target_.Pages[p]);
    ASSERT_EQ(page.Header.size(), 3u);
    EXPECT_EQ(page.Header[0].Text, L"journal.bin");
    EXPECT_EQ(page.Header[2].Text,
              L"16.12.2026    " + std::to_wstring(p + 1) + L" / " + std::to_wstring(result.Pages));
    for (const auto& row : page.Rows) printed.push_back(RowText(row));
    ExpectInside(page, kA4);
  }
  lines.pop_back();  // nothing is drawn for it
  EXPECT_EQ(printed, lines);
}

// Lines too long for the page at the view's size.
struct TLongLineCase {
  const char* Name;
  // Columns is the length of each long line in characters. CanTurn goes into the target, while
  // Landscape and Wraps are the expected outcome.
  size_t Columns;
  bool CanTurn;
  bool Landscape;
  bool Wraps;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter in its messages.
void PrintTo(const TLongLineCase& c, std::ostream* os) {
  *os << c.Name;
}

class PrintingLongLineTest : public PrintingTest, public ::testing::WithParamInterface<TLongLineCase> {};

TEST_P(PrintingLongLineTest, NothingIsCutOff) {
  const TLongLineCase& c = GetParam();
  TMetafileTarget target(c.CanTurn);
  std::string all;
  for (int i = 0; i < 3; ++i) {
    std::string line;
    for (int word = 0; line.size() < c.Columns; ++word) line += "w" + std::to_string(i) + std::to_string(word) + " ";
    line.resize(c.Columns);
    Append(line + "\n");
    all += line;
  }
  Append("short line");
  all += "short line";

  TPrintResult result = PrintPages(target, store_, ZoomPoints(0), fields_);
  ASSERT_TRUE(result.Completed);
  EXPECT_EQ(target.Landscape(), c.Landscape);
  const SIZE size = target.PaperSize();
  std::wstring printed;
  size_t rows = 0;
  bool indented = false;
  for (HENHMETAFILE p : target.Pages) {
    const TPrintedPage page = Printed(p);
    ExpectInside(page, size);
    for (const auto& row : page.Rows) {
      printed += RowText(row);
      // Rows begin at the left margin; a continuation further in.
      indented = indented || row.front().X > page.Rows.front().front().X;
      ++rows;
    }
  }
  EXPECT_EQ(printed, WideFromUtf8(all));
  EXPECT_EQ(rows > 4, c.Wraps);
  EXPECT_EQ(indented, c.Wraps) << "the rows that continue a line are indented";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintingLongLineTest,
    ::testing::Values(TLongLineCase{"FitsAtASmallerSize", 100, true, false, false},
                      TLongLineCase{"TurnsThePage", 130, true, true, false},
                      TLongLineCase{"WrapsWhereThePageCannotTurn", 130, false, false, true},
                      TLongLineCase{"WrapsEvenWhenTurned", 400, true, true, true}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST_F(PrintingTest, CancelStopsBeforeTheNextPageAndAbortsTheJob) {
  for (int i = 0; i < 250; ++i) Append("line\n");
  TPrintResult result = PrintPages(target_, store_, ZoomPoints(0), fields_, [](size_t page, size_t) {
    return page < 1;
  });
  EXPECT_FALSE(result.Completed);
  EXPECT_EQ(result.Pages, 1u);
  EXPECT_TRUE(target_.Aborted);
  EXPECT_FALSE(target_.Finished);
}

// The progress window of a print job, driven from outside: it shows the page over the disabled
// owner, and its Cancel stops the job before the next page.
TEST_F(PrintingTest, TheProgressWindowsCancelStopsTheJobBeforeTheNextPage) {
  test::TOwnerWindow owner;
  if (!owner.Handle()) GTEST_SKIP() << "no window can be made here (no display)";
  for (int i = 0; i < 250; ++i) Append("line\n");
  std::wstring texts;
  test::TWindowIcons icons;
  std::atomic<bool> ownerEnabled{true}, clicked{false};
  std::jthread driver([&] {
    HWND progress = test::WaitForWindow(kPrintProgressClass);
    if (progress) {
      texts = test::ChildTexts(progress);
      icons = test::IconsOf(progress);
      ownerEnabled = IsWindowEnabled(owner.Handle()) != FALSE;
      PostMessageW(test::ChildByText(progress, L"Cancel"), BM_CLICK, 0, 0);
    }
    clicked = true;
  });
  // The first page ends only once the click waits in the window's queue; meanwhile the messages the
  // driver sends (reading the texts) are served.
  target_.OnEndPage = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!clicked && std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    }
  };
  TPrintResult result = PrintPagesWithProgress(owner.Handle(), target_, store_, ZoomPoints(0), fields_,
                                               std::chrono::milliseconds(0));
  driver.join();

  EXPECT_NE(texts.find(L"Printing...\n"), std::wstring::npos) << Utf8FromWide(texts);
  EXPECT_NE(texts.find(L"Page 1 of "), std::wstring::npos) << Utf8FromWide(texts);
  EXPECT_FALSE(ownerEnabled) << "the owner must be disabled while printing";
  EXPECT_EQ(test::ProgramIconFault(icons.Big, SM_CXICON), "");
  EXPECT_EQ(test::ProgramIconFault(icons.Small, SM_CXSMICON), "");
  EXPECT_FALSE(result.Completed);
  EXPECT_EQ(result.Pages, 1u);
  EXPECT_TRUE(target_.Aborted);
  EXPECT_FALSE(target_.Finished);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  EXPECT_EQ(FindWindowW(kPrintProgressClass, nullptr), nullptr);
}

}  // namespace
}  // namespace talonex::win32
