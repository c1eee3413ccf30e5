// What the Windows window tests look at from outside, as a user's tools would: top-level windows by
// class, their controls by text, the texts themselves; and an owner window to be modal over.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace talonex::win32::test {

inline std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

inline std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The texts of all the window's controls, one a line.
inline std::wstring ChildTexts(HWND parent) {
  std::wstring all;
  for (HWND child : Children(parent)) all += TextOf(child) + L"\n";
  return all;
}

inline HWND ChildByText(HWND parent, const std::wstring& text) {
  for (HWND child : Children(parent))
    if (TextOf(child) == text) return child;
  return nullptr;
}

// The icons a window shows in its caption, the taskbar and Alt+Tab (WM_GETICON), and whether each is
// the program's own: there, of the size the system asks for at the window's dots per inch, and not
// the system's generic application icon.
struct TWindowIcons {
  HICON Big = nullptr, Small = nullptr;
};
inline TWindowIcons IconsOf(HWND window) {
  return {reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)),
          reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0))};
}
inline int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}
inline std::string ProgramIconFault(HICON icon, int metric) {
  const int size = GetSystemMetrics(metric);
  if (!icon) return "no icon";
  HICON generic =
      static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, size, size, LR_SHARED));
  if (icon == generic) return "the system's application icon";
  if (IconWidth(icon) != size)
    return "an icon of " + std::to_string(IconWidth(icon)) + " pixels, not " + std::to_string(size);
  return "";
}

// Waits until a top-level window of the class shows (10 s at most); null when none came.
inline HWND WaitForWindow(const wchar_t* className) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    HWND found = FindWindowW(className, nullptr);
    if (found && IsWindowVisible(found)) return found;
    if (std::chrono::steady_clock::now() > deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A plain top-level window standing in for the main window; Handle() is null where no window can be
// made (Wine without a display).
class TOwnerWindow {
 public:
  TOwnerWindow() {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640, 480, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~TOwnerWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  TOwnerWindow(const TOwnerWindow&) = delete;
  TOwnerWindow& operator=(const TOwnerWindow&) = delete;
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace talonex::win32::test
