#include "Win32Program.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>

#include "CommandLine.h"
#include "Exception.h"
#include "LogFile.h"
#include "MainWindow.h"
#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

int RunWindow(const std::vector<std::string>& filesToOpen) {
  // The system's dialogs (file, print) need COM on the window's thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  LoadTranslations();
  int exitCode = kExitSucceeded;
  try {
    TMainWindow window;
    if (window.Terminated()) return kExitSucceeded;
    window.Show(SW_SHOWNORMAL, filesToOpen);
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
      if (window.PreTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (got < 0) exitCode = kExitJobFailed;
  } catch (const std::exception& e) {
    // The window could not be made: said in a box, as nobody may be reading standard error.
    LogException("RunWindow", e);
    MessageBoxW(nullptr, WideFromUtf8(ExceptionMessage(e)).c_str(), L"Talonex", MB_OK | MB_ICONSTOP);
    exitCode = kExitJobFailed;
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exitCode;
}

}  // namespace talonex::win32
