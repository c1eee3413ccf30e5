#include "JournalView.h"

#include "CommandIds.h"

namespace talonex::win32 {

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
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kJournalViewClass, L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 100, 100, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

TJournalView::~TJournalView() {
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
}

void TJournalView::Clear() {
  store_.Clear();
  modified_ = false;
  anchor_ = caret_ = {};
  top_ = 0;
  left_ = 0;
}
void TJournalView::SuspendPainting() { ++suspended_; }
void TJournalView::ResumePainting() {
  if (suspended_ > 0) --suspended_;
}
void TJournalView::SetColor(TColor color) {
  TTextStyle s = store_.Style();
  s.Color = color;
  store_.SetStyle(s);
}
void TJournalView::SetStyle(TCharStyle style) {
  TTextStyle s = store_.Style();
  s.Style = style;
  store_.SetStyle(s);
}
void TJournalView::AppendText(std::string_view utf8) {
  store_.Append(utf8);
  modified_ = true;
}
void TJournalView::CaretToStart() {
  anchor_ = caret_ = {};
  top_ = 0;
}
void TJournalView::RenewScrollBars() {}
void TJournalView::Repaint() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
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
  store_.ForEachPiece([&](std::string_view piece, const TTextStyle&) { text.append(piece); });
  return text;
}
void TJournalView::ForEachPiece(const TPieceFn& f) const {
  store_.ForEachPiece([&](std::string_view piece, const TTextStyle& style) { f(piece, style.Color, style.Style); });
}
std::vector<TColor> TJournalView::Colors() const { return store_.Colors(); }
void TJournalView::SetZoom(int steps) { zoom_ = steps; }
void TJournalView::Select(TTextPosition anchor, TTextPosition caret) {
  anchor_ = anchor;
  caret_ = caret;
}
void TJournalView::SelectAll() {}
std::string TJournalView::SelectedText() const { return {}; }
bool TJournalView::CopyToClipboard() { return false; }
bool TJournalView::Find(const std::string&, bool) { return false; }
size_t TJournalView::VisibleLines() const { return 1; }
void TJournalView::ScrollToLine(size_t line) { top_ = line; }
void TJournalView::MakeFont() {}

LRESULT CALLBACK TJournalView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TJournalView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->hwnd_ == hwnd) return self->Handle(msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TJournalView::Handle(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

}  // namespace talonex::win32
