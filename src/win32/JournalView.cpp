/*
 * Draws a journal's lines in a child control and lets the user scroll, select, copy and zoom. The
 * window procedure finds the object in the window's user data, and Handle turns messages into
 * calls on the inherited view model, which keeps the position, the selection and the zoom. The
 * model answers through OnChange: ModelChanged then updates the scroll bars, asks for a repaint
 * and calls the owner's callbacks. Positions on the screen rest on the regular font, so MakeFont
 * runs before the first paint and again when the zoom or the DPI changes.
 */
#include "JournalView.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "CommandIds.h"
#include "ModalWindow.h"
#include "Translate.h"

namespace talonex::win32 {

namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 50;
// Posted after a paint found a line wider than the horizontal scroll range.
constexpr UINT kMsgWidened = WM_APP + 1;
// Neither may be 0, which TrackPopupMenu returns when nothing was chosen.
constexpr UINT kMenuCopy = 1, kMenuSelectAll = 2;

// The high bit of the 16-bit state means "down", which makes the value negative. The state is that
// of the message being handled, not of this instant.
bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

COLORREF ColorRef(TColor c) {
  return RGB(c.R, c.G, c.B);
}

// Both types are 16 bits wide on Windows, so the text is passed without a copy. The pointer holds
// only as long as the string is unchanged.
const wchar_t* Wide(const std::u16string& text, size_t at) {
  return reinterpret_cast<const wchar_t*>(text.data() + at);
}

}  // namespace

// ---- The control ----

TJournalView::TJournalView(HWND parent, int id) {
  // The class is registered once for the whole process; later views use it again.
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TJournalView::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));  // IDC_IBEAM
    wc.lpszClassName = kJournalViewClass;
    // Without this style Windows sends two plain button presses and no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    RegisterClassW(&wc);
    registered = true;
  }
  SetDoubleClickTime(std::chrono::milliseconds(GetDoubleClickTime()));
  // Set before the window exists, because creating it already sends messages that may change the
  // model.
  OnChange = [this](unsigned changes) { ModelChanged(changes); };
  // The control's own text stays empty: whatever reads the texts of a window's controls must not get
  // the whole journal.
  CreateWindowExW(WS_EX_CLIENTEDGE, kJournalViewClass, L"",
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 100, 100, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  // Needs the window, whose DPI and device context it measures with.
  MakeFont();
}

TJournalView::~TJournalView() {
  // From here on the model's changes no longer reach this half-destroyed object.
  OnChange = nullptr;
  if (hwnd_) {
    // The link is cut before DestroyWindow, so the messages it sends go to the default procedure.
    // If the parent destroyed the window earlier, WM_NCDESTROY has cleared hwnd_ and only the
    // fonts are left to free.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
  }
  DeleteFonts();
}

LRESULT CALLBACK TJournalView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The first message that carries the object given to CreateWindowExW. Messages before it find no
  // object and get the default handling.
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
    // The same painting into a device context the sender supplies, over the whole client area.
    case WM_PRINTCLIENT: {
      RECT all{0, 0, ClientSize().cx, ClientSize().cy};
      Paint(reinterpret_cast<HDC>(wp), all);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      SetViewport(ClientSize().cx, ClientSize().cy);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wp));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wp));
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      const bool horizontal = msg == WM_MOUSEHWHEEL;
      UINT lines = 3, chars = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
      // Zero lines in the system's setting means that the wheel does not scroll. It must end here,
      // because Wheel is given 0 for a page at a time.
      if (!horizontal && lines == 0) return 0;
      // A horizontal wheel turned right (positive) shows what is further right.
      Wheel(GET_WHEEL_DELTA_WPARAM(wp), (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) != 0, horizontal,
            lines == WHEEL_PAGESCROLL ? 0 : static_cast<int>(lines), static_cast<int>(chars));
      return 0;
    }
    case WM_GETDLGCODE:
      // The arrows and the other keys reach the view; Tab still moves the focus on.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // A key that OnKey does not take goes on to the default procedure.
      if (OnKey(wp)) return 0;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focused_ = msg == WM_SETFOCUS;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnMouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & MK_SHIFT) != 0, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (selecting_) Drag(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP:
      // Releasing the mouse sends WM_CAPTURECHANGED, which ends the selecting and stops the timer.
      // Losing the capture to another window ends it the same way.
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
    // The parent has moved to a monitor of another DPI; the fonts are made anew for it.
    case WM_DPICHANGED_AFTERPARENT:
      MakeFont();
      return 0;
    case kMsgWidened:
      UpdateScrollBars();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void TJournalView::ModelChanged(unsigned changes) {
  // The changes are bits and several may come at once, so each is tested by itself.
  if (changes & kScroll) UpdateScrollBars();
  if ((changes & kRepaint) && hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  if ((changes & kSelection) && OnSelectionChange) OnSelectionChange();
  if ((changes & kText) && OnTextChange) OnTextChange();
  if (changes & kZoom) {
    // The user zoomed in the view.
    MakeFont();
    if (OnZoom) OnZoom(Zoom());
  }
}

void TJournalView::SetHint(std::wstring hint) {
  hint_ = std::move(hint);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// ---- Font and zoom ----

int TJournalView::Dpi() const {
  return static_cast<int>(WindowDpi(hwnd_));
}

void TJournalView::DeleteFonts() {
  for (HFONT& f : fonts_) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
}

HFONT TJournalView::StyledFont(const TCharStyle& style) {
  // One bit for each style gives the places 0 to 7: bold and underlined is 1 + 4 = 5. A font is
  // created when first asked for and kept until DeleteFonts.
  size_t index = (style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0);
  if (!fonts_[index]) {
    // The DPI is noted only with the regular font and then serves the other styles, so that one
    // set never mixes sizes. The regular font must therefore be the first of a set, as MakeFont
    // makes it.
    if (index == 0) fontDpi_ = Dpi();
    // The zoom's pixels at 96 dpi, at the screen's.
    int pixels = MulDiv(ZoomPixels(Zoom()), fontDpi_, 96);
    // The negative height asks for the size of the characters without the internal leading: 16
    // pixels at 96 dpi are -24 at 144.
    fonts_[index] =
        CreateFontW(-pixels, 0, 0, 0, style.Bold ? FW_BOLD : FW_NORMAL, style.Italic, style.Underline, FALSE,
                    RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FIXED_PITCH | FF_MODERN, L"Courier New");
    if (!fonts_[index]) fonts_[index] = fonts_[0];  // out of GDI objects: the regular font serves
  }
  return fonts_[index];
}

// Throws away the fonts of every style, measures the new regular one and gives the model its line
// height and character width.
void TJournalView::MakeFont() {
  DeleteFonts();
  HFONT font = StyledFont(TCharStyle{});
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  // The font is taken out of the device context, since one that is still selected cannot be
  // deleted later.
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The width of "0" is the width of a cell; at least 1, so that the layout never works with an
  // empty cell.
  charWidth_ = std::max<int>(1, zero.cx > 0 ? zero.cx : tm.tmAveCharWidth);
  // The top line stays where it is.
  size_t top = Top();
  SetMetrics(std::max<int>(1, tm.tmHeight + tm.tmExternalLeading), charWidth_);
  ScrollTo(top);
}

void TJournalView::SetZoom(int steps) {
  // Limited before the comparison, so that a step beyond the limit, asked for at the limit, does
  // not make the fonts again.
  steps = ClampZoom(steps);
  // The same steps at another DPI (the window moved to another monitor) make the font anew.
  if (steps == Zoom() && fonts_[0] && Dpi() == fontDpi_) return;
  TViewModel::SetZoom(steps);
  MakeFont();
}

// ---- Painting ----

void TJournalView::Paint(HDC target, const RECT& area) {
  SIZE client = ClientSize();
  if (client.cx <= 0 || client.cy <= 0) return;
  // Painted off screen first, then copied: no flicker while scrolling.
  HDC dc = CreateCompatibleDC(target);
  // Compatible with the target, not with the new memory context, which starts with a monochrome
  // bitmap and would give another one.
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.cx, client.cy);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, client.cx, client.cy};
  // White paper whatever the desktop's colours: the journal's text colours are its own (black among
  // them).
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, fonts_[0]);
  SetBkMode(dc, TRANSPARENT);
  if (ShowsHint() && !hint_.empty()) {
    // An empty view tells what to do first.
    RECT box{4 * kMargin, 4 * kMargin, client.cx - 4 * kMargin, client.cy - 4 * kMargin};
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // In the window's font, not the journal's.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT changes the rectangle it is given, so it works on a copy. The hint then moves
    // down by half the free height: 300 pixels of room and 100 of text give 100. Text taller than
    // the room stays at the top.
    RECT measured = box;
    DrawTextW(dc, hint_.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    OffsetRect(&box, 0, std::max(0L, (box.bottom - box.top - (measured.bottom - measured.top)) / 2));
    DrawTextW(dc, hint_.c_str(), -1, &box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    SelectObject(dc, fonts_[0]);
  }
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const int height = LineHeight();
  std::vector<INT> dx;
  for (const TPaintLine& line : PaintLines()) {
    // Skips lines wholly outside the area to be painted; its bottom edge is not part of it.
    if (line.Y >= area.bottom || line.Y + height <= area.top) continue;
    auto xOf = [this](int cell) { return static_cast<int>(CellX(cell)); };
    if (line.Selection) {
      // The selection's background goes first, as the text is drawn transparently over it.
      RECT sel{xOf(line.SelectionFrom), line.Y, xOf(line.SelectionTo), line.Y + height};
      if (sel.right > sel.left) FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    const size_t n = line.Text.size();
    dx.resize(n);
    // The advance of each UTF-16 unit comes from its cells, not from the font, which keeps all
    // styles on one grid. Cells 0, 1, 4 at 8 pixels give advances of 8 and 24. Cells has one entry
    // more than the text, the end of the last unit.
    for (size_t i = 0; i < n; ++i) dx[i] = (line.Cells[i + 1] - line.Cells[i]) * charWidth_;
    for (const TPaintRun& run : line.Runs) {
      // A very long line is painted only where it shows.
      if (xOf(line.Cells[run.End]) < 0 || xOf(line.Cells[run.Begin]) > client.cx) continue;
      SelectObject(dc, StyledFont(run.Style.Style));
      SetTextColor(dc, run.Selected ? highlightText : ColorRef(run.Style.Color));
      ExtTextOutW(dc, xOf(line.Cells[run.Begin]), line.Y, 0, nullptr, Wide(line.Text, run.Begin),
                  static_cast<UINT>(run.End - run.Begin), dx.data() + run.Begin);
    }
    // The caret, where the focus is.
    if (focused_ && line.Caret) {
      int x = xOf(line.CaretCell);
      // An eighth of a cell wide, at least one pixel: 2 for a cell of 16, 1 for a cell of 7.
      RECT bar{x, line.Y, x + std::max(1, charWidth_ / 8), line.Y + height};
      FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  SelectObject(dc, oldFont);
  // Posted, not done here, so that the scroll bars change only after this paint has ended.
  if (TakeWidened()) PostMessageW(hwnd_, kMsgWidened, 0, 0);
  if (focused_) {
    // A visible focus: a frame in the highlight colour inside the edge.
    FrameRect(dc, &all, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  // Only the area asked for is copied to the target.
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
         SRCCOPY);
  // The bitmap must leave the device context before it can be deleted.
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

void TJournalView::UpdateScrollBars() {
  if (!hwnd_ || PaintingSuspended()) return;
  size_t rows = PageLines();
  size_t lines = LineCount();
  // Lines as the scroll bar's 32-bit positions; a count beyond them is divided down.
  size_t last = lines - 1;
  // The divisor is 1 for every count below INT_MAX. A last line of 5,000,000,000 gives 2 + 1 = 3
  // and a range up to 1,666,666,666. OnScroll multiplies by the same divisor.
  scrollScale_ = last / static_cast<size_t>(INT_MAX) + 1;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // A bar with nothing to scroll is greyed, not hidden, so the client area keeps its size.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = static_cast<int>(last / scrollScale_);
  si.nPage = static_cast<UINT>(std::min<size_t>(rows / scrollScale_ + (scrollScale_ > 1 ? 1 : 0), UINT_MAX));
  // When all lines fit, the page covers the whole range and the bar is disabled.
  if (lines <= rows) si.nPage = static_cast<UINT>(si.nMax) + 1;
  si.nPos = static_cast<int>(Top() / scrollScale_);
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  // The range includes its last value, so a width of 500 pixels is 0 to 499.
  si.nMax = std::max(0, ContentWidth() - 1);
  si.nPage = static_cast<UINT>(std::max<LONG>(ClientSize().cx, 0));
  si.nPos = Left();
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void TJournalView::OnScroll(int bar, int code) {
  // Vertically in lines, horizontally in pixels (SB_LINEUP is SB_LINELEFT, and so on).
  const bool vertical = bar == SB_VERT;
  // Signed 64-bit values let a step go below zero without wrapping; the clamp further down brings
  // it back into range.
  const long long max = vertical ? static_cast<long long>(MaxTop()) : MaxLeft();
  const long long line = vertical ? 1 : 2 * charWidth_;
  const long long page = vertical ? static_cast<long long>(PageLines())
                                  : std::max<long long>(charWidth_, ClientSize().cx - 2 * kMargin);
  long long pos = vertical ? static_cast<long long>(Top()) : Left();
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
    // Other codes, such as SB_ENDSCROLL when the button is let go, move nothing.
    default:
      return;
  }
  pos = std::clamp<long long>(pos, 0, max);
  if (vertical)
    ScrollTo(static_cast<size_t>(pos));
  else
    ScrollLeftTo(static_cast<int>(pos));
}

// ---- Mouse and keys ----

void TJournalView::OnMouseDown(int x, int y, bool shift, bool doubleClick) {
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  // The time of the message, not the present one, so that a delay in handling does not change the
  // interval between clicks.
  Press(x, y, shift, doubleClick, std::chrono::milliseconds(GetMessageTime()));
  // A double click starts no dragging: no capture and no timer.
  if (doubleClick) return;
  selecting_ = true;
  // With the capture, moves and the release arrive even when the pointer is outside the control.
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
  // Inside the control WM_MOUSEMOVE does the dragging.
  if (p.y >= 0 && p.y < client.cy && p.x >= 0 && p.x < client.cx) return;
  if (p.y < 0)
    ScrollTo(Top() > 0 ? Top() - 1 : 0);
  else if (p.y >= client.cy)
    ScrollTo(Top() + 1);
  // The caret goes to the line at that edge (a line per tick), and a character past the side edge.
  int rows = static_cast<int>(PageLines());
  // Held within the full rows: with a margin of 4 and 20 rows of 16 pixels, 4 to 323.
  int y = std::clamp<int>(p.y, kMargin, kMargin + rows * LineHeight() - 1);
  int x = std::clamp<int>(p.x, -charWidth_, client.cx + charWidth_);
  Drag(x, y);
}

bool TJournalView::OnKey(WPARAM key) {
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  // Ctrl with a key not listed here goes on to the table below, where Ctrl is passed along with
  // the movement.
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
        ZoomByUser(Zoom() + 1);
        return true;
      case VK_OEM_MINUS:
      case VK_SUBTRACT:
        ZoomByUser(Zoom() - 1);
        return true;
      case '0':
      case VK_NUMPAD0:
        ZoomByUser(0);
        return true;
      default:
        break;
    }
  }
  static const std::pair<WPARAM, TViewKey> kKeys[] = {
      {VK_LEFT, TViewKey::Left},     {VK_RIGHT, TViewKey::Right}, {VK_UP, TViewKey::Up},
      {VK_DOWN, TViewKey::Down},     {VK_PRIOR, TViewKey::PageUp}, {VK_NEXT, TViewKey::PageDown},
      {VK_HOME, TViewKey::Home},     {VK_END, TViewKey::End}};
  for (const auto& [virtualKey, viewKey] : kKeys)
    if (key == virtualKey) return Key(viewKey, shift, ctrl);
  return false;
}

void TJournalView::OnContextMenu(int x, int y) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | (HasSelection() ? 0u : MF_GRAYED), kMenuCopy,
              (TrW("TQtRichView", "&Copy") + L"\tCtrl+C").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (Source().Empty() ? MF_GRAYED : 0u), kMenuSelectAll,
              (TrW("TQtRichView", "Select All") + L"\tCtrl+A").c_str());
  if (x == -1 && y == -1) {
    // From the keyboard: at the caret.
    POINT p{kMargin, kMargin};
    // TrackPopupMenu takes screen coordinates, so the point inside the client area is converted.
    ClientToScreen(hwnd_, &p);
    x = p.x;
    y = p.y;
  }
  // TPM_RETURNCMD gives the choice back as the result, so no WM_COMMAND goes to the window.
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen == kMenuCopy) CopyToClipboard();
  if (chosen == kMenuSelectAll) SelectAll();
}

// ---- The clipboard and find ----

bool TJournalView::CopyToClipboard() {
  // Without a selection the clipboard keeps what it has.
  if (!HasSelection() || !hwnd_) return false;
  // Lines are joined with CR LF, the line end of Windows clipboard text.
  const std::u16string text = SelectedUtf16(u"\r\n");
  return SetClipboardText(hwnd_, reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

bool TJournalView::Find(const std::string& textUtf8, bool backward) {
  // The owner's factory is asked for a new step function at each search; without one the search
  // gets an empty function. Every result but Found is returned as false.
  TLineSource::TStepFn progress = FindProgress ? FindProgress() : TLineSource::TStepFn{};
  return TViewModel::Find(textUtf8, backward, progress) == TFindResult::Found;
}

}  // namespace talonex::win32
