// What the Windows window's small modal windows share (the download's status window, the print
// progress, About): the system's message font and layout units taken from it, placing a window over
// its owner, and a modal message loop that keeps the owner disabled and treats Esc as Cancel, the way
// a dialog box does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace talonex::win32 {

// The dots per inch of the monitor the window is on (Windows 10 and later tell each monitor's; older
// systems, Wine, and no window give the system's).
UINT WindowDpi(HWND window);
// The dots per inch of a monitor (Windows 8.1 and later tell each monitor's; before, and Wine, the
// system's).
UINT MonitorDpi(HMONITOR monitor);

// The font the system shows message texts in (NONCLIENTMETRICS lfMessageFont) at the dots per inch of
// the monitor of `over` (the window it will show on or over), bold and scaled where asked. The caller
// deletes it (DeleteObject).
HFONT CreateMessageFont(HWND over, bool bold = false, double scale = 1.0);

// A font's average character width and line height in pixels, and dialog units made from them (a
// horizontal unit is a quarter of the average width, a vertical one an eighth of the height), so that
// a window laid out in them grows with the system's font.
struct TFontCell {
  int Width = 7;
  int Height = 16;
  int X(int dialogUnits) const { return MulDiv(dialogUnits, Width, 4); }
  int Y(int dialogUnits) const { return MulDiv(dialogUnits, Height, 8); }
};
TFontCell MeasureFont(HFONT font);
// The text of a window or control, whatever its length.
std::wstring WindowText(HWND window);
// Puts the text (UTF-16, `length` units) on the clipboard as Unicode text, the clipboard opened for
// `owner`; false where the system refused (the clipboard then keeps what it had).
bool SetClipboardText(HWND owner, const wchar_t* text, size_t length);
// The width of the text on one line, and the height of the text wrapped at `width`, in the font.
int TextWidth(HFONT font, const std::wstring& text);
int WrappedTextHeight(HFONT font, const std::wstring& text, int width);

// The name of the module's first icon group (the one Explorer shows for a program file); null where
// it has none. Valid while the module is loaded.
LPCWSTR FirstIconGroup(HMODULE module);
// The program's icon at `size` pixels: the first icon group of the program file (the one Explorer,
// the taskbar and Alt+Tab show), else the system's application icon. Loaded once per size and kept
// for the process's life.
HICON ProgramIcon(int size);
// Gives the top-level window the program's icon, large and small, at the sizes of its monitor's dots
// per inch (WM_SETICON: what the caption, the taskbar and Alt+Tab show, and WM_GETICON answers).
void SetProgramIcons(HWND window);

// Registers a window class of the program's own (once per process; a second call does nothing), with
// the program's icon. Raises the system's error when it cannot.
void RegisterOwnClass(const wchar_t* name, WNDPROC proc);
// The object that a window of the program's own class belongs to: handed to CreateWindowExW as its
// last parameter, kept with the window from WM_NCCREATE on; null before that.
template <class T>
T* WindowObject(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Creates a child control in the font; `id` is its control id. Raises the system's error.
HWND CreateChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id,
                 HFONT font, int x, int y, int width, int height);

// Gives the top-level window the size whose client area is `width` x `height`.
void SetClientSize(HWND window, int width, int height);
// Places the window's centre over its owner's (over the work area when there is none, or when
// `onScreen` asks for the middle of the owner's monitor), all of it inside that monitor's work area.
void CentreOver(HWND window, HWND owner, bool onScreen = false);

// Makes a window modal over its owner for the scope's lifetime: the owner is disabled at once and
// enabled again at the end, before the modal window goes, so that the owner is active again after.
class TModalScope {
 public:
  explicit TModalScope(HWND owner);
  ~TModalScope();
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;

 private:
  HWND owner_;
  bool wasEnabled_ = false;
};

// Runs the thread's messages until done() holds, with a dialog's keyboard handling for `window` (Tab
// between controls, Enter for the default button); Esc sends it WM_COMMAND IDCANCEL. A WM_QUIT ends
// the loop too and gives false; the caller posts it again (PostQuitMessage) once it has finished.
bool RunModalLoop(HWND window, const std::function<bool()>& done, int* quitCode);
// Runs the messages waiting now, with the same handling, without waiting for more; false when a
// WM_QUIT came (its code is stored).
bool PumpWaitingMessages(HWND window, int* quitCode);

}  // namespace talonex::win32
