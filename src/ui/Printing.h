// Printing the journal's lines on paper, in the print preview and into a PDF file, by the page rules
// of PageLayout.h. The three go onto the same pages: the page size and resolution of the default
// printer, the orientation, margins, size and rows of one plan. The rows are painted from glyphs
// looked up once per character and style for the whole job, each character in its column (nothing
// is shaped or laid out anew per line); the glyphs of one font and colour on a page go out as one
// run, in an order that keeps each word's characters together for a reader of the PDF. The PDF goes page by page through the save routine's
// temporary file (never whole in memory), behind a progress dialog whose Cancel leaves the target
// as it was.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "PageLayout.h"

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

namespace talonex {

// Called before each page is painted (pages counted from 0); false stops the printing there.
using TPrintProgressFn = std::function<bool(size_t page, size_t pages)>;

// What is printed: the view's lines, the size the view shows them in (points, ZoomPoints) and the
// pages' header.
struct TPrintJob {
  const TLineSource& Lines;
  double PreferredPoints = 9.75;
  TPrintHeaderFields Fields;
};

// The plan of the pages on the device as it is (its page laid out full, the margins the plan's).
// mayTurn: the plan may turn an upright page to landscape (the device is then turned).
std::unique_ptr<TPageLayout> PlanPages(QPagedPaintDevice& device, const TPrintJob& job, bool mayTurn);

// Paints the pages of one plan: the header of each page (with the user's words for it), its rule,
// then the page's rows with their colours and styles. The glyphs found for one page serve the next.
class TPagePainter {
 public:
  TPagePainter(QPagedPaintDevice& device, const TPrintJob& job, const TPageLayout& layout);
  ~TPagePainter();
  TPagePainter(const TPagePainter&) = delete;
  TPagePainter& operator=(const TPagePainter&) = delete;
  // The painter draws on the device, untransformed.
  void Paint(QPainter& painter, size_t page);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// The whole text on the device: plans the pages (turning the device where the plan says so and
// mayTurn lets it), then paints them, a new page for each after the first. Gives false when progress
// stopped it (a printer's job is then aborted).
bool PrintPages(QPagedPaintDevice& device, const TPrintJob& job, bool mayTurn, const TPrintProgressFn& progress = {});

// The page every print of the window goes onto before the plan turns it: the default printer's page
// size, upright, at the printer's high resolution. The preview's printer and the PDF writer are set
// up so.
void SetUpPage(QPrinter& printer);
void SetUpPage(QPdfWriter& writer);

// The window's commands. Print: the system's print dialog, then the pages with a progress dialog
// that can cancel; an orientation the user chose there stays. Preview: the print preview dialog over
// the pages Print and Print to PDF make.
void PrintWithDialog(QWidget* parent, const TPrintJob& job);
void PrintPreview(QWidget* parent, const TPrintJob& job);
// The pages as a PDF into the file, streamed through the save routine; its title (document
// information) is DocumentTitle's. With a parent a progress dialog with Cancel shows once it takes
// long; `progress` (tests) is asked besides. Gives false when cancelled: nothing was written, a file
// that was there stays. Errors of the save routine are raised.
bool PrintToPdf(QWidget* parent, const TPrintJob& job, const std::string& fileName,
                const TPrintProgressFn& progress = {});

}  // namespace talonex
