// Printing the journal view on paper, in the print preview and into a PDF file, by the page rules of
// PageLayout.h: nothing of a line is cut off, every page has its header and its number. The PDF goes
// page by page through the save routine's temporary file (never whole in memory), behind a progress
// dialog whose Cancel leaves the target as it was.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "PageLayout.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QWidget;

namespace talonex {

class TQtRichView;

// Called before each page is painted (pages counted from 0); false stops the printing there.
using TPrintProgressFn = std::function<bool(size_t page, size_t pages)>;

// The page and the view's fixed font as measured on the device, in its pixels; the text's preferred
// size is the view's on a 96-dpi screen.
TPageGeometry MeasurePage(const TQtRichView& view, QPaintDevice& device, bool landscapeAllowed);

// The plan of the pages on the device as it is. The font's advance and line spacing are measured
// again at the size chosen and the plan made again while they are larger there than assumed (a
// device rounds them at small sizes), so that no row runs over the page's edge.
std::unique_ptr<TPageLayout> PlanPages(const TQtRichView& view, QPaintDevice& device, bool landscapeAllowed);

// Paints one page of the plan: the header (with the user's words for it), then the page's rows with
// their colours and styles. The painter draws on a device of the plan's orientation, untransformed.
void PaintPage(QPainter& painter, const TQtRichView& view, const TPageLayout& layout,
               const TPrintHeaderFields& fields, size_t page);

// The whole text on the device: plans the pages (turning the device to landscape where the plan says
// so; a device the user turned to landscape stays so), then paints them, a new page for each after
// the first. Gives false when progress stopped it (a printer's job is then aborted).
bool PrintView(const TQtRichView& view, QPagedPaintDevice& device, const TPrintHeaderFields& fields,
               const TPrintProgressFn& progress = {});

// The window's commands. Print: the system's print dialog, then the pages with a progress dialog
// that can cancel. Preview: the print preview dialog over the same pages.
void PrintWithDialog(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields);
void PrintPreview(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields);
// The pages as an A4 PDF into the file, streamed through the save routine. With a parent a progress
// dialog with Cancel shows once it takes long; `progress` (tests) is asked besides. Gives false when
// cancelled: nothing was written, a file that was there stays. Errors of the save routine are raised.
bool PrintToPdf(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields,
                const std::string& fileName, const QString& title, const TPrintProgressFn& progress = {});

// The header's fields of the text the view shows: the file's name (empty for a downloaded journal),
// the ECR ID as the caller found it, today's date in the user's short format.
TPrintHeaderFields PrintHeaderFields(const std::string& sourceFileName, const std::string& ecrId);

}  // namespace talonex
