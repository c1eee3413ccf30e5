#include "Win32Program.h"

namespace talonex::win32 {

int RunWindow(const std::string&) { return 2; }

}  // namespace talonex::win32
