#include "Printing.h"

#include <QApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextLayout>
#include <exception>
#include <optional>

#include "Application.h"
#include "AtomicFile.h"
#include "Exception.h"
#include "QtRichView.h"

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

QTextCharFormat CharFormat(const TTextStyle& s) {
  QTextCharFormat f;
  // The colour is always explicit, black too (not the palette's text colour).
  f.setForeground(QColor(s.Color.R, s.Color.G, s.Color.B));
  f.setFontWeight(s.Style.Bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.Style.Italic);
  f.setFontUnderline(s.Style.Underline);
  return f;
}

// The bytes [begin, end) of a line laid out in one row with its colours and styles, in the font on
// the device, tabs every eight blanks; the row starts at (0, 0).
std::unique_ptr<QTextLayout> LayoutLine(const TLineSource& lines, size_t line, const QFont& font,
                                        QPaintDevice* device, size_t begin, size_t end) {
  QString text;
  QList<QTextLayout::FormatRange> formats;
  const std::string whole(lines.Line(line));
  size_t at = 0;
  lines.ForEachPieceOfLine(line, [&](std::string_view piece, const TTextStyle& s) {
    // The piece's part inside [begin, end) of the line.
    size_t from = std::max(at, begin), to = std::min(at + piece.size(), end);
    at += piece.size();
    if (to <= from) return;
    QString part = FromUtf8(std::string_view(whole).substr(from, to - from));
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(text.size());
    range.length = static_cast<int>(part.size());
    range.format = CharFormat(s);
    formats.push_back(range);
    text += part;
  });
  auto layout = std::make_unique<QTextLayout>(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' ')) * kTabColumns);
  layout->setTextOption(option);
  layout->setFormats(formats);
  layout->beginLayout();
  QTextLine row = layout->createLine();
  if (row.isValid()) row.setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

qreal HeaderHeight(QPaintDevice& device) {
  return QFontMetricsF(HeaderFont(), &device).lineSpacing() * 2;
}

// Writes what the PDF writer gives into the save routine's file. An error of the save routine is kept
// (nothing is thrown through the toolkit's code) and raised once the writer is done.
class TSaveFileDevice : public QIODevice {
 public:
  explicit TSaveFileDevice(TSaveFile& file) : file_(file) {}
  bool isSequential() const override { return true; }
  bool Failed() const { return error_ != nullptr; }
  void RaiseFailure() const {
    if (error_) std::rethrow_exception(error_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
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
    dialog_.setValue(static_cast<int>(page));
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

TPageGeometry MeasurePage(const TQtRichView& view, QPaintDevice& device, bool landscapeAllowed) {
  QFontMetricsF metrics(TextFont(kMeasurePoints), &device);
  TPageGeometry g;
  g.Width = device.width();
  g.Height = device.height();
  g.AdvancePerPoint = metrics.horizontalAdvance(QLatin1Char('0')) / kMeasurePoints;
  g.LineSpacingPerPoint = metrics.lineSpacing() / kMeasurePoints;
  g.HeaderHeight = HeaderHeight(device);
  g.PreferredPoints = ZoomPoints(view.Zoom());
  g.LandscapeAllowed = landscapeAllowed;
  return g;
}

std::unique_ptr<TPageLayout> PlanPages(const TQtRichView& view, QPaintDevice& device, bool landscapeAllowed) {
  TPageGeometry g = MeasurePage(view, device, landscapeAllowed);
  auto layout = std::make_unique<TPageLayout>(view.Source(), g);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const qreal points = layout->PointSize();
    QFontMetricsF metrics(TextFont(points), &device);
    const double advance = metrics.horizontalAdvance(QLatin1Char('0')) / points;
    const double spacing = metrics.lineSpacing() / points;
    if (advance <= g.AdvancePerPoint && spacing <= g.LineSpacingPerPoint) break;
    g.AdvancePerPoint = std::max(g.AdvancePerPoint, advance);
    g.LineSpacingPerPoint = std::max(g.LineSpacingPerPoint, spacing);
    layout = std::make_unique<TPageLayout>(view.Source(), g);
  }
  return layout;
}

void PaintPage(QPainter& painter, const TQtRichView& view, const TPageLayout& layout,
               const TPrintHeaderFields& fields, size_t page) {
  QPaintDevice* device = painter.device();
  const qreal width = device->width();
  painter.save();
  // The header: the source at the left (shortened if it must be), the ECR in the middle, the date and
  // the page number at the right; a thin rule under it.
  TPrintHeaderWords words{Tr("Downloaded").toStdString(), Tr("ECR ID").toStdString()};
  TPrintHeader header = PageHeader(fields, page, layout.PageCount(), words);
  QFont headerFont = HeaderFont();
  QFontMetricsF hm(headerFont, device);
  painter.setFont(headerFont);
  painter.setPen(Qt::black);
  QString right = FromUtf8(header.Right);
  QString middle = FromUtf8(header.Middle);
  qreal room = std::max<qreal>(0, width - hm.horizontalAdvance(right) - hm.horizontalAdvance(middle) -
                                      4 * hm.horizontalAdvance(QLatin1Char(' ')));
  QString left =
      hm.elidedText(FromUtf8(header.Left), Qt::ElideMiddle, room / 2 + (middle.isEmpty() ? room / 2 : 0));
  QRectF line(0, 0, width, hm.lineSpacing());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
  painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, middle);
  painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
  qreal ruleY = hm.lineSpacing() * 1.25;
  painter.setPen(QPen(Qt::gray, 0));
  painter.drawLine(QPointF(0, ruleY), QPointF(width, ruleY));

  // The rows.
  QFont font = TextFont(layout.PointSize());
  QFontMetricsF fm(font, device);
  const qreal advance = fm.horizontalAdvance(QLatin1Char('0'));
  const qreal top = HeaderHeight(*device);
  const qreal lineHeight = fm.lineSpacing();
  qreal y = top;
  for (const TPrintRow& row : layout.PageRows(page)) {
    qreal x = row.Continuation ? advance * static_cast<qreal>(kWrapIndent) : 0;
    if (row.End > row.Begin)
      LayoutLine(view.Source(), row.Line, font, device, row.Begin, row.End)->draw(&painter, QPointF(x, y));
    y += lineHeight;
  }
  painter.restore();
}

bool PrintView(const TQtRichView& view, QPagedPaintDevice& device, const TPrintHeaderFields& fields,
               const TPrintProgressFn& progress) {
  bool userLandscape = device.pageLayout().orientation() == QPageLayout::Landscape;
  std::unique_ptr<TPageLayout> layout = PlanPages(view, device, !userLandscape);
  if (layout->Landscape()) {
    // Planned again as turned: the margins need not be the same on every side.
    device.setPageOrientation(QPageLayout::Landscape);
    layout = PlanPages(view, device, false);
  }
  QPainter painter;
  if (!painter.begin(&device)) throw Exception("The printer could not be started.");
  const size_t pages = layout->PageCount();
  for (size_t page = 0; page < pages; ++page) {
    if (progress && !progress(page, pages)) {
      if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
      painter.end();
      return false;
    }
    if (page > 0) device.newPage();
    PaintPage(painter, view, *layout, fields, page);
  }
  painter.end();
  return true;
}

void PrintWithDialog(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("dlgPrint"));
  if (dialog.exec() != QDialog::Accepted) return;
  TPrintProgress progress(parent, Tr("Printing..."));
  PrintView(view, printer, fields, std::ref(progress));
}

void PrintPreview(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* p) { Guarded([&] { PrintView(view, *p, fields); }); });
  dialog.exec();
}

bool PrintToPdf(QWidget* parent, const TQtRichView& view, const TPrintHeaderFields& fields,
                const std::string& fileName, const QString& title, const TPrintProgressFn& progress) {
  TSaveFile file(fileName);
  TSaveFileDevice out(file);
  out.open(QIODevice::WriteOnly);
  std::optional<TPrintProgress> dialog;
  if (parent) dialog.emplace(parent, Tr("Printing to PDF..."));
  bool done = false;
  {
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(title);
    done = PrintView(view, writer, fields, [&](size_t page, size_t pages) {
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

TPrintHeaderFields PrintHeaderFields(const std::string& sourceFileName, const std::string& ecrId) {
  TPrintHeaderFields fields;
  fields.Source = sourceFileName;
  fields.EcrId = ecrId;
  fields.Date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  return fields;
}

}  // namespace talonex
