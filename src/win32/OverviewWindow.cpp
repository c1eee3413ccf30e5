#include "OverviewWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "ModalWindow.h"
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
  TFontCell cell = MeasureFont(s.UiFont);
  int margin = cell.X(7);
  int buttonHeight = cell.Y(14);
  int x = client.right - margin;
  for (int i = 2; i >= 0; --i) {
    wchar_t text[128];
    GetWindowTextW(s.Buttons[i], text, 128);
    int w = std::max(TextWidth(s.UiFont, text) + cell.X(16), cell.X(50));
    x -= w;
    MoveWindow(s.Buttons[i], x, client.bottom - margin - buttonHeight, w, buttonHeight, TRUE);
    x -= cell.X(4);
  }
  MoveWindow(s.Text, margin, margin, client.right - 2 * margin, client.bottom - 3 * margin - buttonHeight, TRUE);
}

LRESULT CALLBACK OverviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WindowObject<TOverviewState>(hwnd, msg, lp);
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
  RegisterOwnClass(kOverviewClass, &OverviewProc);
  TOverviewState s;
  s.Owner = owner;
  s.Report = &report;
  s.AskName = &askName;
  s.Save = &save;
  s.UiFont = CreateMessageFont(owner);
  // The report's columns line up in the fixed font of the journal view.
  LOGFONTW fixed{};
  GetObjectW(s.UiFont, sizeof fixed, &fixed);
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  fixed.lfCharSet = RUSSIAN_CHARSET;
  fixed.lfWeight = FW_NORMAL;
  wcscpy(fixed.lfFaceName, L"Courier New");
  s.FixedFont = CreateFontIndirectW(&fixed);

  // Most of the owner's size, centred over it.
  RECT ownerRect{0, 0, 800, 600};
  if (owner) GetWindowRect(owner, &ownerRect);
  TFontCell cell = MeasureFont(s.UiFont);
  int w = std::max<int>((ownerRect.right - ownerRect.left) * 5 / 6, cell.X(300));
  int h = std::max<int>((ownerRect.bottom - ownerRect.top) * 5 / 6, cell.Y(180));
  s.Window = CreateWindowExW(WS_EX_DLGMODALFRAME, kOverviewClass, TrOverview("Journal overview").c_str(),
                             WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX & ~WS_MINIMIZEBOX, 0, 0, w, h, owner, nullptr,
                             GetModuleHandleW(nullptr), &s);
  if (!s.Window) {
    DeleteObject(s.UiFont);
    DeleteObject(s.FixedFont);
    return;
  }
  SetProgramIcons(s.Window);
  CentreOver(s.Window, owner);
  s.Text = CreateChild(s.Window, WC_EDITW, WindowsLines(report),
                       WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                           ES_AUTOHSCROLL,
                       kIdText, s.FixedFont, 0, 0, 10, 10);
  s.Buttons[0] = CreateChild(s.Window, WC_BUTTONW, TrOverview("&Copy"), WS_TABSTOP | BS_PUSHBUTTON, kIdCopyButton,
                             s.UiFont, 0, 0, 10, 10);
  s.Buttons[1] = CreateChild(s.Window, WC_BUTTONW, TrOverview("&Save as..."), WS_TABSTOP | BS_PUSHBUTTON,
                             kIdSaveButton, s.UiFont, 0, 0, 10, 10);
  s.Buttons[2] = CreateChild(s.Window, WC_BUTTONW, TrOverview("Close"), WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL,
                             s.UiFont, 0, 0, 10, 10);
  LayoutOverview(s);

  // Modal: the owner takes no input until the window closes; Esc closes it.
  int quitCode = 0;
  bool quit = false;
  {
    TModalScope modal(owner);
    ShowWindow(s.Window, SW_SHOW);
    SetFocus(s.Buttons[2]);
    quit = !RunModalLoop(s.Window, [&s] { return s.Done; }, &quitCode);
    if (!s.Done) DestroyWindow(s.Window);
  }
  if (owner) SetActiveWindow(owner);
  DeleteObject(s.UiFont);
  DeleteObject(s.FixedFont);
  if (quit) PostQuitMessage(quitCode);
}

}  // namespace talonex::win32
