#include "StatusWindow.h"

#include "RunWithStatusWindow.h"

namespace talonex::win32 {

namespace {
HWND g_owner = nullptr;
}

void InstallStatusWindowRunner(HWND owner) {
  g_owner = owner;
  SetStatusWindowRunner(&RunWithStatusWindow);
}

void RunWithStatusWindow(TSmProgressThread& worker, const std::string& caption) {
  RunWithConsoleStatus(worker, caption);
}

}  // namespace talonex::win32
