/*
 * Shows styled text in a scroll area by laying out the visible lines anew at each paint. The text
 * lives in store_ as UTF-8, while the caret, the anchor and Qt's layouts count UTF-16 columns, so
 * searching converts between the two. A change to the text goes to the store and is followed by
 * new scroll ranges, a repaint and textChanged; between SuspendPainting and ResumePainting these
 * are put off and then done once. Mouse, keys and Find end in caret_ and anchor_, whose span is
 * the selection. LayoutLine also serves other fonts and devices, such as a printer's.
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
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "Cp1251.h"

namespace talonex {

namespace {

// The space between the viewport's edge and the text, as a text control keeps it.
constexpr int kMargin = 4;
// The zoom stops at these two sizes, both included.
constexpr int kMinPixelSize = 6;
constexpr int kMaxPixelSize = 72;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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

// The code-point column of a UTF-16 column of the line (the other way: Utf16Length).
size_t CodePointColumn(const QString& line, size_t units) {
  size_t cp = 0;
  // A surrogate pair is two units but one code point, so its second half is not counted: in a line
  // of a letter, a pair and a letter, column 3 gives 2. A column past the end counts as the end.
  for (size_t i = 0; i < units && i < static_cast<size_t>(line.size()); ++i) {
    if (line.at(static_cast<qsizetype>(i)).isLowSurrogate()) continue;
    ++cp;
  }
  return cp;
}

bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// Takes the first fixed-pitch family the system has, in this order. The view estimates the width
// of a line as characters times the width of a digit, which holds only for such a font. The size
// is set in pixels because the zoom reads it back with pixelSize(), which gives -1 for a font
// sized in points.
QFont TQtRichView::ViewFont() {
  const QStringList families = QFontDatabase::families();
  QFont font;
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
  UpdateMetrics();
  // Text appended before a colour or style is set comes out in plain black.
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
}

TQtRichView::~TQtRichView() = default;

// ---- TRichView ----

void TQtRichView::Clear() {
  store_.Clear();
  // The width belonged to the old text; kept, it would leave the horizontal range too wide for the
  // new one.
  widestLaidOut_ = 0;
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
  modified_ = false;
  // The old positions could name lines that are gone.
  caret_ = anchor_ = TViewPos{};
  if (suspendDepth_ > 0) {
    changedWhileSuspended_ = true;
    return;
  }
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  emit textChanged();
}

void TQtRichView::SuspendPainting() {
  // Calls may be nested: the outermost one starts the clock, and the inner ones just count.
  if (suspendDepth_++ > 0) return;
  busyTimer_.start();
  lastBusyCall_ = 0;
  appendsSinceCheck_ = 0;
}

void TQtRichView::ResumePainting() {
  // The work is done by the call that closes the outermost suspension; a call without a matching
  // SuspendPainting is ignored.
  if (suspendDepth_ == 0 || --suspendDepth_ > 0) return;
  UpdateScrollBars();
  viewport()->update();
  if (changedWhileSuspended_) {
    // However many appends a fill made, textChanged comes once. The flag is cleared before the
    // signal, so a slot that starts another fill begins with a clean one.
    changedWhileSuspended_ = false;
    emit textChanged();
  }
}

void TQtRichView::SetColor(TColor color) { store_.SetColor(color); }

void TQtRichView::SetStyle(TCharStyle style) { store_.SetCharStyle(style); }

void TQtRichView::AppendText(std::string_view utf8) {
  if (utf8.empty()) return;
  store_.Append(utf8);
  modified_ = true;
  if (suspendDepth_ > 0) {
    changedWhileSuspended_ = true;
    // A long fill lets the window show its progress now and then.
    if (busyHook_ && ++appendsSinceCheck_ >= 4096) {
      appendsSinceCheck_ = 0;
      // The counter keeps the clock from being read at each append: it is looked at once in 4096.
      // The hook then runs for the first time after 500 ms and later with at least 100 ms between
      // calls.
      qint64 now = busyTimer_.elapsed();
      if (now >= 500 && now - lastBusyCall_ >= 100) {
        lastBusyCall_ = now;
        busyHook_();
      }
    }
    return;
  }
  UpdateScrollBars();
  viewport()->update();
  emit textChanged();
}

void TQtRichView::CaretToStart() {
  caret_ = anchor_ = TViewPos{};
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  viewport()->update();
}

void TQtRichView::RenewScrollBars() {
  UpdateScrollBars();
}

void TQtRichView::Repaint() {
  viewport()->update();
}

// Neighbouring pieces of the same colour and style are joined into one run, so the result does not
// depend on how the store cuts the text. LineRuns, in contrast, gives one run for each piece.
std::vector<TStyledRun> TQtRichView::StyledRuns() const {
  std::vector<TStyledRun> runs;
  store_.ForEachPiece([&runs](std::string_view text, const TTextStyle& s) {
    if (runs.empty() || runs.back().Color != s.Color || runs.back().Style != s.Style)
      runs.push_back(TStyledRun{std::string(), s.Color, s.Style});
    runs.back().Text += text;
  });
  return runs;
}

std::string TQtRichView::PlainText() const {
  std::string text;
  text.reserve(store_.TextBytes());
  store_.ForEachPiece([&text](std::string_view piece, const TTextStyle&) { text += piece; });
  return text;
}

void TQtRichView::ForEachPiece(const TPieceFn& f) const {
  store_.ForEachPiece([&f](std::string_view piece, const TTextStyle& s) { f(piece, s.Color, s.Style); });
}

// ---- Lines ----

std::vector<TStyledRun> TQtRichView::LineRuns(size_t line) const {
  std::vector<TStyledRun> runs;
  store_.ForEachPieceOfLine(line, [&runs](std::string_view text, const TTextStyle& s) {
    runs.push_back(TStyledRun{std::string(text), s.Color, s.Style});
  });
  return runs;
}

QString TQtRichView::LineText(size_t line) const {
  return FromUtf8(store_.Line(line));
}

// Counts UTF-16 units, as the columns of TViewPos do, not the store's bytes: a Cyrillic letter is
// 1 here and 2 bytes there.
size_t TQtRichView::LineLength(size_t line) const {
  return static_cast<size_t>(LineText(line).size());
}

size_t TQtRichView::FirstVisibleLine() const {
  // The vertical scroll bar counts lines, not pixels, so its value is the index of the top line.
  return static_cast<size_t>(verticalScrollBar()->value());
}

int TQtRichView::VisibleLines() const {
  // Lines that fit as a whole: a height of 204 with lines of 16 gives 200 / 16 = 12. It is at
  // least 1, so that paging in a very low window still moves.
  return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

QFont TQtRichView::StyledFont(const QFont& base, const TCharStyle& style) const {
  QFont f(base);
  f.setBold(style.Bold);
  f.setItalic(style.Italic);
  f.setUnderline(style.Underline);
  return f;
}

std::unique_ptr<QTextLayout> TQtRichView::LayoutLine(size_t line, const QFont& font, QPaintDevice* device,
                                                     size_t begin, size_t end) const {
  QString text;
  QList<QTextLayout::FormatRange> formats;
  // begin and end are byte offsets in this line. The pieces are views into the same bytes, so the
  // distance between the pointers is a piece's offset. With the range 10 to 20, pieces at 0 to 12
  // and 12 to 30 give the parts 10 to 12 and 12 to 20.
  const std::string_view whole = store_.Line(line);
  store_.ForEachPieceOfLine(line, [&](std::string_view piece, const TTextStyle& s) {
    // The piece's part inside [begin, end) of the line.
    size_t from = std::max(static_cast<size_t>(piece.data() - whole.data()), begin);
    size_t to = std::min(static_cast<size_t>(piece.data() - whole.data()) + piece.size(), end);
    if (to <= from && !(piece.empty() && begin == 0)) return;
    QString part = FromUtf8(whole.substr(from, to - from));
    QTextLayout::FormatRange range;
    // Format ranges count UTF-16 units of the text gathered so far, so the start is taken before
    // the part is added.
    range.start = static_cast<int>(text.size());
    range.length = static_cast<int>(part.size());
    range.format = CharFormat(s);
    formats.push_back(range);
    text += part;
  });
  auto layout = std::make_unique<QTextLayout>(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  // Tab stops follow the font and the device, so tabbed columns keep their places at another zoom
  // or on paper.
  option.setTabStopDistance(QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' ')) * 8);
  layout->setTextOption(option);
  layout->setFormats(formats);
  layout->beginLayout();
  // Without wrapping, one layout line holds the whole text; this is why the callers look at
  // lineAt(0) alone.
  QTextLine tl = layout->createLine();
  if (tl.isValid()) tl.setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

void TQtRichView::UpdateMetrics() {
  QFontMetricsF metrics(font_);
  // Rounded up to whole pixels so that neighbouring rows do not overlap, and at least 1 because
  // heights are divided by it.
  lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  // Kept as a fraction: it is multiplied by the length of the longest line, where a rounding error
  // would add up.
  charWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
  // Measured in the previous font, so it no longer counts.
  widestLaidOut_ = 0;
}

// The width kept here only grows until the text is cleared or the font changes. True means that
// the horizontal range may now be too small, and the caller has to see to UpdateScrollBars.
bool TQtRichView::NoteLaidOutWidth(const QTextLayout& layout) const {
  if (layout.lineCount() == 0) return false;
  qreal width = layout.lineAt(0).naturalTextWidth();
  if (width <= widestLaidOut_) return false;
  widestLaidOut_ = width;
  return true;
}

void TQtRichView::UpdateScrollBars() {
  int rows = VisibleLines();
  auto lines = static_cast<qint64>(store_.LineCount());
  // The range ends where the last line stands at the bottom: 100 lines with 12 visible rows give 0
  // to 88, and a text that fits gives 0.
  verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(lines - rows, 0, INT32_MAX)));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setSingleStep(1);
  // The longest line by its characters, or the widest line laid out where that is wider (tabs go to
  // the next stop of eight columns); room for the caret after the last character.
  qreal text = std::max(static_cast<qreal>(store_.LongestLine()) * charWidth_, widestLaidOut_);
  // For 80 characters of 9.6 pixels this is 768 + 8 + 9.6 = 785.6; in a viewport of 600 pixels the
  // bar then goes up to 186.
  qreal width = text + 2 * kMargin + charWidth_;
  int hmax = static_cast<int>(std::min<qreal>(std::ceil(width) - viewport()->width(), INT32_MAX));
  horizontalScrollBar()->setRange(0, std::max(0, hmax));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(charWidth_ * 2)));
}

// ---- Painting ----

void TQtRichView::paintEvent(QPaintEvent*) {
  // While a fill runs the text is incomplete: only the background is painted.
  if (suspendDepth_ > 0) return;
  QPainter painter(viewport());
  size_t first = FirstVisibleLine();
  // Two more than the full rows, so that the lines cut off at the bottom edge are painted too.
  int rows = viewport()->height() / lineHeight_ + 2;
  qreal x = kMargin - horizontalScrollBar()->value();
  // The caret may stand before or after the anchor, depending on the direction of the selecting;
  // from here on just the order in the text matters.
  TViewPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  const bool focused = hasFocus();
  bool widened = false;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  for (int r = 0; r < rows; ++r) {
    size_t line = first + static_cast<size_t>(r);
    if (line >= store_.LineCount()) break;
    std::unique_ptr<QTextLayout> layout = LayoutLine(line, font_, viewport());
    QList<QTextLayout::FormatRange> selections;
    if (from != to && line >= from.Line && line <= to.Line) {
      int start = line == from.Line ? static_cast<int>(from.Column) : 0;
      int end = line == to.Line ? static_cast<int>(to.Column) : static_cast<int>(layout->text().size());
      if (end > start) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = end - start;
        range.format = selected;
        selections.push_back(range);
      }
    }
    layout->draw(&painter, QPointF(x, kMargin + r * lineHeight_), selections);
    // Only noted here: a new range can show or hide a scroll bar and so resize the viewport, which
    // must not happen in the middle of a paint.
    if (NoteLaidOutWidth(*layout)) widened = true;
    if (focused && line == caret_.Line && layout->lineCount() > 0) {
      // The caret, where the keyboard acts.
      qreal cx = x + layout->lineAt(0).cursorToX(static_cast<int>(caret_.Column));
      painter.fillRect(QRectF(cx, kMargin + r * lineHeight_, 1, lineHeight_), palette().brush(QPalette::Text));
    }
  }
  if (focused) {
    // A visible focus: a frame in the highlight colour inside the viewport's edge.
    QPen pen(palette().color(QPalette::Highlight), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
  }
  // A wider line than the scroll range allowed for: the range grows (after this paint).
  if (widened) QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
}

void TQtRichView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // The caret and the frame are painted only with the focus, so gaining or losing it needs a
  // repaint.
  viewport()->update();
}

void TQtRichView::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

void TQtRichView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void TQtRichView::scrollContentsBy(int, int) {
  // The whole viewport is painted again instead of its pixels being moved, since the focus frame
  // has to stay at the edge while the text scrolls.
  viewport()->update();
}

// ---- Selection ----

TViewPos TQtRichView::PosAt(QPoint p) const {
  // A point above the text gives row -1 explicitly, because integer division would round a small
  // negative distance to row 0. Dragging above the top edge thus reaches the line before the first
  // visible one, and MoveCaret scrolls to it.
  qint64 row = (p.y() - kMargin) < 0 ? -1 : (p.y() - kMargin) / lineHeight_;
  qint64 line = static_cast<qint64>(FirstVisibleLine()) + row;
  qint64 last = static_cast<qint64>(store_.LineCount()) - 1;
  // Points before the first line or after the last give the start or the end of the text.
  if (line < 0) return TViewPos{0, 0};
  if (line > last) return TViewPos{static_cast<size_t>(last), LineLength(static_cast<size_t>(last))};
  std::unique_ptr<QTextLayout> layout = LayoutLine(static_cast<size_t>(line), font_, viewport());
  qreal x = p.x() - kMargin + horizontalScrollBar()->value();
  int column = layout->lineCount() > 0 ? layout->lineAt(0).xToCursor(x) : 0;
  return TViewPos{static_cast<size_t>(line), static_cast<size_t>(std::max(0, column))};
}

void TQtRichView::Select(TViewPos anchor, TViewPos caret) {
  auto clamp = [this](TViewPos p) {
    // The line is limited first, as the column's limit depends on it. LineCount() - 1 counts on
    // the store having at least one line even without text; SelectAll and keyPressEvent do the
    // same.
    p.Line = std::min(p.Line, store_.LineCount() - 1);
    p.Column = std::min(p.Column, LineLength(p.Line));
    return p;
  };
  anchor_ = clamp(anchor);
  caret_ = clamp(caret);
  viewport()->update();
}

void TQtRichView::SelectAll() {
  size_t last = store_.LineCount() - 1;
  Select(TViewPos{0, 0}, TViewPos{last, LineLength(last)});
}

QString TQtRichView::SelectedText() const {
  TViewPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  if (from == to) return {};
  QString text;
  for (size_t line = from.Line; line <= to.Line; ++line) {
    QString l = LineText(line);
    qsizetype start = line == from.Line ? static_cast<qsizetype>(from.Column) : 0;
    qsizetype end = line == to.Line ? static_cast<qsizetype>(to.Column) : l.size();
    text += l.mid(start, end - start);
    // Line breaks stand between the lines, none after the last, so a selection inside one line has
    // none.
    if (line != to.Line) text += QLatin1Char('\n');
  }
  return text;
}

void TQtRichView::Copy() {
  if (!HasSelection()) return;
  QApplication::clipboard()->setText(SelectedText());
}

void TQtRichView::EnsureVisible(TViewPos pos) {
  auto line = static_cast<qint64>(pos.Line);
  qint64 first = verticalScrollBar()->value();
  int rows = VisibleLines();
  if (line < first)
    verticalScrollBar()->setValue(static_cast<int>(line));
  else if (line >= first + rows)
    verticalScrollBar()->setValue(static_cast<int>(line - rows + 1));
  std::unique_ptr<QTextLayout> layout = LayoutLine(pos.Line, font_, viewport());
  // The range has to grow before the bar is set below, or the bar would cut the new value down to
  // its old maximum.
  if (NoteLaidOutWidth(*layout)) UpdateScrollBars();
  qreal x = layout->lineCount() > 0 ? layout->lineAt(0).cursorToX(static_cast<int>(pos.Column)) : 0;
  int left = horizontalScrollBar()->value();
  int width = viewport()->width() - 2 * kMargin;
  if (x < left)
    horizontalScrollBar()->setValue(static_cast<int>(x));
  else if (x > left + width)
    horizontalScrollBar()->setValue(static_cast<int>(x - width + charWidth_));
}

void TQtRichView::MoveCaret(TViewPos pos, bool extend) {
  caret_ = pos;
  // With extend the anchor stays, and the selection reaches from it to the new caret; otherwise
  // the two meet and nothing is selected.
  if (!extend) anchor_ = pos;
  EnsureVisible(pos);
  viewport()->update();
}

void TQtRichView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  MoveCaret(PosAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void TQtRichView::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  MoveCaret(PosAt(e->position().toPoint()), true);
}

void TQtRichView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  TViewPos p = PosAt(e->position().toPoint());
  QString line = LineText(p.Line);
  auto start = static_cast<qsizetype>(std::min<size_t>(p.Column, static_cast<size_t>(line.size())));
  // The word grows from the clicked position to both sides: in "Total_1 = 5" a double click at
  // column 3 selects columns 0 to 7. With no word character on either side the selection is empty.
  qsizetype end = start;
  while (start > 0 && IsWordChar(line.at(start - 1))) --start;
  while (end < line.size() && IsWordChar(line.at(end))) ++end;
  Select(TViewPos{p.Line, static_cast<size_t>(start)}, TViewPos{p.Line, static_cast<size_t>(end)});
}

void TQtRichView::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Copy) return Copy();
  if (e == QKeySequence::SelectAll) return SelectAll();
  bool extend = e->modifiers() & Qt::ShiftModifier;
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  TViewPos p = caret_;
  size_t last = store_.LineCount() - 1;
  auto page = static_cast<size_t>(VisibleLines());
  switch (e->key()) {
    case Qt::Key_Left:
      // At the start of a line the caret goes to the end of the line before; Right does the
      // reverse at a line's end.
      if (p.Column > 0)
        --p.Column;
      else if (p.Line > 0)
        p = TViewPos{p.Line - 1, LineLength(p.Line - 1)};
      break;
    case Qt::Key_Right:
      if (p.Column < LineLength(p.Line))
        ++p.Column;
      else if (p.Line < last)
        p = TViewPos{p.Line + 1, 0};
      break;
    case Qt::Key_Up:
      if (p.Line > 0) p.Line -= 1;
      break;
    case Qt::Key_Down:
      if (p.Line < last) p.Line += 1;
      break;
    case Qt::Key_PageUp:
      // Compared before subtracting, since the line number is unsigned and would wrap round below
      // zero.
      p.Line = p.Line > page ? p.Line - page : 0;
      // The view scrolls by the same number of lines as the caret, which so keeps its place on the
      // screen; MoveCaret afterwards corrects only what is still out of view.
      verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
      break;
    case Qt::Key_PageDown:
      p.Line = std::min(last, p.Line + page);
      verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
      break;
    case Qt::Key_Home:
      p = ctrl ? TViewPos{} : TViewPos{p.Line, 0};
      break;
    case Qt::Key_End:
      p = ctrl ? TViewPos{last, LineLength(last)} : TViewPos{p.Line, LineLength(p.Line)};
      break;
    default:
      return QAbstractScrollArea::keyPressEvent(e);
  }
  // A move to a shorter line pulls the column in, and the former column is not remembered: from
  // column 40 into a line of 10 characters the caret goes to 10 and stays there on the lines that
  // follow.
  p.Column = std::min(p.Column, LineLength(p.Line));
  MoveCaret(p, extend);
}

void TQtRichView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // A usual wheel notch is 120 and changes the size by one pixel. Smaller movements give 0 steps
    // and no zoom, but the event is accepted all the same, so the text does not scroll while Ctrl
    // is held.
    int steps = e->angleDelta().y() / 120;
    if (steps > 0) ZoomIn(steps);
    if (steps < 0) ZoomOut(-steps);
    e->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(e);
}

void TQtRichView::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &TQtRichView::Copy);
  // Shows the key beside the entry; with the menu closed, keyPressEvent handles it.
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* all = menu.addAction(tr("Select All"), this, &TQtRichView::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(store_.TextBytes() > 0);
  menu.exec(e->globalPos());
}

// ---- Find ----

bool TQtRichView::Find(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  // A forward search starts at the end of the selection and a backward one at its start, so
  // repeating it goes on from the hit just selected.
  TViewPos from = backward ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
  size_t line = from.Line;
  size_t column = CodePointColumn(LineText(line), from.Column);
  QByteArray needle = text.toUtf8();
  // line and column go in as the starting point and come back as the place of the hit; the column
  // is in code points both ways.
  if (!store_.Find(std::string_view(needle.constData(), static_cast<size_t>(needle.size())), line, column,
                   backward))
    return false;
  std::string_view utf8 = store_.Line(line);
  // Back to UTF-16 for the selection: with one surrogate pair before the hit, code-point column 2
  // becomes 3.
  size_t start = Utf16Length(utf8, column);
  size_t length = static_cast<size_t>(text.size());
  // The hit has as many code points as the text; its UTF-16 length is that of the line's part.
  size_t codePoints = static_cast<size_t>(text.toUcs4().size());
  size_t end = Utf16Length(utf8, column + codePoints);
  if (end < start) end = start + length;
  Select(TViewPos{line, start}, TViewPos{line, end});
  // Both ends are brought into view, the caret last, so that the end of a hit wider than the
  // window is the part that shows.
  EnsureVisible(anchor_);
  EnsureVisible(caret_);
  return true;
}

// ---- Zoom ----

void TQtRichView::SetZoomPixelSize(int pixels) {
  pixels = std::clamp(pixels, kMinPixelSize, kMaxPixelSize);
  // Compared after the limits are applied, so zooming further at either limit changes nothing and
  // sends no signal.
  if (pixels == font_.pixelSize()) return;
  int top = verticalScrollBar()->value();
  font_.setPixelSize(pixels);
  setFont(font_);
  UpdateMetrics();
  UpdateScrollBars();
  // The order matters: the ranges are worked out from the new metrics, and the top line can be put
  // back only once its range is set. The same line then stays at the top as far as the new range
  // allows.
  verticalScrollBar()->setValue(top);
  viewport()->update();
  emit zoomChanged(pixels);
}

void TQtRichView::ZoomIn(int pixels) {
  SetZoomPixelSize(font_.pixelSize() + pixels);
}

void TQtRichView::ZoomOut(int pixels) {
  SetZoomPixelSize(font_.pixelSize() - pixels);
}

void TQtRichView::ZoomReset() {
  SetZoomPixelSize(kDefaultPixelSize);
}

}  // namespace talonex
