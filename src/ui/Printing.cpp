#include "Printing.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QIODevice>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRawFont>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "Application.h"
#include "Exception.h"
#include "QtRichView.h"
#include "SaveFile.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("Printing", text);
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Metrics of a font measured at this size and divided down: a fixed-pitch font scales linearly.
constexpr qreal kMeasurePoints = 100;
// The header: the window's font at this size, a line and a rule under it.
constexpr qreal kHeaderPoints = 8;

QFont TextFont(qreal points) {
  QFont font = TQtRichView::ViewFont();
  font.setPointSizeF(points);
  return font;
}

QFont HeaderFont() {
  QFont font = QApplication::font();
  font.setPointSizeF(kHeaderPoints);
  return font;
}

// Shared by MeasurePage, which takes this height off the page, and PaintPage, which starts the
// rows below it; if the two differed, the last rows could run off the page. With a line spacing of
// 40 the rule lies at 50 and the rows start at 80.
qreal HeaderHeight(QPaintDevice& device) {
  return QFontMetricsF(HeaderFont(), &device).lineSpacing() * 2;
}

// Writes what the PDF writer gives into the save routine's file. An error of the save routine is kept
// (nothing is thrown through the toolkit's code) and raised once the writer is done.
class TSaveFileDevice : public QIODevice {
 public:
  explicit TSaveFileDevice(TSaveFile& file) : file_(file) {}
  // The device offers no seeking: the bytes go to the file in the order in which the writer gives
  // them.
  bool isSequential() const override { return true; }
  bool Failed() const { return error_ != nullptr; }
  void RaiseFailure() const {
    if (error_) std::rethrow_exception(error_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // After a failure nothing more is passed to the file, so the first error is the one kept and
    // raised.
    if (error_) return -1;
    try {
      file_.Write(data, static_cast<size_t>(size));
    } catch (...) {
      error_ = std::current_exception();
      return -1;
    }
    return size;
  }

 private:
  TSaveFile& file_;
  std::exception_ptr error_;
};

// A progress dialog for a long print: shown after half a second, modal to the window.
class TPrintProgress {
 public:
  TPrintProgress(QWidget* parent, const QString& label) : dialog_(label, Tr("Cancel"), 0, 1, parent) {
    dialog_.setObjectName(QStringLiteral("PrintProgress"));
    dialog_.setWindowTitle(QString::fromStdString(TApplication::Title()));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(500);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  bool operator()(size_t page, size_t pages) {
    dialog_.setMaximum(static_cast<int>(pages));
    dialog_.setLabelText(Tr("Page %1 of %2").arg(page + 1).arg(pages));
    // Once the modal dialog is shown, setValue also runs waiting events, which is how a click on
    // Cancel gets noticed by the next line. The value stays below the maximum: the last of 5 pages
    // sets 4.
    dialog_.setValue(static_cast<int>(page));
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

// The device's pixels in a millimetre.
double PixelsPerMm(const QPaintDevice& device) {
  return device.logicalDpiY() / 25.4;
}

// The page as a whole sheet: painted from its corner, the plan's margins left free by the painting.
void UseFullPage(QPagedPaintDevice& device) {
  if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
    printer->setFullPage(true);
    return;
  }
  QPageLayout layout = device.pageLayout();
  layout.setMode(QPageLayout::FullPageMode);
  device.setPageLayout(layout);
}

// A Qt paint device as the page rules measure it, in its pixels.
class TQtPrintDevice : public TPrintDevice {
 public:
  TQtPrintDevice(QPagedPaintDevice& device, double preferredPoints, bool mayTurn)
      : device_(device), preferred_(preferredPoints), mayTurn_(mayTurn) {}

  TPageGeometry Measure() override {
    const QPageLayout layout = device_.pageLayout();
    const int dpi = device_.logicalDpiY();
    const QRect paper = layout.fullRectPixels(dpi);
    // What the device cannot print on: its minimum margins, whatever the mode the page is in now.
    QPageLayout least = layout;
    least.setMode(QPageLayout::StandardMode);
    least.setMargins(layout.minimumMargins());
    const QMargins unprintable = least.marginsPixels(dpi);
    QFontMetricsF metrics(TextFont(kMeasurePoints), &device_);
    TPageGeometry g;
    g.PaperWidth = paper.width();
    g.PaperHeight = paper.height();
    g.Unprintable = {static_cast<double>(unprintable.left()), static_cast<double>(unprintable.top()),
                     static_cast<double>(unprintable.right()), static_cast<double>(unprintable.bottom())};
    g.UnitsPerMm = PixelsPerMm(device_);
    g.AdvancePerPoint = metrics.horizontalAdvance(QLatin1Char('0')) / kMeasurePoints;
    g.LineSpacingPerPoint = metrics.lineSpacing() / kMeasurePoints;
    g.HeaderHeight = HeaderHeight(device_);
    g.PreferredPoints = preferred_;
    g.MayTurn = mayTurn_ && paper.height() > paper.width();
    return g;
  }
  // The advance in whole device pixels: every character stands on a pixel, and a PDF, which writes
  // a position per glyph, gets the same short step for each.
  TFontCell MeasureFont(double points) override {
    QFontMetricsF metrics(TextFont(points), &device_);
    return {std::ceil(metrics.horizontalAdvance(QLatin1Char('0'))), metrics.lineSpacing()};
  }
  bool TurnToLandscape() override {
    return device_.setPageOrientation(QPageLayout::Landscape) &&
           device_.pageLayout().orientation() == QPageLayout::Landscape;
  }

 private:
  QPagedPaintDevice& device_;
  double preferred_;
  bool mayTurn_;
};

}  // namespace

std::unique_ptr<TPageLayout> PlanPages(QPagedPaintDevice& device, const TPrintJob& job, bool mayTurn) {
  UseFullPage(device);
  TQtPrintDevice measured(device, job.PreferredPoints, mayTurn);
  return PlanPages(job.Lines, measured);
}

// ---- painting ----

struct TPagePainter::TImpl {
  // The fonts of the eight styles (bold, italic, underlined) at the plan's size, each with its
  // glyphs of the characters met so far.
  struct TStyleFont {
    bool Made = false;
    QFont Font;
    QRawFont Raw;
    std::vector<quint32> Glyphs;  // of the BMP's characters; kUnknown: not looked up yet
  };
  static constexpr quint32 kUnknown = 0xFFFFFFFF;

  // The glyphs of one font and colour gathered from the rows of a page, painted as one run: the PDF
  // writer then writes one text object for them instead of one per piece of a row.
  struct TBatch {
    size_t Font = 0;
    TColor Color;
    QList<quint32> Indexes;
    QList<QPointF> Positions;  // on the page
  };
  // A character of a piece: its glyph (0: the font lacks it) at its offset from the row's start.
  struct TPlaced {
    qreal X;
    quint32 Glyph;
    char32_t Char;
  };
  // Where the last character painted (or gathered) stands: a character in the next column of the
  // same row goes out right after it, so that a reader of the PDF keeps the two in one word.
  struct TLast {
    size_t Row = SIZE_MAX;
    size_t Column = 0;
    size_t Batch = SIZE_MAX;  // SIZE_MAX: painted already
  };

  TImpl(QPagedPaintDevice& device, const TPrintJob& job, const TPageLayout& layout)
      : Device(device), Job(job), Layout(layout), Cell(TQtPrintDevice(device, 0, false).MeasureFont(layout.PointSize())) {
    QFontMetricsF metrics(TextFont(layout.PointSize()), &device);
    Ascent = metrics.ascent();
  }

  static size_t FontIndex(const TCharStyle& style) {
    return (style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0);
  }

  TStyleFont& FontOf(const TCharStyle& style) {
    TStyleFont& f = Fonts[FontIndex(style)];
    if (!f.Made) {
      f.Made = true;
      f.Font = TextFont(Layout.PointSize());
      f.Font.setBold(style.Bold);
      f.Font.setItalic(style.Italic);
      f.Font.setUnderline(style.Underline);
      f.Raw = QRawFont::fromFont(f.Font);
      f.Raw.setPixelSize(Layout.PointSize() * Device.logicalDpiY() / 72.0);
      f.Glyphs.assign(0x10000, kUnknown);
    }
    return f;
  }

  quint32 GlyphOf(TStyleFont& f, char32_t c) {
    if (!f.Raw.isValid()) return 0;
    if (c < 0x10000 && f.Glyphs[c] != kUnknown) return f.Glyphs[c];
    QChar units[2];
    int count = 1;
    if (c >= 0x10000) {
      units[0] = QChar::highSurrogate(c);
      units[1] = QChar::lowSurrogate(c);
      count = 2;
    } else {
      units[0] = QChar(static_cast<char16_t>(c));
    }
    quint32 glyphs[2] = {0, 0};
    int found = 2;
    if (!f.Raw.glyphIndexesForChars(units, count, glyphs, &found) || found < 1) glyphs[0] = 0;
    if (c < 0x10000) f.Glyphs[c] = glyphs[0];
    return glyphs[0];
  }

  // Paints the batches gathered (the one of the last character gathered last) and empties them.
  void Flush(QPainter& painter) {
    auto paint = [&](TBatch& b) {
      if (b.Indexes.isEmpty()) return;
      painter.setPen(QColor(b.Color.R, b.Color.G, b.Color.B));
      QGlyphRun run;
      run.setRawFont(Fonts[b.Font].Raw);
      run.setGlyphIndexes(b.Indexes);
      run.setPositions(b.Positions);
      painter.drawGlyphRun(QPointF(0, 0), run);
    };
    for (size_t i = 0; i < Open; ++i)
      if (i != Last.Batch) paint(Batches[i]);
    if (Last.Batch < Open) paint(Batches[Last.Batch]);
    for (size_t i = 0; i < Open; ++i) {
      Batches[i].Indexes.clear();
      Batches[i].Positions.clear();
    }
    Open = 0;
    Last.Batch = SIZE_MAX;
  }

  size_t BatchOf(size_t font, TColor color) {
    for (size_t i = 0; i < Open; ++i)
      if (Batches[i].Font == font && Batches[i].Color == color) return i;
    if (Open == Batches.size()) Batches.emplace_back();
    Batches[Open].Font = font;
    Batches[Open].Color = color;
    return Open++;
  }

  // One piece of a row in one style from the column `column` of its line; the row's first column
  // stands at x0. Gives the column after it.
  size_t PaintPiece(QPainter& painter, std::string_view piece, const TTextStyle& style, size_t column,
                    size_t rowColumn, size_t row, qreal x0, qreal baseline) {
    TStyleFont& f = FontOf(style.Style);
    Cells.clear();
    bool missing = false;
    size_t first = SIZE_MAX, last = 0;  // the columns of the first and the last character
    for (size_t pos = 0; pos < piece.size();) {
      const char32_t c = NextCodePoint(piece, pos);
      if (c == U'\t') {
        column = (column / kTabColumns + 1) * kTabColumns;
        continue;
      }
      const qreal x = static_cast<qreal>(column - rowColumn) * Cell.Advance;
      ++column;
      if (c == U' ') continue;
      const quint32 glyph = GlyphOf(f, c);
      missing = missing || glyph == 0;
      Cells.push_back({x, glyph, c});
      first = std::min(first, column - 1);
      last = column - 1;
    }
    if (Cells.empty()) return column;
    const size_t font = FontIndex(style.Style);
    // A piece whose first character stands right after the last one painted, in another font or
    // colour: both belong to one word, so it goes out right after it. An underlined piece has its
    // rule under its own characters, and a character the font lacks is found by the toolkit in
    // another font. These are painted as they come, after what was gathered.
    const bool follows = Last.Row == row && Last.Column + 1 == first;
    const bool sameBatch = Last.Batch != SIZE_MAX && Batches[Last.Batch].Font == font &&
                           Batches[Last.Batch].Color == style.Color;
    if (style.Style.Underline || missing || (follows && !sameBatch)) {
      Flush(painter);
      PaintAlone(painter, f, style, x0, baseline);
      Last = {row, last, SIZE_MAX};
      return column;
    }
    const size_t batch = BatchOf(font, style.Color);
    const qreal left = std::round(x0), y = std::round(baseline);
    TBatch& b = Batches[batch];
    for (const TPlaced& cell : Cells) {
      b.Indexes.push_back(cell.Glyph);
      b.Positions.emplace_back(left + cell.X, y);
    }
    Last = {row, last, batch};
    return column;
  }

  void PaintAlone(QPainter& painter, TStyleFont& f, const TTextStyle& style, qreal x0, qreal baseline) {
    Indexes.clear();
    Positions.clear();
    for (const TPlaced& cell : Cells) {
      if (cell.Glyph == 0) continue;
      Indexes.push_back(cell.Glyph);
      Positions.emplace_back(cell.X, 0);
    }
    painter.setPen(QColor(style.Color.R, style.Color.G, style.Color.B));
    if (!Indexes.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(f.Raw);
      run.setGlyphIndexes(Indexes);
      run.setPositions(Positions);
      run.setUnderline(style.Style.Underline);
      painter.drawGlyphRun(QPointF(std::round(x0), std::round(baseline)), run);
    }
    bool fontSet = false;
    for (const TPlaced& cell : Cells) {
      if (cell.Glyph != 0) continue;
      if (!fontSet) painter.setFont(f.Font);
      fontSet = true;
      painter.drawText(QPointF(x0 + cell.X, baseline), QString::fromUcs4(&cell.Char, 1));
    }
  }

  void PaintHeader(QPainter& painter, size_t page) {
    const TPageMargins& m = Layout.Margins();
    const qreal width = Layout.TextWidth();
    // The source at the left (shortened if it must be), the ECR in the middle, the date and the
    // page number at the right; a thin rule under it.
    TPrintHeaderWords words{Tr("Downloaded").toStdString(), Tr("ECR ID").toStdString()};
    TPrintHeader header = PageHeader(Job.Fields, page, Layout.PageCount(), words);
    QFont headerFont = HeaderFont();
    QFontMetricsF hm(headerFont, &Device);
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    QString right = FromUtf8(header.Right);
    QString middle = FromUtf8(header.Middle);
    qreal room = std::max<qreal>(0, width - hm.horizontalAdvance(right) - hm.horizontalAdvance(middle) -
                                        4 * hm.horizontalAdvance(QLatin1Char(' ')));
    QString left =
        hm.elidedText(FromUtf8(header.Left), Qt::ElideMiddle, room / 2 + (middle.isEmpty() ? room / 2 : 0));
    QRectF line(m.Left, m.Top, width, hm.lineSpacing());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, middle);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    qreal ruleY = m.Top + hm.lineSpacing() * 1.25;
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawLine(QPointF(m.Left, ruleY), QPointF(m.Left + width, ruleY));
  }

  void Paint(QPainter& painter, size_t page) {
    painter.save();
    PaintHeader(painter, page);
    const qreal left = Layout.Margins().Left;
    qreal top = Layout.RowsTop();
    size_t rowOnPage = 0;
    for (const TPrintRow& row : Layout.PageRows(page)) {
      const size_t rowIndex = rowOnPage++;
      const qreal baseline = top + Ascent;
      top += Layout.LineHeight();
      if (row.End == row.Begin) continue;
      // Tabs keep the stops of the whole line.
      const size_t rowColumn = row.Begin == 0 ? 0 : LineColumns(Job.Lines.Line(row.Line).substr(0, row.Begin));
      const qreal x0 = left + (row.Continuation ? Cell.Advance * static_cast<qreal>(kWrapIndent) : 0);
      size_t column = rowColumn;
      size_t offset = 0;  // of the piece in its line
      Job.Lines.ForEachPieceOfLine(row.Line, [&](std::string_view piece, const TTextStyle& style) {
        const size_t from = std::max(offset, row.Begin), to = std::min(offset + piece.size(), row.End);
        const size_t at = offset;
        offset += piece.size();
        if (from >= to) return;
        column = PaintPiece(painter, piece.substr(from - at, to - from), style, column, rowColumn, rowIndex, x0,
                            baseline);
      });
    }
    Flush(painter);
    Last = {};
    painter.restore();
  }

  QPagedPaintDevice& Device;
  const TPrintJob& Job;
  const TPageLayout& Layout;
  TFontCell Cell;
  qreal Ascent = 0;
  std::array<TStyleFont, 8> Fonts;
  // The batches of the page being painted: the first Open of them are in use.
  std::vector<TBatch> Batches;
  size_t Open = 0;
  TLast Last;
  std::vector<TPlaced> Cells;
  QList<quint32> Indexes;
  QList<QPointF> Positions;
};

TPagePainter::TPagePainter(QPagedPaintDevice& device, const TPrintJob& job, const TPageLayout& layout)
    : impl_(std::make_unique<TImpl>(device, job, layout)) {}

TPagePainter::~TPagePainter() = default;

void TPagePainter::Paint(QPainter& painter, size_t page) {
  impl_->Paint(painter, page);
}

bool PrintPages(QPagedPaintDevice& device, const TPrintJob& job, bool mayTurn, const TPrintProgressFn& progress) {
  std::unique_ptr<TPageLayout> layout = PlanPages(device, job, mayTurn);
  QPainter painter;
  if (!painter.begin(&device)) throw Exception("The printer could not be started.");
  TPagePainter pages(device, job, *layout);
  const size_t count = layout->PageCount();
  for (size_t page = 0; page < count; ++page) {
    if (progress && !progress(page, count)) {
      if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
      painter.end();
      return false;
    }
    if (page > 0) device.newPage();
    pages.Paint(painter, page);
  }
  painter.end();
  return true;
}

void SetUpPage(QPrinter& printer) {
  printer.setPageOrientation(QPageLayout::Portrait);
  UseFullPage(printer);
}

void SetUpPage(QPdfWriter& writer) {
  // The default printer's sheet, its unprintable strips and resolution: the preview's pages.
  QPrinter printer(QPrinter::HighResolution);
  SetUpPage(printer);
  writer.setResolution(printer.resolution());
  QPageLayout layout = printer.pageLayout();
  layout.setOrientation(QPageLayout::Portrait);
  layout.setMode(QPageLayout::FullPageMode);
  writer.setPageLayout(layout);
}

void PrintWithDialog(QWidget* parent, const TPrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPage(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("dlgPrint"));
  if (dialog.exec() != QDialog::Accepted) return;
  printer.setDocName(QString::fromStdString(DocumentTitle(job.Fields, "", TApplication::Title())));
  TPrintProgress progress(parent, Tr("Printing..."));
  // A page the user turned in the dialog stays so.
  PrintPages(printer, job, printer.pageLayout().orientation() == QPageLayout::Portrait, std::ref(progress));
}

void PrintPreview(QWidget* parent, const TPrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPage(printer);
  // Turned before the preview shows, as Print would turn it; what the user then sets in the
  // preview stays.
  PlanPages(printer, job, true);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* p) { Guarded([&] { PrintPages(*p, job, false); }); });
  dialog.exec();
}

bool PrintToPdf(QWidget* parent, const TPrintJob& job, const std::string& fileName, const TPrintProgressFn& progress) {
  TSaveFile file(fileName);
  TSaveFileDevice out(file);
  out.open(QIODevice::WriteOnly);
  std::optional<TPrintProgress> dialog;
  if (parent) dialog.emplace(parent, Tr("Printing to PDF..."));
  bool done = false;
  {
    QPdfWriter writer(&out);
    SetUpPage(writer);
    writer.setTitle(QString::fromStdString(DocumentTitle(job.Fields, fileName, TApplication::Title())));
    writer.setCreator(QString::fromStdString(TApplication::Title()));
    done = PrintPages(writer, job, true, [&](size_t page, size_t pages) {
      if (out.Failed()) return false;
      if (dialog && !(*dialog)(page, pages)) return false;
      return !progress || progress(page, pages);
    });
  }
  out.RaiseFailure();
  // Cancelled: the temporary file goes, the target stays as it was.
  if (!done) return false;
  file.Commit();
  return true;
}

}  // namespace talonex
