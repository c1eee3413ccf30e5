// The download's status window on Windows: modal over the main window, the caption, "Start the
// journal transmission on the register now.", the status text, the bytes received and Cancel (Esc).
// The worker never touches a window: its status steps reach the window's thread through a posted
// message, and the window runs them there.
#pragma once

#include <windows.h>

#include <string>

#include "SmProgressThread.h"

namespace talonex::win32 {

// Installs the status window as the runner of RunWithStatusWindow, modal over `owner`.
void InstallStatusWindowRunner(HWND owner);

// The runner itself: shows the window, starts the worker, and returns once its thread has ended.
void RunWithStatusWindow(TSmProgressThread& worker, const std::string& caption);

}  // namespace talonex::win32
