// Loaded into talonex.exe by the window test driver: reads the menu bar of a window of that process,
// which no other process can (the menu's items live in the process that made it), and the window's
// icons and its class's, which Wine gives no other process either.
#include <windows.h>

namespace {

// What the driver hands over and gets back, in the program's memory.
struct TMenuProbe {
  HWND Window;
  int Count;            // the menu bar's items, -1 when the window has no menu
  wchar_t Names[4096];  // their texts, each ending in '\n'
  int Icons;            // bits: 1 WM_GETICON large, 2 small, 4 the class's large, 8 small
};

}  // namespace

// A thread routine: the driver starts it in the program with the block's address.
extern "C" __declspec(dllexport) DWORD WINAPI TalonexMenuProbe(void* block) {
  auto* probe = static_cast<TMenuProbe*>(block);
  probe->Count = -1;
  probe->Names[0] = 0;
  probe->Icons = (SendMessageW(probe->Window, WM_GETICON, ICON_BIG, 0) ? 1 : 0) |
                 (SendMessageW(probe->Window, WM_GETICON, ICON_SMALL, 0) ? 2 : 0) |
                 (GetClassLongPtrW(probe->Window, GCLP_HICON) ? 4 : 0) |
                 (GetClassLongPtrW(probe->Window, GCLP_HICONSM) ? 8 : 0);
  HMENU menu = GetMenu(probe->Window);
  if (!menu) return 0;
  int count = GetMenuItemCount(menu);
  probe->Count = count;
  int used = 0;
  const int room = static_cast<int>(sizeof(probe->Names) / sizeof(probe->Names[0]));
  for (int i = 0; i < count && used < room - 1; ++i) {
    int n = GetMenuStringW(menu, static_cast<UINT>(i), probe->Names + used, room - 1 - used, MF_BYPOSITION);
    used += n;
    if (used < room - 1) probe->Names[used++] = L'\n';
  }
  probe->Names[used] = 0;
  return 1;
}
