/*
 * Shows a modal window that is laid out once from measured text. ShowAbout keeps the window object
 * on the stack; Show blocks the owner, creates the controls and runs a message loop until the
 * window procedure sets closed_. The window procedure destroys nothing: window and fonts live
 * until the object's destructor.
 */
#include "About.h"

#include <algorithm>

#include "Exception.h"
#include "ModalWindow.h"
#include "Translate.h"
#include "Win32Text.h"
#include "WindowLogic.h"

namespace talonex::win32 {

namespace {

std::wstring T(std::string_view source) {
  return TrW("TAboutBox", source);
}

class TAboutWindow {
 public:
  // A handle that no longer names a window is taken as no owner.
  explicit TAboutWindow(HWND owner) : owner_(owner && IsWindow(owner) ? owner : nullptr) {}
  // The window goes before the fonts, because its controls use them until they are destroyed.
  ~TAboutWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    for (HFONT font : {font_, titleFont_})
      if (font) DeleteObject(font);
  }
  TAboutWindow(const TAboutWindow&) = delete;
  TAboutWindow& operator=(const TAboutWindow&) = delete;

  void Show(const std::string& title);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void Create(const std::string& title);

  HWND owner_;
  HWND hwnd_ = nullptr;
  HWND ok_ = nullptr;
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  bool closed_ = false;
};

LRESULT CALLBACK TAboutWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = WindowObject<TAboutWindow>(hwnd, msg, lp);
  if (self && ((msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) || msg == WM_CLOSE)) {
    self->closed_ = true;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void TAboutWindow::Create(const std::string& title) {
  RegisterOwnClass(kAboutWindowClass, &TAboutWindow::WindowProc);
  font_ = CreateMessageFont(owner_);
  titleFont_ = CreateMessageFont(owner_, true, 1.25);
  // Created without WS_VISIBLE and with a provisional size of 100 by 100: the real size is known
  // only after the texts are measured, and Show makes it visible then.
  hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kAboutWindowClass, T("About").c_str(),
                          WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner_,
                          nullptr, GetModuleHandleW(nullptr), this);
  // The destructor still frees both fonts when this throws, as the object is already constructed.
  if (!hwnd_) throw Exception("The About window could not be created: " + Win32ErrorText(GetLastError()));
  SetProgramIcons(hwnd_);

  // The icon at the left, the texts beside it, wrapped some forty-five characters wide.
  const TFontCell cell = MeasureFont(font_);
  const int margin = cell.X(7), top = cell.Y(7);
  // Scales the system's icon size by the owner's DPI: 32 pixels at 144 against 96 become 48.
  const int iconSize = MulDiv(GetSystemMetrics(SM_CXICON), static_cast<int>(WindowDpi(owner_)),
                                   static_cast<int>(WindowDpi(nullptr)));
  const int x = margin + iconSize + cell.X(7);
  const int width = cell.Width * 45;
  HWND icon = CreateChild(hwnd_, L"STATIC", L"", SS_ICON, 100, font_, margin, top, iconSize, iconSize);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(ProgramIcon(iconSize)), 0);

  // The title carries the version.
  const TAboutText about = AboutText();
  const std::wstring texts[] = {WideFromUtf8(title), TrW(about.Description), TrW(about.Copyright),
                                TrW(about.Files)};
  int y = top;
  int id = 101;
  for (const std::wstring& text : texts) {
    // The controls are numbered from 101 in the order of the array, so only the first text, the
    // title, gets the bold font.
    HFONT font = id == 101 ? titleFont_ : font_;
    const int height = WrappedTextHeight(font, text, width);
    // SS_EDITCONTROL: a long path breaks where the room ends, not only at blanks.
    CreateChild(hwnd_, L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, id++, font, x, y, width, height);
    y += height + cell.Y(4);
  }
  // The button goes below whichever reaches further down, the texts or the icon.
  y = std::max(y, top + iconSize + cell.Y(4)) + cell.Y(3);
  const std::wstring okText = T("OK");
  // A long translation widens the button beyond its usual 50 units.
  const int buttonWidth = std::max(cell.X(50), TextWidth(font_, okText) + cell.X(8));
  ok_ = CreateChild(hwnd_, L"BUTTON", okText, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, font_,
                    x + width - buttonWidth, y, buttonWidth, cell.Y(14));
  y += cell.Y(14) + top;
  SetClientSize(hwnd_, x + width + margin, y);
  CentreOver(hwnd_, owner_, true);
}

void TAboutWindow::Show(const std::string& title) {
  TModalScope modal(owner_);
  Create(title);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(ok_);
  int quitCode = 0;
  // A quit message that ended this loop is posted again, so that the loop outside ends too.
  if (!RunModalLoop(hwnd_, [this] { return closed_; }, &quitCode)) PostQuitMessage(quitCode);
  // The owner is enabled (TModalScope) before the window goes, so that it is active again after.
}

}  // namespace

void ShowAbout(HWND owner, const std::string& title) {
  TAboutWindow window(owner);
  window.Show(title);
}

}  // namespace talonex::win32
