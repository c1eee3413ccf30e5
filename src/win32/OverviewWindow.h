// The journal's overview in a window of its own: the report in a read-only text field, Copy, Save
// as... (a .txt file) and Close. Modal over the main window.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace talonex::win32 {

// askName: the save dialog (nothing when cancelled); save: writes the text to the file (shows its
// own error).
void ShowOverview(HWND owner, const std::string& report, const std::function<std::optional<std::string>()>& askName,
                  const std::function<void(const std::string&, const std::string&)>& save);

}  // namespace talonex::win32
