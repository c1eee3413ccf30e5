/*
 * Builds, measures, places and runs small modal windows directly on the Win32 API. Sizes start
 * from WindowDpi: the message font and the window icons are scaled by the ratio of the window's
 * dots per inch to the system's, and MeasureFont turns a font into the cell that layouts count in.
 * RunModalLoop and PumpWaitingMessages both pass what they read through Dispatch, so keys behave
 * alike in both. TModalScope is separate from the loop: a caller holds one around it to keep the
 * owner disabled. The icon cache and the looked-up system functions are shared by the whole
 * process.
 */
#include "ModalWindow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "Exception.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

// Reads the thread's last error, so it has to be called right after the call that failed, before
// another one overwrites the code.
[[noreturn]] void ThrowSystemError(const char* what) {
  throw Exception(std::string(what) + ": " + Win32ErrorText(GetLastError()));
}

// A screen DC with the font selected, for measuring; both given back at the end.
class TMeasureDc {
 public:
  // dc_ is declared before old_ and is therefore set first; with the fields swapped, the font
  // would be selected into an unset DC.
  explicit TMeasureDc(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
  ~TMeasureDc() {
    // A font still selected into a DC cannot be deleted, so the old one goes back before the DC is
    // released.
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  TMeasureDc(const TMeasureDc&) = delete;
  TMeasureDc& operator=(const TMeasureDc&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// One message with the dialog's keyboard handling; false for WM_QUIT.
bool Dispatch(HWND window, MSG& msg, int* quitCode) {
  if (msg.message == WM_QUIT) {
    if (quitCode) *quitCode = static_cast<int>(msg.wParam);
    return false;
  }
  // Esc is taken before the focused control or IsDialogMessageW can use it, and reaches the window
  // as a click on Cancel would. An Esc for another window of the thread is dispatched as usual.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE &&
      (msg.hwnd == window || IsChild(window, msg.hwnd))) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  // The window may be gone by now: PumpWaitingMessages runs on until the queue is empty, and one
  // of its messages can destroy the window.
  if (IsWindow(window) && IsDialogMessageW(window, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// The dots per inch of the whole screen, which the system scales to.
UINT SystemDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

UINT WindowDpi(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up at run time because systems before Windows 10 lack it, and a direct import would
  // keep the program from starting there. The static keeps the answer, found or null, for later
  // calls.
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window)
    if (UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  return SystemDpi();
}

UINT MonitorDpi(HMONITOR monitor) {
  // GetDpiForMonitor of shcore.dll, MDT_EFFECTIVE_DPI.
  using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // The library stays loaded, since the function pointer kept here points into it.
  static const auto getDpiForMonitor = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<TGetDpiForMonitor>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y > 0) return y;
  return SystemDpi();
}

HFONT CreateMessageFont(HWND over, bool bold, double scale) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  }
  // The system gives the font at its own dots per inch; the monitor shown on may have others.
  const double dpiScale = static_cast<double>(WindowDpi(over)) / WindowDpi(nullptr);
  if (bold) font.lfWeight = FW_BOLD;
  // At 144 dots per inch on a 96 system dpiScale is 1.5, and a height of -12 becomes -18. The sign
  // has to stay: a negative height means the character's height without its internal leading.
  if (scale * dpiScale != 1.0) font.lfHeight = static_cast<LONG>(std::lround(font.lfHeight * scale * dpiScale));
  HFONT made = CreateFontIndirectW(&font);
  // Deleting a stock object does no harm, so callers can treat this fallback like a font that was
  // made for them.
  return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

TFontCell MeasureFont(HFONT font) {
  TMeasureDc dc(font);
  TEXTMETRICW tm{};
  // Keeps its defaults of 7 by 16 when the metrics cannot be read.
  TFontCell cell;
  if (GetTextMetricsW(dc.Dc(), &tm)) {
    // The average of the alphabet, as dialog boxes measure it: tmAveCharWidth is often too narrow.
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    // size.cx / 26 is twice the average width of the 52 letters, so adding 1 before halving rounds
    // to the nearest pixel: 364 pixels give 14 and then 7, 390 give 15 and then 8.
    if (GetTextExtentPoint32W(dc.Dc(), kAlphabet, 52, &size) && size.cx > 0)
      cell.Width = (size.cx / 26 + 1) / 2;
    else
      cell.Width = std::max<int>(1, tm.tmAveCharWidth);
    cell.Height = std::max<int>(1, tm.tmHeight);
  }
  return cell;
}

std::wstring WindowText(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  // The length asked for first can be larger than the text, so the string is cut to what was
  // really copied; a failure leaves it empty.
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

bool SetClipboardText(HWND owner, const wchar_t* text, size_t length) {
  // The memory is filled before the clipboard is opened, so a failed allocation leaves the
  // clipboard untouched. It must be movable for SetClipboardData.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  if (!memory) return false;
  auto* data = static_cast<wchar_t*>(GlobalLock(memory));
  if (!data) {
    GlobalFree(memory);
    return false;
  }
  std::copy(text, text + length, data);
  data[length] = L'\0';
  GlobalUnlock(memory);
  if (!OpenClipboard(owner)) {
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

int TextWidth(HFONT font, const std::wstring& text) {
  TMeasureDc dc(font);
  SIZE size{};
  GetTextExtentPoint32W(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int WrappedTextHeight(HFONT font, const std::wstring& text, int width) {
  TMeasureDc dc(font);
  // DT_CALCRECT draws nothing and moves r.bottom down to fit the wrapped lines; DT_NOPREFIX
  // measures an & as a plain character.
  RECT r{0, 0, width, 0};
  DrawTextW(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  return r.bottom - r.top;
}

LPCWSTR FirstIconGroup(HMODULE module) {
  LPWSTR first = nullptr;
  EnumResourceNamesW(
      module, MAKEINTRESOURCEW(14),  // RT_GROUP_ICON
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<LPWSTR*>(found) = name;
        // Ends the enumeration at the first name. EnumResourceNamesW then returns FALSE as well,
        // which is why its result is not looked at.
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&first));
  return first;
}

HICON ProgramIcon(int size) {
  static std::mutex guard;
  static std::map<int, HICON> loaded;
  std::lock_guard lock(guard);
  // The handles are shared by all callers, so none may destroy one. A size for which no icon could
  // be loaded is remembered as null.
  if (auto at = loaded.find(size); at != loaded.end()) return at->second;
  HMODULE module = GetModuleHandleW(nullptr);
  LPCWSTR first = FirstIconGroup(module);
  // The icon group's image nearest the size, scaled where none is that size.
  HICON icon = first ? static_cast<HICON>(LoadImageW(module, first, IMAGE_ICON, size, size, LR_DEFAULTCOLOR))
                     : nullptr;
  if (!icon)
    icon = static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, size, size, LR_SHARED));  // IDI_APPLICATION
  loaded.emplace(size, icon);
  return icon;
}

void SetProgramIcons(HWND window) {
  const int dpi = static_cast<int>(WindowDpi(window)), system = static_cast<int>(WindowDpi(nullptr));
  // A 32 pixel icon on a 96 dots per inch system becomes 48 on a monitor of 144, and a small one
  // of 16 becomes 24.
  const int large = MulDiv(GetSystemMetrics(SM_CXICON), dpi, system);
  const int small = MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, system);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(large)));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(small)));
}

void RegisterOwnClass(const wchar_t* name, WNDPROC proc) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  wc.lpszClassName = name;
  // Another thread may register the class between the check above and this call; that counts as
  // success.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    ThrowSystemError("The window class could not be registered");
}

HWND CreateChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id,
                 HFONT font, int x, int y, int width, int height) {
  HWND child = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  if (!child) ThrowSystemError("A control could not be created");
  // The control uses the font without owning it, so the font must outlive the control.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void SetClientSize(HWND window, int width, int height) {
  RECT r{0, 0, width, height};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  // FALSE stands for no menu bar: a window with one would need its height added.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOver(HWND window, HWND owner, bool onScreen) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  HMONITOR monitor = owner && IsWindow(owner) ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                               : MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(monitor, &info)) area = info.rcWork;
  RECT over = area;
  // A minimised owner has no useful rectangle, so the work area is used instead.
  if (!onScreen && owner && IsWindow(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  LONG x = (over.left + over.right) / 2 - width / 2;
  LONG y = (over.top + over.bottom) / 2 - height / 2;
  // The minimum comes before the maximum, so a window larger than the work area keeps its top left
  // corner in view. With an area of 0 to 1920 and a width of 800, an x of 1300 becomes 1120.
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TModalScope::TModalScope(HWND owner) : owner_(owner && IsWindow(owner) ? owner : nullptr) {
  // EnableWindow returns nonzero when the window was already disabled. A nested scope on the same
  // owner therefore leaves enabling it to the outer one.
  if (owner_) wasEnabled_ = !EnableWindow(owner_, FALSE);
}

TModalScope::~TModalScope() {
  if (owner_ && wasEnabled_) EnableWindow(owner_, TRUE);
}

bool RunModalLoop(HWND window, const std::function<bool()>& done, int* quitCode) {
  MSG msg;
  // done() is asked only between messages, so what makes it true should happen while a message is
  // handled; otherwise the loop sleeps on until the next one.
  while (!done()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) ThrowSystemError("The window's messages could not be read");
    if (!got) msg.message = WM_QUIT;
    if (!Dispatch(window, msg, quitCode)) return false;
  }
  return true;
}

bool PumpWaitingMessages(HWND window, int* quitCode) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!Dispatch(window, msg, quitCode)) return false;
  return true;
}

}  // namespace talonex::win32
