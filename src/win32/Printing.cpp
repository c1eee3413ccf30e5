#include "Printing.h"

#include "JournalView.h"

namespace talonex::win32 {

bool PrintWithDialog(HWND, const TJournalView&, const TPrintHeaderFields&) { return false; }

}  // namespace talonex::win32
