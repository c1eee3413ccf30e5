// Printing the journal view on Windows by the shared page rules (PageLayout.h): the system's print
// dialog, then the pages with their header and numbers, at a readable size inside the margins, turned
// to landscape or the long lines wrapped so that nothing is cut off; a progress window whose Cancel
// aborts the job.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "LineSource.h"
#include "PageLayout.h"

namespace talonex::win32 {

class TJournalView;

// Shows the print dialog and prints; false when the user cancelled the dialog or the printing.
// The system's errors are raised.
bool PrintWithDialog(HWND owner, const TJournalView& view, const TPrintHeaderFields& fields);

// Where the pages go: a printer, or any other device context (a test paints each page into a
// metafile). Sizes are in the pixels of Device().
class TPageTarget {
 public:
  virtual ~TPageTarget() = default;
  // The device the text is measured on; the same for every page.
  virtual HDC Device() = 0;
  // The sheet as the page is turned now, and the strips on each side the device cannot print on. A
  // page's device context has its origin at the corner of the printable area (inside the left and
  // top strips), as a printer's has.
  virtual SIZE PaperSize() = 0;
  virtual TPageMargins Unprintable() = 0;
  // Whether the page is landscape now (the user may have chosen so).
  virtual bool Landscape() = 0;
  // Turns the pages to landscape before the first one; false where the target cannot.
  virtual bool TurnToLandscape() = 0;
  // The device context to paint the next page on, and the end of that page.
  virtual HDC StartPage() = 0;
  virtual void EndPage() = 0;
  // After the last page; or, when the printing stopped halfway, Abort (a printer drops the job).
  virtual void Finish() = 0;
  virtual void Abort() noexcept = 0;
};

// Called before each page is painted (pages counted from 0); false stops the printing there.
using TPrintProgressFn = std::function<bool(size_t page, size_t pages)>;

// The plan of the pages on the target (PlanPages of the page rules, the view's fixed font Courier
// New, Cyrillic character set, measured on the target's device in its pixels); the target is turned
// where the plan says so and mayTurn lets it.
std::unique_ptr<TPageLayout> PlanPages(const TLineSource& lines, TPageTarget& target, double preferredPoints,
                                       bool mayTurn);

// Paints one page of the plan onto `dc` (whose pixels and resolution are those the plan was made
// for, its origin `origin` pixels inside the sheet's corner): the header with the user's words for
// it, its rule, then the page's rows in their colours and styles, every character in its column.
void PaintPage(HDC dc, POINT origin, const TLineSource& lines, const TPageLayout& layout,
               const TPrintHeaderFields& fields, size_t page);

struct TPrintResult {
  size_t Pages = 0;  // pages painted
  bool Completed = false;
};

// The whole text onto the target: plans the pages (turning the target to landscape where the plan
// says so; a target the user turned already stays so), then paints them. Stops when `progress` says
// so (the target is aborted); an error aborts the target too and is raised.
TPrintResult PrintPages(TPageTarget& target, const TLineSource& lines, double preferredPoints,
                        const TPrintHeaderFields& fields, const TPrintProgressFn& progress = {});

// The class of the progress window of a print job.
inline constexpr wchar_t kPrintProgressClass[] = L"TalonexPrintProgress";

// PrintPages with a progress window modal over `owner`, shown once the job has taken `showAfter`:
// the page being printed and Cancel, which stops the job before the next page (the target is
// aborted). The window's messages run between pages.
TPrintResult PrintPagesWithProgress(HWND owner, TPageTarget& target, const TLineSource& lines, double preferredPoints,
                                    const TPrintHeaderFields& fields,
                                    std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));

}  // namespace talonex::win32
