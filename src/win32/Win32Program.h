// The window of the Windows program: started without a job, talonex.exe shows the main window over
// the shared window logic and runs its message loop until the window closes.
#pragma once

#include <string>
#include <vector>

namespace talonex::win32 {

// Shows the main window (opening the files given as one journal, as the file manager's "Open with"
// does) and returns the program's exit status when it has closed.
int RunWindow(const std::vector<std::string>& filesToOpen);

}  // namespace talonex::win32
