/*
 * Links a text view model to a Qt scroll area in both directions. Qt's mouse, key, wheel and
 * scroll bar events become calls on the inherited model, and the model answers through OnChange
 * with a mask of changes, which ModelChanged turns into scroll bar updates, repaints and signals.
 * Painting asks the model for the lines to show, already split into runs placed on a grid of
 * cells. The grid depends on the font, so a new font size must go through UpdateMetrics before
 * anything is scrolled or painted by it.
 */
#include "QtRichView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace talonex {

namespace {

// The offsets count UTF-16 code units, not characters, and end is exclusive.
QString FromUtf16(const std::u16string& text, size_t begin, size_t end) {
  return QString::fromUtf16(text.data() + begin, static_cast<qsizetype>(end - begin));
}

// In milliseconds, the unit of the double-click interval the constructor gives the model.
std::chrono::milliseconds EventTime(const QInputEvent* e) {
  return std::chrono::milliseconds(static_cast<long long>(e->timestamp()));
}

}  // namespace

QFont TQtRichView::ViewFont() {
  const QStringList families = QFontDatabase::families();
  QFont font;
  // The installed families are checked first because Qt would quietly substitute another font for
  // a missing name.
  if (families.contains(QStringLiteral("Courier New")))
    font = QFont(QStringLiteral("Courier New"));
  else if (families.contains(QStringLiteral("Liberation Mono")))
    font = QFont(QStringLiteral("Liberation Mono"));
  else
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(kDefaultPixelSize);
  return font;
}

TQtRichView::TQtRichView(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  font_ = ViewFont();
  setFont(font_);
  SetDoubleClickTime(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  // Set before UpdateMetrics below, so that changes the model reports from there on reach the bars
  // and the viewport.
  OnChange = [this](unsigned changes) { ModelChanged(changes); };
  // The bar counts lines, not pixels. The flag tells the user's scrolling from UpdateScrollBars
  // setting the bar, which must not scroll the model again.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingBars_) ScrollTo(static_cast<size_t>(std::max(0, value)));
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingBars_) ScrollLeftTo(value);
  });
  UpdateMetrics();
}

// The bases are destroyed after this class's members, so the callback is cleared first: a late
// change report would otherwise run ModelChanged on a view that is already gone.
TQtRichView::~TQtRichView() {
  OnChange = nullptr;
}

// One call may carry several bits, and each is tested on its own.
void TQtRichView::ModelChanged(unsigned changes) {
  if (changes & kScroll) UpdateScrollBars();
  if (changes & kRepaint) viewport()->update();
  if (changes & kSelection) emit selectionChanged();
  if (changes & kText) emit textChanged();
  // The user zoomed in the view.
  if (changes & kZoom) SetZoomPixelSize(ZoomPixels(Zoom()));
}

// ---- Lines ----

std::vector<TStyledRun> TQtRichView::LineRuns(size_t line) const {
  // The pieces arrive as views into text held elsewhere, so each is copied into its run.
  std::vector<TStyledRun> runs;
  Source().ForEachPieceOfLine(line, [&runs](std::string_view text, const TTextStyle& s) {
    runs.push_back(TStyledRun{std::string(text), s.Color, s.Style});
  });
  return runs;
}

QString TQtRichView::LineText(size_t line) const {
  std::string_view text = Source().Line(line);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString TQtRichView::SelectedText() const {
  // Straight into the clipboard's text, without a copy of the whole in between.
  QString text;
  // A call with lineBreak set stands for the end of a line, and its piece is not read.
  ForEachSelected([&text](std::string_view piece, bool lineBreak) {
    if (lineBreak)
      text += QLatin1Char('\n');
    else
      text += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
  });
  return text;
}

void TQtRichView::Copy() {
  if (!HasSelection()) return;
  QApplication::clipboard()->setText(SelectedText());
}

TViewPos TQtRichView::PosAt(QPoint p) const {
  return TViewModel::PosAt(p.x(), p.y());
}

// ---- Metrics and scroll bars ----

void TQtRichView::UpdateMetrics() {
  QFontMetricsF metrics(font_);
  // The bits of the index are the styles: 5 is bold and underlined, 0 is plain. paintEvent builds
  // its index the same way, so the two must change together.
  for (int i = 0; i < 8; ++i) {
    styled_[i] = font_;
    styled_[i].setBold(i & 1);
    styled_[i].setItalic(i & 2);
    styled_[i].setUnderline(i & 4);
  }
  // The line height is rounded up to a whole pixel and is at least 1, so a spacing of 14.2 gives
  // 15. The cell width is passed unrounded, since an error in it would grow with every column.
  SetMetrics(std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing()))),
             metrics.horizontalAdvance(QLatin1Char('0')));
  SetViewport(viewport()->width(), viewport()->height());
}

// Setting a range can move a bar's value and emit valueChanged before the model's own position has
// been set. The flag keeps such an in-between value from scrolling the model.
void TQtRichView::UpdateScrollBars() {
  updatingBars_ = true;
  auto* v = verticalScrollBar();
  // Scroll bars hold an int, so larger line numbers are capped.
  v->setRange(0, static_cast<int>(std::min<size_t>(MaxTop(), INT32_MAX)));
  v->setPageStep(static_cast<int>(PageLines()));
  v->setSingleStep(1);
  v->setValue(static_cast<int>(std::min<size_t>(Top(), INT32_MAX)));
  auto* h = horizontalScrollBar();
  h->setRange(0, MaxLeft());
  h->setPageStep(viewport()->width());
  h->setSingleStep(std::max(1, static_cast<int>(CellWidth() * 2)));
  h->setValue(Left());
  updatingBars_ = false;
}

void TQtRichView::SetZoomPixelSize(int pixels) {
  // Zoom is kept as steps from the base size: with a base of 13, 15 pixels are 2 steps, before
  // clamping.
  int steps = ClampZoom(pixels - kViewBasePixels);
  SetZoom(steps);
  // Ends the round trip when SetZoom reports back through ModelChanged, and keeps zoomChanged for
  // real changes of the font.
  if (ZoomPixels(steps) == font_.pixelSize()) return;
  // Read before the new metrics are set and restored after them, so that zooming keeps the same
  // first line.
  size_t top = Top();
  font_.setPixelSize(ZoomPixels(steps));
  setFont(font_);
  UpdateMetrics();
  ScrollTo(top);
  viewport()->update();
  emit zoomChanged(font_.pixelSize());
}

void TQtRichView::SetHint(const QString& hint) {
  hint_ = hint;
  viewport()->update();
}

// ---- Painting ----

void TQtRichView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const bool focused = hasFocus();
  if (ShowsHint() && !hint_.isEmpty()) {
    // An empty view tells what to do first.
    painter.setFont(QApplication::font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QRect area = viewport()->rect().adjusted(4 * kMargin, 4 * kMargin, -4 * kMargin, -4 * kMargin);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, hint_);
  }
  const QBrush highlight = palette().brush(QPalette::Highlight);
  const QColor highlightText = palette().color(QPalette::HighlightedText);
  const qreal height = LineHeight();
  // drawText places text by its baseline. The plain font's ascent serves every style, so bold and
  // italic runs share one baseline.
  const qreal ascent = QFontMetricsF(font_).ascent();
  for (const TPaintLine& line : PaintLines()) {
    const qreal y = line.Y;
    // The highlight is filled before the runs, or it would cover the text.
    if (line.Selection) {
      qreal from = CellX(line.SelectionFrom), to = CellX(line.SelectionTo);
      if (to > from) painter.fillRect(QRectF(from, y, to - from, height), highlight);
    }
    for (const TPaintRun& run : line.Runs) {
      const TCharStyle& s = run.Style.Style;
      painter.setFont(styled_[(s.Bold ? 1 : 0) | (s.Italic ? 2 : 0) | (s.Underline ? 4 : 0)]);
      painter.setPen(run.Selected ? highlightText : QColor(run.Style.Color.R, run.Style.Color.G, run.Style.Color.B));
      // Each run starts at the cell of its first character, so differences in glyph widths do not
      // carry over into the next run.
      painter.drawText(QPointF(CellX(line.Cells[run.Begin]), y + ascent), FromUtf16(line.Text, run.Begin, run.End));
    }
    // The caret, where the keyboard acts.
    if (focused && line.Caret) painter.fillRect(QRectF(CellX(line.CaretCell), y, 1, height), palette().brush(QPalette::Text));
  }
  if (focused) {
    // A visible focus: a frame in the highlight colour inside the viewport's edge.
    QPen pen(palette().color(QPalette::Highlight), 2);
    // The pen is 2 pixels wide and centred on the rectangle's edge, so an inset of 1 keeps the
    // whole frame visible.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
  }
  // A wider line than the scroll range allowed for: the range grows (after this paint).
  if (TakeWidened()) QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
}

// The caret and the frame are painted only with focus, so gaining or losing it needs a repaint.
void TQtRichView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
}

void TQtRichView::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

void TQtRichView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  SetViewport(viewport()->width(), viewport()->height());
}

// The vertical delta counts lines, not pixels, so the picture is not shifted by it but painted
// anew.
void TQtRichView::scrollContentsBy(int, int) {
  viewport()->update();
}

// ---- Input ----

void TQtRichView::PressAt(QMouseEvent* e, bool doubleClick) {
  TViewModel::Press(e->position().x(), e->position().y(), e->modifiers() & Qt::ShiftModifier, doubleClick,
                    EventTime(e));
}

void TQtRichView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  PressAt(e, false);
}

// Qt sends this event in place of the second press, so the model hears of that press only from
// here.
void TQtRichView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  PressAt(e, true);
}

void TQtRichView::mouseMoveEvent(QMouseEvent* e) {
  // A move event names no button of its own, so the held buttons are tested. During a drag the
  // position may lie outside the viewport.
  if (!(e->buttons() & Qt::LeftButton)) return;
  Drag(e->position().x(), e->position().y());
}

void TQtRichView::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Copy) return Copy();
  if (e == QKeySequence::SelectAll) return SelectAll();
  static const std::pair<int, TViewKey> kKeys[] = {
      {Qt::Key_Left, TViewKey::Left},         {Qt::Key_Right, TViewKey::Right},
      {Qt::Key_Up, TViewKey::Up},             {Qt::Key_Down, TViewKey::Down},
      {Qt::Key_PageUp, TViewKey::PageUp},     {Qt::Key_PageDown, TViewKey::PageDown},
      {Qt::Key_Home, TViewKey::Home},         {Qt::Key_End, TViewKey::End}};
  for (const auto& [key, viewKey] : kKeys)
    if (e->key() == key) {
      Key(viewKey, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
      return;
    }
  // Keys not handled above go on to the base class.
  QAbstractScrollArea::keyPressEvent(e);
}

void TQtRichView::wheelEvent(QWheelEvent* e) {
  const bool control = e->modifiers() & Qt::ControlModifier;
  const int lines = QApplication::wheelScrollLines();
  // Control is passed on only for the vertical part. A diagonal turn makes both calls.
  if (e->angleDelta().y() != 0) Wheel(e->angleDelta().y(), control, false, lines);
  // A wheel turned left (positive) shows what is further left.
  if (e->angleDelta().x() != 0) Wheel(-e->angleDelta().x(), false, true, lines, lines);
  e->accept();
}

void TQtRichView::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &TQtRichView::Copy);
  copy->setShortcut(QKeySequence::Copy);
  // The state is read once, as the menu opens, and exec holds this function until it closes.
  copy->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* all = menu.addAction(tr("Select All"), this, [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(!Source().Empty());
  menu.exec(e->globalPos());
}

// ---- Find ----

bool TQtRichView::Find(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  QByteArray needle = text.toUtf8();
  // The maker is asked for a new progress function at each search, and without a maker the
  // function stays empty.
  const TLineSource::TStepFn progress = findProgress_ ? findProgress_() : TLineSource::TStepFn{};
  // The needle is a view into the byte array above, which outlives the call. Any result but Found
  // gives false.
  return TViewModel::Find(std::string_view(needle.constData(), static_cast<size_t>(needle.size())), backward,
                          progress) == TFindResult::Found;
}

}  // namespace talonex
