// The About window of the Windows face: the program's icon beside its title (bold, with the version),
// a short description, the copyright line, and where the settings file and the log are; OK
// along the bottom. Laid out in the system's message font and sized to its content, centred on the
// owner's screen, modal; Esc and the close box close it like OK.
#pragma once

#include <windows.h>

#include <string>

#include "CommandIds.h"

namespace talonex::win32 {

// Shows the window over `owner` and returns when it is closed. `title` is the program's title
// ("Talonex v1.0.5").
void ShowAbout(HWND owner, const std::string& title);

}  // namespace talonex::win32
