// The user guide of the Windows window (F1): the program carries the guide in its resources, in
// English and Bulgarian; it is written to the user's temporary folder and shown by the system's
// program for web pages.
#pragma once

#include <windows.h>

namespace talonex::win32 {

void ShowUserGuide(HWND owner);

}  // namespace talonex::win32
