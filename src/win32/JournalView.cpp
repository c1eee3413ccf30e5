#include "JournalView.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "CommandIds.h"
#include "Cp1251.h"
#include "PageLayout.h"
#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

// The font: 9.75 points at the screen's DPI (13 pixels at 96 DPI), one pixel more or less per zoom
// step, 6 to 72 pixels at 96 DPI as the window logic keeps the steps.
constexpr int kMinZoom = -7;
constexpr int kMaxZoom = 59;
constexpr int kMinPixels = 6;
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 50;
// Posted after a paint found a line wider than the horizontal scroll range.
constexpr UINT kMsgWidened = WM_APP + 1;
constexpr UINT kMenuCopy = 1, kMenuSelectAll = 2;

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

COLORREF ColorRef(TColor c) {
  return RGB(c.R, c.G, c.B);
}

bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-16 text of UTF-8, read as the line store counts it (Utf16Length): one U+FFFD per byte of an
// invalid sequence, so that columns of the view and of the store agree.
wchar_t* WriteWide(wchar_t* w, std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      *w++ = static_cast<wchar_t>(byte);
      ++pos;
      continue;
    }
    char32_t ch = DecodeUtf8(utf8, pos);
    if (ch > 0xFFFF) {
      ch -= 0x10000;
      *w++ = static_cast<wchar_t>(0xD800 + (ch >> 10));
      *w++ = static_cast<wchar_t>(0xDC00 + (ch & 0x3FF));
    } else {
      *w++ = static_cast<wchar_t>(ch);
    }
  }
  return w;
}

void AppendWide(std::wstring& out, std::string_view utf8) {
  // Never more UTF-16 units than UTF-8 bytes: room first, then written in place.
  size_t at = out.size();
  out.resize(at + utf8.size());
  out.resize(static_cast<size_t>(WriteWide(out.data() + at, utf8) - out.data()));
}

bool IsWordChar(wchar_t c) {
  return c == L'_' || IsCharAlphaNumericW(c);
}

}  // namespace

// ---- The control ----

TJournalView::TJournalView(HWND parent, int id) {
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TJournalView::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));  // IDC_IBEAM
    wc.lpszClassName = kJournalViewClass;
    wc.style = CS_DBLCLKS;
    RegisterClassW(&wc);
    registered = true;
  }
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
  // The control's own text stays empty: whatever reads the texts of a window's controls must not get
  // the whole journal.
  CreateWindowExW(WS_EX_CLIENTEDGE, kJournalViewClass, L"",
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 100, 100, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  MakeFont();
}

TJournalView::~TJournalView() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
  }
  DeleteFonts();
}

LRESULT CALLBACK TJournalView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* view = static_cast<TJournalView*>(cs->lpCreateParams);
    view->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* self = reinterpret_cast<TJournalView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->Handle(msg, wp, lp);
}

LRESULT TJournalView::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT all{0, 0, ClientSize().cx, ClientSize().cy};
      Paint(reinterpret_cast<HDC>(wp), all);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      if (suspended_ == 0) {
        RenewScrollBars();
        SetTop(top_);
        SetLeft(left_);
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wp));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wp));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wp), false, (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) != 0);
      return 0;
    case WM_MOUSEHWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wp), true, false);
      return 0;
    case WM_GETDLGCODE:
      // The arrows and the other keys reach the view; Tab still moves the focus on.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (OnKey(wp)) return 0;
      break;
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      OnMouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      SelectWordAt(PosAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
      return 0;
    case WM_MOUSEMOVE:
      if (selecting_) MoveCaret(PosAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), true);
      return 0;
    case WM_LBUTTONUP:
      if (selecting_) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      KillTimer(hwnd_, kAutoScrollTimer);
      return 0;
    case WM_TIMER:
      if (wp == kAutoScrollTimer) {
        OnAutoScroll();
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      OnContextMenu(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_DPICHANGED_AFTERPARENT:
      MakeFont();
      return 0;
    case kMsgWidened:
      if (suspended_ == 0) RenewScrollBars();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// ---- TRichView ----

void TJournalView::Clear() {
  store_.Clear();
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
  modified_ = false;
  widestCells_ = 0;
  bool hadSelection = HasSelection();
  anchor_ = caret_ = {};
  top_ = 0;
  left_ = 0;
  if (suspended_ > 0) return;
  RenewScrollBars();
  Repaint();
  if (hadSelection) SelectionChanged();
}

void TJournalView::SuspendPainting() {
  if (suspended_++ > 0) return;
  fillStart_ = std::chrono::steady_clock::now();
  lastBusy_ = fillStart_;
  appendsSinceCheck_ = 0;
}

void TJournalView::ResumePainting() {
  if (suspended_ == 0 || --suspended_ > 0) return;
  anchor_ = Clamped(anchor_);
  caret_ = Clamped(caret_);
  RenewScrollBars();
  SetTop(top_);
  Repaint();
}

void TJournalView::SetColor(TColor color) { store_.SetColor(color); }

void TJournalView::SetStyle(TCharStyle style) { store_.SetCharStyle(style); }

void TJournalView::AppendText(std::string_view utf8) {
  if (utf8.empty()) return;
  store_.Append(utf8);
  modified_ = true;
  // While a fill runs nothing else happens: the scroll bars and the screen follow once at its end.
  if (suspended_ > 0) {
    // A long fill lets the window show its progress now and then: after half a second, then about
    // ten times a second (the clock is read every few thousand appends).
    if (OnBusy && ++appendsSinceCheck_ >= 4096) {
      appendsSinceCheck_ = 0;
      auto now = std::chrono::steady_clock::now();
      if (now - fillStart_ >= std::chrono::milliseconds(500) &&
          now - lastBusy_ >= std::chrono::milliseconds(100)) {
        lastBusy_ = now;
        OnBusy();
      }
    }
    return;
  }
  RenewScrollBars();
  Repaint();
}

void TJournalView::CaretToStart() {
  bool hadSelection = HasSelection();
  anchor_ = caret_ = {};
  SetTop(0);
  SetLeft(0);
  Repaint();
  if (hadSelection) SelectionChanged();
}

void TJournalView::RenewScrollBars() {
  if (!hwnd_) return;
  SIZE client = ClientSize();
  size_t rows = VisibleLines();
  size_t lines = store_.LineCount();
  // Lines as the scroll bar's 32-bit positions; a count beyond them is divided down.
  size_t last = lines - 1;
  scrollScale_ = last / static_cast<size_t>(INT_MAX) + 1;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = static_cast<int>(last / scrollScale_);
  si.nPage = static_cast<UINT>(std::min<size_t>(rows / scrollScale_ + (scrollScale_ > 1 ? 1 : 0), UINT_MAX));
  if (lines <= rows) si.nPage = static_cast<UINT>(si.nMax) + 1;
  si.nPos = static_cast<int>(std::min(top_, MaxTop()) / scrollScale_);
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  // The longest line by its characters, or the widest painted where that is wider (tabs), and room
  // for the caret after the last character.
  size_t cells = std::max(store_.LongestLine(), widestCells_) + 1;
  long long width = static_cast<long long>(cells) * charWidth_ + 2 * kMargin;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMax = static_cast<int>(std::min<long long>(width - 1, INT_MAX));
  si.nPage = static_cast<UINT>(std::max<LONG>(client.cx, 0));
  si.nPos = std::min(left_, MaxLeft());
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void TJournalView::Repaint() {
  if (hwnd_ && suspended_ == 0) InvalidateRect(hwnd_, nullptr, FALSE);
}

std::vector<TStyledRun> TJournalView::StyledRuns() const {
  std::vector<TStyledRun> runs;
  store_.ForEachPiece([&](std::string_view text, const TTextStyle& style) {
    if (!runs.empty() && runs.back().Color == style.Color && runs.back().Style == style.Style)
      runs.back().Text.append(text);
    else if (!text.empty())
      runs.push_back({std::string(text), style.Color, style.Style});
  });
  return runs;
}

std::string TJournalView::PlainText() const {
  std::string text;
  text.reserve(store_.TextBytes());
  store_.ForEachPiece([&](std::string_view piece, const TTextStyle&) { text.append(piece); });
  return text;
}

void TJournalView::ForEachPiece(const TPieceFn& f) const {
  store_.ForEachPiece(
      [&](std::string_view piece, const TTextStyle& style) { f(piece, style.Color, style.Style); });
}

std::vector<TColor> TJournalView::Colors() const {
  return store_.Colors();
}

// ---- Font and zoom ----

int TJournalView::Dpi() const {
  // Per window where the system knows it (Windows 10 and later), else the screen's.
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && hwnd_) {
    UINT dpi = getDpiForWindow(hwnd_);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

void TJournalView::DeleteFonts() {
  for (HFONT& f : fonts_) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
  font_ = nullptr;
}

HFONT TJournalView::StyledFont(const TCharStyle& style) {
  size_t index = (style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0);
  if (!fonts_[index]) {
    if (index == 0) fontDpi_ = Dpi();
    int pixels = std::max(kMinPixels, MulDiv(975, fontDpi_, 7200) + zoom_);
    fonts_[index] =
        CreateFontW(-pixels, 0, 0, 0, style.Bold ? FW_BOLD : FW_NORMAL, style.Italic, style.Underline, FALSE,
                    RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FIXED_PITCH | FF_MODERN, L"Courier New");
    if (!fonts_[index]) fonts_[index] = fonts_[0];  // out of GDI objects: the regular font serves
  }
  return fonts_[index];
}

void TJournalView::MakeFont() {
  DeleteFonts();
  font_ = StyledFont(TCharStyle{});
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  lineHeight_ = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  charWidth_ = std::max<int>(1, zero.cx > 0 ? zero.cx : tm.tmAveCharWidth);
  widestCells_ = 0;
  if (suspended_ == 0) {
    RenewScrollBars();
    SetLeft(left_);
  }
  Repaint();
}

void TJournalView::SetZoom(int steps) {
  steps = std::clamp(steps, kMinZoom, kMaxZoom);
  // The same steps at another DPI (the window moved to another monitor) make the font anew.
  if (steps == zoom_ && font_ && Dpi() == fontDpi_) return;
  // The top line stays where it is.
  size_t top = top_;
  zoom_ = steps;
  MakeFont();
  if (suspended_ == 0) SetTop(top);
}

void TJournalView::ZoomByUser(int steps) {
  int before = zoom_;
  SetZoom(steps);
  if (zoom_ != before && OnZoom) OnZoom(zoom_);
}

// ---- Lines ----

std::wstring TJournalView::LineText(size_t line) const {
  std::wstring text;
  AppendWide(text, store_.Line(line));
  return text;
}

size_t TJournalView::LineLength(size_t line) const {
  return Utf16Length(store_.Line(line));
}

void TJournalView::LayOut(size_t line, TLineLayout& out) const {
  out.Text.clear();
  out.Styles.clear();
  out.Cells.clear();
  store_.ForEachPieceOfLine(line, [&out](std::string_view piece, const TTextStyle& style) {
    AppendWide(out.Text, piece);
    out.Styles.resize(out.Text.size(), &style);
  });
  // Spaces of other kinds (the no-break space, the narrow one some locales put into dates) are painted
  // as a space: on the grid each takes one cell anyway, and the fixed font may have no glyph for them.
  for (wchar_t& c : out.Text)
    if (c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
      c = L' ';
  int cell = 0;
  out.Cells.reserve(out.Text.size() + 1);
  for (wchar_t c : out.Text) {
    out.Cells.push_back(cell);
    if (c == L'\t')
      cell = (cell / static_cast<int>(kTabColumns) + 1) * static_cast<int>(kTabColumns);
    else if (!IsLowSurrogate(c))
      ++cell;
  }
  out.Cells.push_back(cell);
  // A low surrogate shares the cell of the character it completes.
  for (size_t i = 1; i < out.Text.size(); ++i)
    if (IsLowSurrogate(out.Text[i])) out.Cells[i] = out.Cells[i - 1];
}

// ---- Painting ----

void TJournalView::Paint(HDC target, const RECT& area) {
  SIZE client = ClientSize();
  if (client.cx <= 0 || client.cy <= 0) return;
  // Painted off screen first, then copied: no flicker while scrolling.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.cx, client.cy);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, client.cx, client.cy};
  // White paper whatever the desktop's colours: the journal's text colours are its own (black among
  // them).
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // While a fill runs the text is incomplete: only the background is painted.
  if (suspended_ == 0) {
    HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const TTextPosition from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The cells that can show: a very long line is laid out whole but painted only where it shows.
    const int firstCell = std::max(0, left_ / charWidth_ - 1);
    const int endCell = (left_ + client.cx) / charWidth_ + 2;
    const int rows = (client.cy - kMargin) / lineHeight_ + 2;
    TLineLayout layout;
    std::vector<INT> dx;
    size_t widest = widestCells_;
    for (int r = 0; r < rows; ++r) {
      size_t line = top_ + static_cast<size_t>(r);
      if (line >= store_.LineCount()) break;
      int y = kMargin + r * lineHeight_;
      if (y >= area.bottom || y + lineHeight_ <= area.top) continue;
      LayOut(line, layout);
      const size_t n = layout.Text.size();
      widest = std::max(widest, static_cast<size_t>(layout.Cells[n]));
      auto xOf = [&](int cell) { return kMargin - left_ + cell * charWidth_; };
      // The selection's part of this line, its line break shown as one more cell.
      size_t selBegin = 0, selEnd = 0;
      if (from != to && line >= from.Line && line <= to.Line) {
        selBegin = line == from.Line ? std::min(from.Column, n) : 0;
        selEnd = line == to.Line ? std::min(to.Column, n) : n;
        int right = xOf(layout.Cells[selEnd]) + (line < to.Line ? charWidth_ : 0);
        RECT sel{xOf(layout.Cells[selBegin]), y, right, y + lineHeight_};
        if (sel.right > sel.left) FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      dx.resize(n);
      for (size_t i = 0; i < n; ++i) dx[i] = (layout.Cells[i + 1] - layout.Cells[i]) * charWidth_;
      // Runs of one style, selected or not, without tabs, inside the cells that show.
      size_t i = 0;
      while (i < n) {
        auto shows = [&](size_t k) {
          return layout.Text[k] != L'\t' && layout.Cells[k + 1] >= firstCell && layout.Cells[k] < endCell;
        };
        if (!shows(i)) {
          ++i;
          continue;
        }
        const TTextStyle* style = layout.Styles[i];
        bool selected = i >= selBegin && i < selEnd;
        size_t end = i + 1;
        while (end < n && shows(end) && layout.Styles[end] == style &&
               (end >= selBegin && end < selEnd) == selected)
          ++end;
        // A surrogate pair stays in one run.
        if (end < n && IsLowSurrogate(layout.Text[end])) ++end;
        SelectObject(dc, StyledFont(style->Style));
        SetTextColor(dc, selected ? highlightText : ColorRef(style->Color));
        ExtTextOutW(dc, xOf(layout.Cells[i]), y, 0, nullptr, layout.Text.data() + i,
                    static_cast<UINT>(end - i), dx.data() + i);
        i = end;
      }
      // The caret, where the focus is.
      if (focused_ && line == caret_.Line) {
        int x = xOf(layout.Cells[std::min(caret_.Column, n)]);
        RECT bar{x, y, x + std::max(1, charWidth_ / 8), y + lineHeight_};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
    }
    SelectObject(dc, oldFont);
    if (widest > widestCells_) {
      widestCells_ = widest;
      if (static_cast<long long>(widest) > static_cast<long long>(store_.LongestLine()))
        PostMessageW(hwnd_, kMsgWidened, 0, 0);
    }
  }
  if (focused_) {
    // A visible focus: a frame in the highlight colour inside the edge.
    RECT frame{0, 0, client.cx, client.cy};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
         SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// ---- Scrolling ----

SIZE TJournalView::ClientSize() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

size_t TJournalView::VisibleLines() const {
  return static_cast<size_t>(std::max<LONG>(1, (ClientSize().cy - kMargin) / lineHeight_));
}

size_t TJournalView::MaxTop() const {
  size_t lines = store_.LineCount(), rows = VisibleLines();
  return lines > rows ? lines - rows : 0;
}

int TJournalView::MaxLeft() const {
  size_t cells = std::max(store_.LongestLine(), widestCells_) + 1;
  long long width = static_cast<long long>(cells) * charWidth_ + 2 * kMargin;
  return static_cast<int>(std::clamp<long long>(width - ClientSize().cx, 0, INT_MAX));
}

void TJournalView::SetTop(size_t line) {
  line = std::min(line, MaxTop());
  bool moved = line != top_;
  top_ = line;
  if (!hwnd_ || suspended_ > 0) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = static_cast<int>(top_ / scrollScale_);
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  if (moved) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TJournalView::SetLeft(int left) {
  left = std::clamp(left, 0, MaxLeft());
  bool moved = left != left_;
  left_ = left;
  if (!hwnd_ || suspended_ > 0) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = left_;
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
  if (moved) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TJournalView::ScrollToLine(size_t line) {
  SetTop(line);
}

void TJournalView::EnsureVisible(TTextPosition pos) {
  size_t rows = VisibleLines();
  if (pos.Line < top_)
    SetTop(pos.Line);
  else if (pos.Line >= top_ + rows)
    SetTop(pos.Line - rows + 1);
  TLineLayout layout;
  LayOut(pos.Line, layout);
  size_t n = layout.Text.size();
  if (static_cast<size_t>(layout.Cells[n]) > std::max(store_.LongestLine(), widestCells_)) {
    widestCells_ = static_cast<size_t>(layout.Cells[n]);
    RenewScrollBars();
  }
  int x = layout.Cells[std::min(pos.Column, n)] * charWidth_;
  int width = ClientSize().cx - 2 * kMargin;
  if (x < left_)
    SetLeft(x);
  else if (x + charWidth_ > left_ + width)
    SetLeft(x + charWidth_ - width);
}

void TJournalView::OnScroll(int bar, int code) {
  // Vertically in lines, horizontally in pixels (SB_LINEUP is SB_LINELEFT, and so on).
  const bool vertical = bar == SB_VERT;
  const long long max = vertical ? static_cast<long long>(MaxTop()) : MaxLeft();
  const long long line = vertical ? 1 : 2 * charWidth_;
  const long long page = vertical ? static_cast<long long>(VisibleLines())
                                  : std::max<long long>(charWidth_, ClientSize().cx - 2 * kMargin);
  long long pos = vertical ? static_cast<long long>(top_) : left_;
  switch (code) {
    case SB_LINEUP:
      pos -= line;
      break;
    case SB_LINEDOWN:
      pos += line;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      pos = max;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit position of the thumb (the message's own is 16 bits).
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd_, bar, &si);
      pos = static_cast<long long>(std::max(si.nTrackPos, 0)) *
            (vertical ? static_cast<long long>(scrollScale_) : 1);
      break;
    }
    default:
      return;
  }
  pos = std::clamp<long long>(pos, 0, max);
  if (vertical)
    SetTop(static_cast<size_t>(pos));
  else
    SetLeft(static_cast<int>(pos));
}

void TJournalView::OnWheel(int delta, bool horizontal, bool control) {
  if (control && !horizontal) {
    // Ctrl+wheel zooms: a step per notch, away from the user larger.
    zoomRest_ += delta;
    int steps = zoomRest_ / WHEEL_DELTA;
    zoomRest_ -= steps * WHEEL_DELTA;
    if (steps != 0) ZoomByUser(zoom_ + steps);
    return;
  }
  if (horizontal) {
    UINT chars = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
    hwheelRest_ += delta;
    int notches = hwheelRest_ / WHEEL_DELTA;
    hwheelRest_ -= notches * WHEEL_DELTA;
    SetLeft(left_ + notches * static_cast<int>(chars) * charWidth_);
    return;
  }
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == 0) return;
  wheelRest_ += delta;
  int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  // WHEEL_PAGESCROLL: a page per notch.
  size_t step = lines == WHEEL_PAGESCROLL ? VisibleLines() : lines;
  size_t by = static_cast<size_t>(notches > 0 ? notches : -notches) * step;
  // Wheel away from the user (positive) shows earlier lines.
  SetTop(notches > 0 ? (top_ > by ? top_ - by : 0) : top_ + by);
}

// ---- Selection ----

TTextPosition TJournalView::Clamped(TTextPosition pos) const {
  pos.Line = std::min(pos.Line, store_.LineCount() - 1);
  pos.Column = std::min(pos.Column, LineLength(pos.Line));
  // Never between the two halves of a surrogate pair.
  if (pos.Column > 0) {
    std::wstring text = LineText(pos.Line);
    if (pos.Column < text.size() && IsLowSurrogate(text[pos.Column])) --pos.Column;
  }
  return pos;
}

TTextPosition TJournalView::PosAt(int x, int y) const {
  long long row = y < kMargin ? -1 : (y - kMargin) / lineHeight_;
  long long line = static_cast<long long>(top_) + row;
  size_t last = store_.LineCount() - 1;
  if (line < 0) return TTextPosition{0, 0};
  if (static_cast<size_t>(line) > last) return TTextPosition{last, LineLength(last)};
  TLineLayout layout;
  LayOut(static_cast<size_t>(line), layout);
  // The boundary between cells nearest to the point; a tab's middle divides its two sides.
  int px = x - kMargin + left_;
  size_t n = layout.Text.size();
  size_t column = 0;
  while (column < n) {
    int x0 = layout.Cells[column] * charWidth_, x1 = layout.Cells[column + 1] * charWidth_;
    if (x1 > x0 && px < (x0 + x1) / 2) break;
    ++column;
  }
  if (column < n && IsLowSurrogate(layout.Text[column])) --column;
  return TTextPosition{static_cast<size_t>(line), column};
}

void TJournalView::Select(TTextPosition anchor, TTextPosition caret) {
  TTextPosition a = Clamped(anchor), c = Clamped(caret);
  bool changed = a != anchor_ || c != caret_;
  anchor_ = a;
  caret_ = c;
  Repaint();
  if (changed) SelectionChanged();
}

void TJournalView::SelectAll() {
  size_t last = store_.LineCount() - 1;
  Select(TTextPosition{0, 0}, TTextPosition{last, LineLength(last)});
}

void TJournalView::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange();
}

void TJournalView::MoveCaret(TTextPosition pos, bool extend) {
  pos = Clamped(pos);
  Select(extend ? anchor_ : pos, pos);
  EnsureVisible(pos);
}

void TJournalView::SelectWordAt(TTextPosition pos) {
  pos = Clamped(pos);
  std::wstring text = LineText(pos.Line);
  size_t start = pos.Column, end = pos.Column;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  Select(TTextPosition{pos.Line, start}, TTextPosition{pos.Line, end});
}

size_t TJournalView::SelectedLength() const {
  TTextPosition from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  if (from.Line == to.Line) return to.Column - from.Column;
  size_t units = LineLength(from.Line) - from.Column + 2;
  for (size_t line = from.Line + 1; line < to.Line; ++line) units += Utf16Length(store_.Line(line)) + 2;
  return units + to.Column;
}

wchar_t* TJournalView::WriteSelected(wchar_t* out) const {
  TTextPosition from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  std::wstring first = LineText(from.Line);
  if (from.Line == to.Line) return std::copy(first.begin() + from.Column, first.begin() + to.Column, out);
  out = std::copy(first.begin() + from.Column, first.end(), out);
  // The whole lines between the ends straight from the store, without a copy of each.
  for (size_t line = from.Line + 1; line < to.Line; ++line) {
    *out++ = L'\r';
    *out++ = L'\n';
    out = WriteWide(out, store_.Line(line));
  }
  *out++ = L'\r';
  *out++ = L'\n';
  std::wstring last = LineText(to.Line);
  return std::copy(last.begin(), last.begin() + to.Column, out);
}

std::wstring TJournalView::SelectedWide() const {
  std::wstring text(SelectedLength(), L'\0');
  WriteSelected(text.data());
  return text;
}

std::string TJournalView::SelectedText() const {
  return Utf8FromWide(SelectedWide());
}

bool TJournalView::CopyToClipboard() {
  if (!HasSelection() || !hwnd_) return false;
  // Written straight into the clipboard's memory: a whole journal is not held twice.
  size_t units = SelectedLength();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
  if (!memory) return false;
  auto* data = static_cast<wchar_t*>(GlobalLock(memory));
  if (!data) {
    GlobalFree(memory);
    return false;
  }
  *WriteSelected(data) = L'\0';
  GlobalUnlock(memory);
  if (!OpenClipboard(hwnd_)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  // The clipboard owns the memory once it took it.
  if (!ok) GlobalFree(memory);
  return ok;
}

// ---- Mouse and keys ----

void TJournalView::OnMouseDown(int x, int y, bool shift) {
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  MoveCaret(PosAt(x, y), shift);
  selecting_ = true;
  SetCapture(hwnd_);
  SetTimer(hwnd_, kAutoScrollTimer, kAutoScrollMs, nullptr);
}

void TJournalView::OnAutoScroll() {
  if (!selecting_) return;
  // While the button is held beyond the control's edge, the text scrolls towards the pointer.
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd_, &p);
  SIZE client = ClientSize();
  if (p.y >= 0 && p.y < client.cy && p.x >= 0 && p.x < client.cx) return;
  if (p.y < 0)
    SetTop(top_ > 0 ? top_ - 1 : 0);
  else if (p.y >= client.cy)
    SetTop(top_ + 1);
  // The caret goes to the line at that edge (a line per tick), and a character past the side edge.
  int rows = static_cast<int>(VisibleLines());
  int y = std::clamp<int>(p.y, kMargin, kMargin + rows * lineHeight_ - 1);
  int x = std::clamp<int>(p.x, -charWidth_, client.cx + charWidth_);
  MoveCaret(PosAt(x, y), true);
}

bool TJournalView::OnKey(WPARAM key) {
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  if (ctrl) {
    switch (key) {
      case 'A':
        SelectAll();
        return true;
      case 'C':
      case VK_INSERT:
        CopyToClipboard();
        return true;
      case VK_OEM_PLUS:
      case VK_ADD:
        ZoomByUser(zoom_ + 1);
        return true;
      case VK_OEM_MINUS:
      case VK_SUBTRACT:
        ZoomByUser(zoom_ - 1);
        return true;
      case '0':
      case VK_NUMPAD0:
        ZoomByUser(0);
        return true;
      default:
        break;
    }
  }
  TTextPosition p = caret_;
  const size_t last = store_.LineCount() - 1;
  const size_t page = VisibleLines();
  switch (key) {
    case VK_LEFT:
      if (p.Column > 0)
        p = Clamped(TTextPosition{p.Line, p.Column - 1});
      else if (p.Line > 0)
        p = TTextPosition{p.Line - 1, LineLength(p.Line - 1)};
      break;
    case VK_RIGHT:
      if (p.Column < LineLength(p.Line)) {
        std::wstring text = LineText(p.Line);
        p.Column += p.Column + 1 < text.size() && IsLowSurrogate(text[p.Column + 1]) ? 2 : 1;
      } else if (p.Line < last) {
        p = TTextPosition{p.Line + 1, 0};
      }
      break;
    case VK_UP:
      if (p.Line > 0) --p.Line;
      break;
    case VK_DOWN:
      if (p.Line < last) ++p.Line;
      break;
    case VK_PRIOR:
      p.Line = p.Line > page ? p.Line - page : 0;
      SetTop(top_ > page ? top_ - page : 0);
      break;
    case VK_NEXT:
      p.Line = std::min(last, p.Line + page);
      SetTop(top_ + page);
      break;
    case VK_HOME:
      p = ctrl ? TTextPosition{} : TTextPosition{p.Line, 0};
      break;
    case VK_END:
      p = ctrl ? TTextPosition{last, LineLength(last)} : TTextPosition{p.Line, LineLength(p.Line)};
      break;
    default:
      return false;
  }
  MoveCaret(p, shift);
  return true;
}

void TJournalView::OnContextMenu(int x, int y) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | (HasSelection() ? 0u : MF_GRAYED), kMenuCopy,
              (TrW("TQtRichView", "&Copy") + L"\tCtrl+C").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (store_.TextBytes() > 0 ? 0u : MF_GRAYED), kMenuSelectAll,
              (TrW("TQtRichView", "Select All") + L"\tCtrl+A").c_str());
  if (x == -1 && y == -1) {
    // From the keyboard: at the caret.
    POINT p{kMargin, kMargin};
    ClientToScreen(hwnd_, &p);
    x = p.x;
    y = p.y;
  }
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen == kMenuCopy) CopyToClipboard();
  if (chosen == kMenuSelectAll) SelectAll();
}

// ---- Find ----

bool TJournalView::Find(const std::string& textUtf8, bool backward) {
  if (textUtf8.empty()) return false;
  TTextPosition from = backward ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
  // The store counts columns in characters (code points), the view in UTF-16 units.
  std::wstring lineText = LineText(from.Line);
  size_t column = 0;
  for (size_t i = 0; i < from.Column && i < lineText.size(); ++i)
    if (!IsLowSurrogate(lineText[i])) ++column;
  size_t line = from.Line;
  if (!store_.Find(textUtf8, line, column, backward)) return false;
  size_t characters = 0;
  for (size_t pos = 0; pos < textUtf8.size(); ++characters) DecodeUtf8(textUtf8, pos);
  std::string_view utf8 = store_.Line(line);
  TTextPosition start{line, Utf16Length(utf8, column)};
  TTextPosition end{line, Utf16Length(utf8, column + characters)};
  Select(start, end);
  EnsureVisible(end);
  EnsureVisible(start);
  return true;
}

}  // namespace talonex::win32
