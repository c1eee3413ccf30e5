// Printing the journal view on Windows by the shared page rules (PageLayout.h): the system's print
// dialog, then the pages with their header and numbers, the font made smaller, turned to landscape
// or the lines wrapped so that nothing is cut off; a progress window whose Cancel aborts the job.
#pragma once

#include <windows.h>

#include "PageLayout.h"

namespace talonex::win32 {

class TJournalView;

// Shows the print dialog and prints; false when the user cancelled the dialog or the printing.
// The system's errors are raised.
bool PrintWithDialog(HWND owner, const TJournalView& view, const TPrintHeaderFields& fields);

}  // namespace talonex::win32
