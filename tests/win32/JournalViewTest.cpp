// The Windows journal view as a user meets it: a real window under a real top-level window, driven by
// the messages the system sends it (keys, wheel, mouse), painted through its own WM_PAINT and read
// back pixel by pixel, copying through the real clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JournalView.h"
#include "WindowProbe.h"

namespace talonex::win32 {
namespace {

class JournalViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = Host();
    if (!host_) GTEST_SKIP() << "no window can be made here (no display for Wine?): " << GetLastError();
    view_ = std::make_unique<TJournalView>(host_, 1006);
    ASSERT_NE(view_->Handle(), nullptr);
    MoveWindow(view_->Handle(), 0, 0, 600, 400, TRUE);
    UpdateWindow(host_);
  }
  void TearDown() override { view_.reset(); }

  // One shown top-level window for all the cases, left to the end of the process: under Wine without
  // a window manager, hiding or destroying a shown top-level window waits two seconds.
  static HWND Host() {
    static HWND host = (new test::TOwnerWindow)->Handle();
    return host;
  }

  TJournalView& View() { return *view_; }
  HWND Hwnd() { return view_->Handle(); }

  // A key pressed with Ctrl and Shift held or not (the view reads them from the thread's key state).
  void Key(WPARAM key, bool ctrl = false, bool shift = false) {
    BYTE state[256];
    GetKeyboardState(state);
    BYTE saved[256];
    std::copy(std::begin(state), std::end(state), saved);
    state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(Hwnd(), WM_KEYDOWN, key, 1);
    SetKeyboardState(saved);
  }
  // The point in the middle of a cell's left half: a click there puts the caret before the cell.
  POINT CellPoint(size_t row, int cell) {
    return POINT{
        TJournalView::kMargin + cell * View().CharWidth() + 1,
        TJournalView::kMargin + static_cast<int>(row) * View().LineHeight() + View().LineHeight() / 2};
  }
  void Mouse(UINT msg, POINT p, WPARAM keys = 0) { SendMessageW(Hwnd(), msg, keys, MAKELPARAM(p.x, p.y)); }
  void Click(size_t row, int cell, WPARAM keys = 0) {
    Mouse(WM_LBUTTONDOWN, CellPoint(row, cell), MK_LBUTTON | keys);
    Mouse(WM_LBUTTONUP, CellPoint(row, cell), keys);
  }

  SCROLLINFO Scroll(int bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(Hwnd(), bar, &si);
    return si;
  }

  HWND host_ = nullptr;
  std::unique_ptr<TJournalView> view_;
};

// A wheel message's wParam: the keys held and the signed delta.
WPARAM WheelParam(int delta, unsigned keys = 0) {
  return static_cast<WPARAM>(keys | static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(delta)))
                                        << 16);
}

std::wstring ClipboardText() {
  std::wstring text;
  // Another process (Wine's clipboard manager) may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 100 && !OpenClipboard(nullptr); ++attempt) Sleep(10);
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Lines(TJournalView& view, int count, const std::string& prefix = "line ") {
  view.SuspendPainting();
  for (int i = 0; i < count; ++i) view.AppendText(prefix + std::to_string(i) + (i + 1 < count ? "\n" : ""));
  view.ResumePainting();
}

// ---- Content ----

TEST_F(JournalViewTest, TextColoursAndStylesComeBackAsAppended) {
  TJournalView& v = View();
  v.SetColor(kColorMaroon);
  v.SetBold(true);
  v.AppendText("[Header]");
  v.SetBold(false);
  v.AppendText(" Archive No: 7\r\n");
  v.SetColor(kColorBlue);
  v.AppendText("Сума\t12.50\n");
  v.SetColor(kColorBlack);
  v.AppendText("a\rb");
  EXPECT_EQ(v.PlainText(), "[Header] Archive No: 7\nСума\t12.50\na\nb");
  std::vector<TStyledRun> expected{
      {"[Header]", kColorMaroon, TCharStyle{true, false, false}},
      {" Archive No: 7\n", kColorMaroon, TCharStyle{}},
      {"Сума\t12.50\n", kColorBlue, TCharStyle{}},
      {"a\nb", kColorBlack, TCharStyle{}},
  };
  EXPECT_EQ(v.StyledRuns(), expected);
  EXPECT_EQ(v.TextLength(), 23u + 11u + 3u);
  std::vector<TColor> colors = v.Colors();
  std::sort(colors.begin(), colors.end(),
            [](TColor a, TColor b) { return a.R * 65536 + a.G * 256 + a.B < b.R * 65536 + b.G * 256 + b.B; });
  EXPECT_EQ(colors, (std::vector<TColor>{kColorBlack, kColorBlue, kColorMaroon}));
  EXPECT_TRUE(v.Modified());
  // Whatever reads the texts of the window's controls gets no journal.
  EXPECT_EQ(GetWindowTextLengthW(Hwnd()), 0);
  wchar_t text[16] = L"x";
  GetWindowTextW(Hwnd(), text, 16);
  EXPECT_STREQ(text, L"");

  v.Clear();
  EXPECT_FALSE(v.Modified());
  EXPECT_EQ(v.PlainText(), "");
  EXPECT_EQ(v.LineCount(), 1u);
  v.AppendText("after");
  EXPECT_EQ(v.StyledRuns(), (std::vector<TStyledRun>{{"after", kColorBlack, TCharStyle{}}}));
}

// While a long fill runs, nothing is repainted and the scroll bars stay; they follow once at its end.
TEST_F(JournalViewTest, SuspendedFillTouchesNeitherScreenNorScrollBars) {
  TJournalView& v = View();
  UpdateWindow(Hwnd());
  v.SuspendPainting();
  v.SuspendPainting();
  for (int i = 0; i < 500; ++i) v.AppendText("line\n");
  v.ResumePainting();
  EXPECT_FALSE(GetUpdateRect(Hwnd(), nullptr, FALSE));
  EXPECT_EQ(Scroll(SB_VERT).nMax, 0);
  v.ResumePainting();
  EXPECT_TRUE(GetUpdateRect(Hwnd(), nullptr, FALSE));
  EXPECT_EQ(Scroll(SB_VERT).nMax, 500);
  EXPECT_EQ(Scroll(SB_VERT).nPage, v.VisibleLines());
}

// A long fill tells the window now and then, with painting still off, so that it can show progress.
TEST_F(JournalViewTest, LongFillCallsTheBusyHookWhilePaintingIsOff) {
  TJournalView& v = View();
  int calls = 0;
  int nMaxSeen = -1;
  v.OnBusy = [&] {
    ++calls;
    nMaxSeen = Scroll(SB_VERT).nMax;
  };
  v.SuspendPainting();
  for (int i = 0; i < 1000; ++i) v.AppendText("a short fill\n");
  EXPECT_EQ(calls, 0);
  // Until the hook is called (half a second into the fill), ten seconds at the most.
  auto start = std::chrono::steady_clock::now();
  while (calls == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    v.AppendText("[Sell] line of a long fill\n");
  v.ResumePainting();
  EXPECT_GE(calls, 1);
  EXPECT_EQ(nMaxSeen, 0);  // the scroll bars were not touched during the fill
  EXPECT_GT(Scroll(SB_VERT).nMax, 1000);
}

// ---- Selection and the clipboard ----

TEST_F(JournalViewTest, SelectionCopiesAsUnicodeTextWithCrLf) {
  TJournalView& v = View();
  int changes = 0;
  v.OnSelectionChange = [&changes] { ++changes; };
  v.AppendText("първа строка\nsecond line\nthird");
  EXPECT_FALSE(v.CopyToClipboard());  // nothing selected

  v.Select({0, 6}, {1, 6});
  EXPECT_EQ(v.SelectedText(), "строка\r\nsecond");
  ASSERT_TRUE(v.CopyToClipboard());
  EXPECT_EQ(ClipboardText(), L"строка\r\nsecond");
  EXPECT_EQ(changes, 1);

  Key('A', true);
  EXPECT_EQ(v.Anchor(), (TTextPosition{0, 0}));
  EXPECT_EQ(v.Caret(), (TTextPosition{2, 5}));
  Key('C', true);
  EXPECT_EQ(ClipboardText(), L"първа строка\r\nsecond line\r\nthird");

  v.Select({2, 0}, {2, 3});
  Key(VK_INSERT, true);
  EXPECT_EQ(ClipboardText(), L"thi");

  // Whole lines in the middle with letters of two bytes, of four bytes (two UTF-16 units) and a byte
  // that is no UTF-8 (a U+FFFD).
  v.AppendText("\nмежду \xF0\x9F\x98\x80 \xFF!\nend");
  v.Select({2, 2}, {4, 2});
  EXPECT_EQ(v.SelectedText(), "ird\r\nмежду \xF0\x9F\x98\x80 \xEF\xBF\xBD!\r\nen");
  ASSERT_TRUE(v.CopyToClipboard());
  EXPECT_EQ(ClipboardText(), L"ird\r\nмежду \U0001F600 \uFFFD!\r\nen");

  // Positions past a line's end are brought back to it.
  v.Select({0, 100}, {9, 9});
  EXPECT_EQ(v.Anchor(), (TTextPosition{0, 12}));
  EXPECT_EQ(v.Caret(), (TTextPosition{4, 3}));
}

TEST_F(JournalViewTest, MouseSelectsByClickDragShiftClickAndDoubleClick) {
  TJournalView& v = View();
  v.AppendText("първа строка\n\tx\nthird line");
  Mouse(WM_LBUTTONDOWN, CellPoint(0, 2), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, CellPoint(2, 3), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, CellPoint(2, 3));
  EXPECT_EQ(v.Anchor(), (TTextPosition{0, 2}));
  EXPECT_EQ(v.Caret(), (TTextPosition{2, 3}));
  EXPECT_EQ(GetFocus(), Hwnd());
  // A move without the button held does not select.
  Mouse(WM_MOUSEMOVE, CellPoint(2, 6));
  EXPECT_EQ(v.Caret(), (TTextPosition{2, 3}));

  Click(0, 1, MK_SHIFT);
  EXPECT_EQ(v.Anchor(), (TTextPosition{0, 2}));
  EXPECT_EQ(v.Caret(), (TTextPosition{0, 1}));

  Mouse(WM_LBUTTONDBLCLK, CellPoint(0, 9));
  EXPECT_EQ(v.SelectedText(), "строка");

  // A tab spans cells 0 to 7: a click in its first half is before it, in its second half after it.
  Click(1, 2);
  EXPECT_EQ(v.Caret(), (TTextPosition{1, 0}));
  Click(1, 6);
  EXPECT_EQ(v.Caret(), (TTextPosition{1, 1}));
  Click(1, 9);
  EXPECT_EQ(v.Caret(), (TTextPosition{1, 2}));
  // Below the last line: the end of the text.
  Click(20, 0);
  EXPECT_EQ(v.Caret(), (TTextPosition{2, 10}));
}

// Held beyond the bottom edge, the button drags the text up a line at each tick of the view's timer.
TEST_F(JournalViewTest, DragBeyondTheEdgeScrollsAndExtendsTheSelection) {
  TJournalView& v = View();
  Lines(v, 300);
  Mouse(WM_LBUTTONDOWN, CellPoint(2, 3), MK_LBUTTON);
  RECT rc;
  GetWindowRect(Hwnd(), &rc);
  ASSERT_TRUE(SetCursorPos(rc.left + 50, rc.bottom + 40));
  // The timer's ticks, without waiting for them.
  for (int tick = 0; tick < 5; ++tick) SendMessageW(Hwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(v.TopLine(), 5u);
  EXPECT_EQ(v.Anchor(), (TTextPosition{2, 3}));
  EXPECT_EQ(v.Caret().Line, 4 + v.VisibleLines());
  ASSERT_TRUE(SetCursorPos(rc.left + 50, rc.top - 40));
  for (int tick = 0; tick < 7; ++tick) SendMessageW(Hwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(v.TopLine(), 0u);
  EXPECT_EQ(v.Caret().Line, 0u);
  EXPECT_EQ(v.Anchor(), (TTextPosition{2, 3}));
  Mouse(WM_LBUTTONUP, CellPoint(0, 0));
  EXPECT_EQ(GetCapture(), nullptr);
  // Without the button the ticks do nothing.
  ASSERT_TRUE(SetCursorPos(rc.left + 50, rc.bottom + 40));
  SendMessageW(Hwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(v.TopLine(), 0u);
}

// ---- Find ----

TEST_F(JournalViewTest, FindIgnoresCaseGoesRoundAndCountsColumnsInUtf16) {
  TJournalView& v = View();
  v.AppendText("Продажба ХЛЯБ 1.20\n\tсумата е хляб\n\xF0\x9F\x98\x80 Хляб\nnothing");
  auto hit = [&v] { return std::make_pair(v.Anchor(), v.Caret()); };
  using H = std::pair<TTextPosition, TTextPosition>;
  ASSERT_TRUE(v.Find("хляб", false));
  EXPECT_EQ(hit(), (H{{0, 9}, {0, 13}}));
  ASSERT_TRUE(v.Find("хляб", false));
  EXPECT_EQ(hit(), (H{{1, 10}, {1, 14}}));
  // After a character of two UTF-16 units.
  ASSERT_TRUE(v.Find("хляб", false));
  EXPECT_EQ(hit(), (H{{2, 3}, {2, 7}}));
  EXPECT_EQ(v.SelectedText(), "Хляб");
  ASSERT_TRUE(v.Find("хляб", false));  // round the end
  EXPECT_EQ(hit(), (H{{0, 9}, {0, 13}}));
  ASSERT_TRUE(v.Find("ХЛЯБ", true));  // back round the start
  EXPECT_EQ(hit(), (H{{2, 3}, {2, 7}}));
  ASSERT_TRUE(v.Find("Хляб", true));
  EXPECT_EQ(hit(), (H{{1, 10}, {1, 14}}));
  EXPECT_FALSE(v.Find("нищо", false));
  EXPECT_EQ(hit(), (H{{1, 10}, {1, 14}}));  // the selection stays
  EXPECT_FALSE(v.Find("", false));
  ASSERT_TRUE(v.Find("NOTHING", false));
  EXPECT_EQ(hit(), (H{{3, 0}, {3, 7}}));
}

TEST_F(JournalViewTest, FindScrollsTheHitIntoView) {
  TJournalView& v = View();
  Lines(v, 2000);
  v.AppendText("\n" + std::string(300, ' ') + "far right");
  ASSERT_TRUE(v.Find("line 1500", false));
  EXPECT_LE(v.TopLine(), 1500u);
  EXPECT_GT(v.TopLine() + v.VisibleLines(), 1500u);
  ASSERT_TRUE(v.Find("far right", false));
  EXPECT_EQ(v.TopLine(), 2001 - v.VisibleLines());
  // Scrolled right so that the hit shows.
  int left = Scroll(SB_HORZ).nPos;
  EXPECT_LE(left, 300 * v.CharWidth());
  RECT client;
  GetClientRect(Hwnd(), &client);
  EXPECT_GE(left + client.right, 309 * v.CharWidth());
  ASSERT_TRUE(v.Find("line 3", true));
  EXPECT_EQ(v.Anchor(), (TTextPosition{399, 0}));
  EXPECT_EQ(Scroll(SB_HORZ).nPos, 0);
}

// ---- Scrolling ----

TEST_F(JournalViewTest, KeysWheelAndScrollBarMoveTheTopLine) {
  TJournalView& v = View();
  Lines(v, 1000);
  const size_t page = v.VisibleLines();
  ASSERT_GT(page, 5u);
  SCROLLINFO si = Scroll(SB_VERT);
  EXPECT_EQ(si.nMax, 999);
  EXPECT_EQ(si.nPage, page);

  Key(VK_NEXT);
  EXPECT_EQ(v.TopLine(), page);
  EXPECT_EQ(v.Caret(), (TTextPosition{page, 0}));
  EXPECT_EQ(Scroll(SB_VERT).nPos, static_cast<int>(page));
  Key(VK_PRIOR);
  EXPECT_EQ(v.TopLine(), 0u);
  // Down to the last line shown, then one more: the text moves by one line.
  for (size_t i = 0; i < page; ++i) Key(VK_DOWN, false, true);
  EXPECT_EQ(v.TopLine(), 1u);
  EXPECT_EQ(v.Anchor(), (TTextPosition{0, 0}));  // Shift held: the selection grew
  EXPECT_EQ(v.Caret().Line, page);
  Key(VK_END, true);
  EXPECT_EQ(v.TopLine(), 1000 - page);
  EXPECT_EQ(v.Caret(), (TTextPosition{999, 8}));
  EXPECT_FALSE(v.HasSelection());
  Key(VK_HOME, true, true);
  EXPECT_EQ(v.TopLine(), 0u);
  EXPECT_EQ(v.Anchor(), (TTextPosition{999, 8}));
  Key(VK_END);
  EXPECT_EQ(v.Caret(), (TTextPosition{0, 6}));
  Key(VK_RIGHT);
  EXPECT_EQ(v.Caret(), (TTextPosition{1, 0}));
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(v.Caret(), (TTextPosition{0, 5}));

  UINT wheelLines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
  SendMessageW(Hwnd(), WM_MOUSEWHEEL, WheelParam(-2 * WHEEL_DELTA, 0), 0);
  EXPECT_EQ(v.TopLine(), 2 * wheelLines);
  SendMessageW(Hwnd(), WM_MOUSEWHEEL, WheelParam(WHEEL_DELTA, 0), 0);
  EXPECT_EQ(v.TopLine(), wheelLines);

  SendMessageW(Hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(v.TopLine(), 1000 - page);
  SendMessageW(Hwnd(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(v.TopLine(), 999 - page);
  SendMessageW(Hwnd(), WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(v.TopLine(), 999 - 2 * page);
  SendMessageW(Hwnd(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(v.TopLine(), 0u);
}

TEST_F(JournalViewTest, HorizontalRangeFollowsTheLongestLine) {
  TJournalView& v = View();
  v.AppendText("short\n" + std::string(200, 'x') + "\nend");
  SCROLLINFO si = Scroll(SB_HORZ);
  EXPECT_GE(si.nMax + 1, 201 * v.CharWidth());
  RECT client;
  GetClientRect(Hwnd(), &client);
  EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
  v.Select({1, 0}, {1, 0});
  Key(VK_END);
  EXPECT_GT(Scroll(SB_HORZ).nPos, 0);
  SendMessageW(Hwnd(), WM_MOUSEHWHEEL, WheelParam(-WHEEL_DELTA, 0), 0);
  EXPECT_GT(Scroll(SB_HORZ).nPos, 0);
  SendMessageW(Hwnd(), WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(Scroll(SB_HORZ).nPos, 0);
  SendMessageW(Hwnd(), WM_MOUSEHWHEEL, WheelParam(WHEEL_DELTA, 0), 0);
  EXPECT_GT(Scroll(SB_HORZ).nPos, 0);
  // Arrows and Page keys reach the view inside a dialog too.
  EXPECT_TRUE(SendMessageW(Hwnd(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
}

// ---- Zoom ----

TEST_F(JournalViewTest, ZoomMakesTheFontLargerKeepsTheTopLineAndTellsTheUsersChanges) {
  TJournalView& v = View();
  Lines(v, 300);
  std::vector<int> told;
  v.OnZoom = [&told](int steps) { told.push_back(steps); };

  // The fixed Cyrillic font, 9.75 points at the screen's DPI.
  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(v.Font(), sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Courier New");
  EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(lf.lfHeight, -MulDiv(975, dpi, 7200));

  const int height = v.LineHeight();
  v.ScrollToLine(100);
  v.SetZoom(6);
  EXPECT_EQ(v.Zoom(), 6);
  EXPECT_GT(v.LineHeight(), height);
  EXPECT_EQ(v.TopLine(), 100u);
  EXPECT_TRUE(told.empty());  // the logic's own change is not told back

  SendMessageW(Hwnd(), WM_MOUSEWHEEL, WheelParam(WHEEL_DELTA, MK_CONTROL), 0);
  EXPECT_EQ(v.Zoom(), 7);
  EXPECT_EQ(v.TopLine(), 100u);  // Ctrl+wheel zooms, it does not scroll
  Key(VK_OEM_MINUS, true);
  Key(VK_SUBTRACT, true);
  Key(VK_OEM_PLUS, true);
  EXPECT_EQ(v.Zoom(), 6);
  Key('0', true);
  EXPECT_EQ(v.Zoom(), 0);
  EXPECT_EQ(v.LineHeight(), height);
  EXPECT_EQ(told, (std::vector<int>{7, 6, 5, 6, 0}));

  v.SetZoom(1000);
  EXPECT_EQ(v.Zoom(), 59);
  v.SetZoom(-1000);
  EXPECT_EQ(v.Zoom(), -7);
  EXPECT_GT(v.LineHeight(), 0);
}

// ---- Painting ----

// The view's client area as painted by its WM_PAINT, read back as 32-bit pixels.
struct TPixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Data;
  COLORREF At(int x, int y) const {
    uint32_t p = Data[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels of the band of rows [y0, y1) and columns [x0, x1) that the test accepts.
  template <class F>
  int Count(int y0, int y1, F&& accept, int x0 = 0, int x1 = INT_MAX) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, Height); ++y)
      for (int x = std::max(0, x0); x < std::min(x1, Width); ++x) n += accept(At(x, y)) ? 1 : 0;
    return n;
  }
};

TPixels Painted(HWND hwnd, bool throughPrintClient) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  TPixels pixels;
  pixels.Width = rc.right;
  pixels.Height = rc.bottom;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = pixels.Width;
  bi.bmiHeader.biHeight = -pixels.Height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  if (throughPrintClient) {
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
  } else {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    BitBlt(mem, 0, 0, pixels.Width, pixels.Height, dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, dc);
  }
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  pixels.Data.assign(p, p + static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height));
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  return pixels;
}

bool Blue(COLORREF c) {
  return GetBValue(c) >= 160 && GetRValue(c) <= 100 && GetGValue(c) <= 100;
}
bool Dark(COLORREF c) {
  return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

class JournalViewPaintTest : public JournalViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JournalViewPaintTest, EachLineInItsColourTabsToTheirStopAndTheSelectionHighlighted) {
  TJournalView& v = View();
  v.AppendText("Black line one\n");
  v.SetColor(kColorBlue);
  v.SetBold(true);
  v.AppendText("\tБЛУ");
  v.SetBold(false);
  v.AppendText(" blue line\n");
  v.SetColor(kColorBlack);
  v.AppendText("black again");
  const int h = v.LineHeight(), w = v.CharWidth(), m = TJournalView::kMargin;
  auto band = [&](int row) { return std::make_pair(m + row * h, m + (row + 1) * h); };

  TPixels p = Painted(Hwnd(), GetParam());
  auto [b0, b1] = band(1);
  // The blue line is blue, and only from its tab's stop (eight cells) on.
  EXPECT_GT(p.Count(b0, b1, Blue), 20);
  EXPECT_EQ(p.Count(b0, b1, Blue, 0, m + 8 * w - 1), 0);
  EXPECT_GT(p.Count(b0, b1, Blue, m + 8 * w, m + 11 * w), 10);  // "БЛУ", bold
  // The black lines have dark text and nothing blue.
  auto [a0, a1] = band(0);
  EXPECT_GT(p.Count(a0, a1, Dark, m, p.Width - 30), 20);
  EXPECT_EQ(p.Count(a0, a1, Blue), 0);
  EXPECT_EQ(p.Count(band(2).first, band(2).second, Blue), 0);

  // A selection in the highlight colour, its text in the highlight text colour.
  v.Select({0, 0}, {0, 5});
  p = Painted(Hwnd(), GetParam());
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto isHighlight = [highlight](COLORREF c) { return c == highlight; };
  EXPECT_GT(p.Count(a0, a1, isHighlight, m, m + 5 * w), 5 * w * h / 3);
  EXPECT_EQ(p.Count(a0, a1, isHighlight, m + 5 * w + 1, p.Width - 30), 0);

  // The focus shows as a frame in the highlight colour; without it there is none.
  SetFocus(Hwnd());
  ASSERT_EQ(GetFocus(), Hwnd());
  p = Painted(Hwnd(), GetParam());
  EXPECT_EQ(p.At(p.Width / 2, 0), highlight);
  EXPECT_EQ(p.At(0, p.Height / 2), highlight);
  SetFocus(nullptr);
  p = Painted(Hwnd(), GetParam());
  EXPECT_EQ(p.At(p.Width / 2, 0), RGB(255, 255, 255));

  // Scrolled: the blue line shows at the top.
  v.ScrollToLine(1);
  Lines(v, 100, "\nmore ");  // enough lines to scroll
  v.ScrollToLine(1);
  ASSERT_EQ(v.TopLine(), 1u);
  p = Painted(Hwnd(), GetParam());
  EXPECT_GT(p.Count(band(0).first, band(0).second, Blue), 20);
  EXPECT_EQ(p.Count(band(1).first, band(1).second, Blue), 0);
}

// A date in a locale that writes a narrow no-break space before its "г." (Wine's Bulgarian does):
// painted as a plain space, never as the fixed font's box for a glyph it lacks; copied as it is.
TEST_F(JournalViewTest, OtherSpacesArePaintedAsSpacesAndCopiedAsTheyAre) {
  TJournalView& v = View();
  v.AppendText("3.06.2024\u202F\u0433. 7:42\n3.06.2024 \u0433. 7:42");
  TPixels p = Painted(Hwnd(), true);
  const int h = v.LineHeight(), m = TJournalView::kMargin;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < p.Width - 30; ++x)
      ASSERT_EQ(p.At(x, m + y), p.At(x, m + h + y)) << "the two lines differ at " << x << "," << y;
  v.Select({0, 0}, {0, 12});
  EXPECT_EQ(v.SelectedText(), "3.06.2024\u202F\u0433.");
}

INSTANTIATE_TEST_SUITE_P(Paths, JournalViewPaintTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& path) {
                           return path.param ? "PrintClient" : "Paint";
                         });

}  // namespace
}  // namespace talonex::win32
