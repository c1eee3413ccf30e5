#include "OverviewWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

constexpr wchar_t kOverviewClass[] = L"TalonexOverviewWindow";
enum : int { kIdText = 10, kIdCopyButton = 11, kIdSaveButton = 12 };

struct TOverviewState {
  HWND Owner = nullptr;
  HWND Window = nullptr;
  HWND Text = nullptr;
  HWND Buttons[3] = {};
  HFONT UiFont = nullptr;
  HFONT FixedFont = nullptr;
  const std::string* Report = nullptr;
  const std::function<std::optional<std::string>()>* AskName = nullptr;
  const std::function<void(const std::string&, const std::string&)>* Save = nullptr;
  bool Done = false;
};

std::wstring TrOverview(const char* source) { return TrW("TOverviewDialog", source); }

// The report with Windows line breaks, for the text field and the clipboard.
std::wstring WindowsLines(const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  std::wstring out;
  out.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    if (c == L'\n') out.push_back(L'\r');
    out.push_back(c);
  }
  return out;
}

void CopyText(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memory)) {
      std::memcpy(p, text.c_str(), bytes);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

void LayoutOverview(TOverviewState& s) {
  RECT client;
  GetClientRect(s.Window, &client);
  HDC dc = GetDC(s.Window);
  HGDIOBJ old = SelectObject(dc, s.UiFont);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int margin = tm.tmHeight / 2;
  int buttonHeight = tm.tmHeight + tm.tmHeight / 2 + 2;
  int x = client.right - margin;
  for (int i = 2; i >= 0; --i) {
    wchar_t text[128];
    int n = GetWindowTextW(s.Buttons[i], text, 128);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text, n, &r, DT_CALCRECT | DT_SINGLELINE);
    int w = std::max<int>(r.right + 4 * tm.tmAveCharWidth, 12 * tm.tmAveCharWidth);
    x -= w;
    MoveWindow(s.Buttons[i], x, client.bottom - margin - buttonHeight, w, buttonHeight, TRUE);
    x -= margin;
  }
  SelectObject(dc, old);
  ReleaseDC(s.Window, dc);
  MoveWindow(s.Text, margin, margin, client.right - 2 * margin, client.bottom - 3 * margin - buttonHeight, TRUE);
}

LRESULT CALLBACK OverviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* s = reinterpret_cast<TOverviewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!s) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_SIZE:
      if (s->Text) LayoutOverview(*s);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kIdCopyButton:
          CopyText(hwnd, WindowsLines(*s->Report));
          return 0;
        case kIdSaveButton:
          if (std::optional<std::string> name = (*s->AskName)()) (*s->Save)(*name, *s->Report);
          return 0;
        case IDCANCEL:
          DestroyWindow(hwnd);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      s->Done = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void ShowOverview(HWND owner, const std::string& report, const std::function<std::optional<std::string>()>& askName,
                  const std::function<void(const std::string&, const std::string&)>& save) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &OverviewProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kOverviewClass;
    RegisterClassExW(&wc);
    registered = true;
  }
  TOverviewState s;
  s.Owner = owner;
  s.Report = &report;
  s.AskName = &askName;
  s.Save = &save;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  s.UiFont = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW fixed = metrics.lfMessageFont;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  fixed.lfCharSet = RUSSIAN_CHARSET;
  wcscpy(fixed.lfFaceName, L"Courier New");
  s.FixedFont = CreateFontIndirectW(&fixed);

  // Centred over the owner, two thirds of its size.
  RECT ownerRect{0, 0, 800, 600};
  if (owner) GetWindowRect(owner, &ownerRect);
  int w = std::max<int>((ownerRect.right - ownerRect.left) * 5 / 6, 480);
  int h = std::max<int>((ownerRect.bottom - ownerRect.top) * 5 / 6, 320);
  int x = ownerRect.left + (ownerRect.right - ownerRect.left - w) / 2;
  int y = ownerRect.top + (ownerRect.bottom - ownerRect.top - h) / 2;
  s.Window = CreateWindowExW(WS_EX_DLGMODALFRAME, kOverviewClass, TrOverview("Journal overview").c_str(),
                             WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX & ~WS_MINIMIZEBOX, x, y, w, h, owner, nullptr,
                             instance, &s);
  if (!s.Window) {
    DeleteObject(s.UiFont);
    DeleteObject(s.FixedFont);
    return;
  }
  auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int id, HFONT font) {
    HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, s.Window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  s.Text = child(WC_EDITW, WindowsLines(report),
                 WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                     ES_AUTOHSCROLL,
                 kIdText, s.FixedFont);
  s.Buttons[0] = child(WC_BUTTONW, TrOverview("&Copy"), WS_TABSTOP | BS_PUSHBUTTON, kIdCopyButton, s.UiFont);
  s.Buttons[1] = child(WC_BUTTONW, TrOverview("&Save as..."), WS_TABSTOP | BS_PUSHBUTTON, kIdSaveButton, s.UiFont);
  s.Buttons[2] = child(WC_BUTTONW, TrOverview("Close"), WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, s.UiFont);
  LayoutOverview(s);

  // Modal: the owner takes no input until the window closes.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(s.Window, SW_SHOW);
  SetFocus(s.Buttons[2]);
  MSG msg;
  while (!s.Done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      SendMessageW(s.Window, WM_CLOSE, 0, 0);
      continue;
    }
    if (IsDialogMessageW(s.Window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (!s.Done && s.Window) DestroyWindow(s.Window);
  DeleteObject(s.UiFont);
  DeleteObject(s.FixedFont);
}

}  // namespace talonex::win32
