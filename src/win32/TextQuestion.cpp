/*
 * Builds a small window by hand, runs it modally and hands back the line of text typed into it.
 * AskTextQuestion keeps the window object on the stack for one question: Run creates and shows the
 * window, then pumps messages until ended_ is set. WindowProc sets that flag and leaves the text
 * in answer_, which Run returns. The window itself is destroyed only afterwards, with the object.
 */
#include "TextQuestion.h"

#include <algorithm>

#include "ModalWindow.h"
#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

class TTextWindow {
 public:
  explicit TTextWindow(HWND owner) : owner_(owner) {}
  ~TTextWindow() {
    // The window goes before the font its controls draw with. WM_NCDESTROY clears hwnd_, so a
    // window that is already gone is not destroyed again.
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
  }
  // A copy would destroy the same window and font a second time.
  TTextWindow(const TTextWindow&) = delete;
  TTextWindow& operator=(const TTextWindow&) = delete;

  std::optional<std::string> Run(const TTextQuestion& question);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  void Create(const TTextQuestion& question);

  HWND owner_;
  HWND hwnd_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  bool ended_ = false;
  // Stays empty unless OK is given; OK on an empty box gives an empty string, which is still an
  // answer.
  std::optional<std::string> answer_;
};

LRESULT CALLBACK TTextWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TTextWindow* self = WindowObject<TTextWindow>(hwnd, msg, lp);
  // WM_NCCREATE comes before CreateWindowExW returns, so Create finds hwnd_ set and only tests the
  // returned handle for null.
  if (self && msg == WM_NCCREATE) self->hwnd_ = hwnd;
  if (self && msg == WM_NCDESTROY) self->hwnd_ = nullptr;
  // OK takes the text; Cancel, Esc and the close button take nothing.
  if (self && (msg == WM_CLOSE || (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)))) {
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) self->answer_ = Utf8FromWide(WindowText(self->edit_));
    // Only the flag is set. DefWindowProcW would destroy the window on WM_CLOSE, but it has to
    // stay until Run's TModalScope has enabled the owner again.
    self->ended_ = true;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void TTextWindow::Create(const TTextQuestion& question) {
  RegisterOwnClass(kTextQuestionClass, &TTextWindow::WindowProc);
  font_ = CreateMessageFont(owner_);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kTextQuestionClass,
                       TrW(question.Title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner_,
                       nullptr, GetModuleHandleW(nullptr), this))
    throw Exception("The question could not be shown: " + Win32ErrorText(GetLastError()));
  // Laid out in dialog units of the system's font: some sixty characters wide, room for an IPv6 address.
  const TFontCell cell = MeasureFont(font_);
  const int margin = cell.X(7), top = cell.Y(7);
  const int width = cell.Width * 60;
  int y = top;
  const std::wstring prompt = TrW(question.Prompt);
  int h = WrappedTextHeight(font_, prompt, width);
  CreateChild(hwnd_, L"STATIC", prompt, SS_LEFT | SS_NOPREFIX, kIdTextPrompt, font_, margin, y, width, h);
  y += h + cell.Y(3);
  h = cell.Y(12);
  edit_ = CreateChild(hwnd_, L"EDIT", WideFromUtf8(question.Text), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                      kIdTextEdit, font_, margin, y, width, h);
  SetWindowLongPtrW(edit_, GWL_EXSTYLE, GetWindowLongPtrW(edit_, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  y += h + cell.Y(4);
  if (!question.Detail.Empty()) {
    const std::wstring detail = TrW(question.Detail);
    h = WrappedTextHeight(font_, detail, width);
    CreateChild(hwnd_, L"STATIC", detail, SS_LEFT | SS_NOPREFIX, kIdTextDetail, font_, margin, y, width, h);
    y += h + cell.Y(4);
  }
  y += cell.Y(3);
  const std::wstring ok = TrW("TTextQuestion", "OK"), cancel = TrW("TTextQuestion", "Cancel");
  const int buttonWidth =
      std::max({cell.X(50), TextWidth(font_, ok) + cell.X(8), TextWidth(font_, cancel) + cell.X(8)});
  const int buttonHeight = cell.Y(14);
  const int gap = cell.X(4);
  // Both buttons are set from the right edge. With margin 10, width 360, buttonWidth 75 and gap 6,
  // OK starts at 214 and Cancel at 295, ending at 370, where the text box ends too.
  CreateChild(hwnd_, L"BUTTON", ok, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, font_,
              margin + width - 2 * buttonWidth - gap, y, buttonWidth, buttonHeight);
  CreateChild(hwnd_, L"BUTTON", cancel, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, font_,
              margin + width - buttonWidth, y, buttonWidth, buttonHeight);
  y += buttonHeight + top;
  // The height is known only now that y has passed every control; centring needs the final size,
  // so it comes last.
  SetClientSize(hwnd_, width + 2 * margin, y);
  CentreOver(hwnd_, owner_);
}

std::optional<std::string> TTextWindow::Run(const TTextQuestion& question) {
  // Declared before Create, so that the owner is enabled again on every way out, also when Create
  // throws.
  TModalScope modal(owner_);
  Create(question);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(edit_);
  // Selects the whole text offered, so that typing replaces it.
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  int quitCode = 0;
  if (!RunModalLoop(
          hwnd_, [this] { return ended_; }, &quitCode)) {
    // The program is ending: the question counts as cancelled, and the quit goes on to the main loop.
    PostQuitMessage(quitCode);
    return std::nullopt;
  }
  return answer_;
}

}  // namespace

std::optional<std::string> AskTextQuestion(HWND owner, const TTextQuestion& question) {
  TTextWindow window(owner);
  return window.Run(question);
}

}  // namespace talonex::win32
