// The journal view in the main window: a read-only text view without line wrapping, with both scroll
// bars and a fixed-pitch font 13 pixels high. The styled lines live in a compact line store
// (TLineStore); the view lays out and paints only the lines on the screen, so its cost depends on
// the window's size, not on the journal's. It offers selection with mouse and keyboard, copy (Ctrl+C),
// select all (Ctrl+A) and a context menu, find, zoom, and printing of the whole text.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "LineStore.h"
#include "RichView.h"

class QPagedPaintDevice;
class QTextLayout;

namespace talonex {

// A place in the text: a line and a column in UTF-16 units of that line.
struct TViewPos {
  size_t Line = 0;
  size_t Column = 0;
  constexpr auto operator<=>(const TViewPos&) const = default;
};

class TQtRichView : public QAbstractScrollArea, public TRichView {
  Q_OBJECT

 public:
  explicit TQtRichView(QWidget* parent = nullptr);
  ~TQtRichView() override;

  // TRichView
  void Clear() override;
  bool Modified() const override { return modified_; }
  void SuspendPainting() override;
  void ResumePainting() override;
  void SetColor(TColor color) override;
  void SetStyle(TCharStyle style) override;
  void AppendText(std::string_view utf8) override;
  size_t TextLength() const override { return store_.Utf16Length(); }
  void CaretToStart() override;
  void RenewScrollBars() override;
  void Repaint() override;
  std::vector<TStyledRun> StyledRuns() const override;
  std::string PlainText() const override;
  void ForEachPiece(const TPieceFn& f) const override;
  std::vector<TColor> Colors() const override { return store_.Colors(); }

  // "Courier New" where installed, else "Liberation Mono", else the system's fixed font; 13 pixels.
  static QFont ViewFont();
  static constexpr int kDefaultPixelSize = 13;

  bool isReadOnly() const { return true; }
  bool PaintingSuspended() const { return suspendDepth_ > 0; }
  const TLineStore& Store() const { return store_; }
  size_t LineCount() const { return store_.LineCount(); }
  // The pieces of one line with their colours and styles.
  std::vector<TStyledRun> LineRuns(size_t line) const;
  QString LineText(size_t line) const;
  // The first line shown at the top.
  size_t FirstVisibleLine() const;
  int VisibleLines() const;
  int LineHeight() const { return lineHeight_; }

  // The caret and the selection (from the anchor to the caret).
  TViewPos Caret() const { return caret_; }
  TViewPos Anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  QString SelectedText() const;
  void Select(TViewPos anchor, TViewPos caret);
  void SelectAll();
  // The selection to the clipboard (nothing happens without a selection).
  void Copy();
  // Scrolls so that the place is shown.
  void EnsureVisible(TViewPos pos);
  // The place under a point of the viewport.
  TViewPos PosAt(QPoint viewportPoint) const;

  // Finds the text without regard to case (Cyrillic letters too), forward from the end of the
  // selection or backward from its start, going round the end once; selects the hit and scrolls to it.
  // Gives whether it was found; without a hit the selection stays.
  bool Find(const QString& text, bool backward = false);

  // Zoom: the font's pixel size, 13 at the start; zoomChanged tells every change.
  int ZoomPixelSize() const { return font_.pixelSize(); }
  void ZoomIn(int pixels = 1);
  void ZoomOut(int pixels = 1);
  void ZoomReset();
  void SetZoomPixelSize(int pixels);

  // Printing: the whole text with its colours and styles, in pages of the given area (device
  // pixels of the painter's device), the font sized as on a 96-dpi screen at the current zoom.
  int PageCount(const QRectF& area, QPaintDevice& device) const;
  void RenderPage(QPainter& painter, const QRectF& area, int page) const;
  // Every page into the device (a QPrinter or a QPdfWriter); a new page for each page after the first.
  void Print(QPagedPaintDevice& device) const;

  // Called now and then during a long fill with painting suspended (after half a second, then about
  // ten times a second), so that the window can show progress and repaint.
  void SetBusyHook(std::function<void()> hook) { busyHook_ = std::move(hook); }

 signals:
  void textChanged();
  void zoomChanged(int pixelSize);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  std::unique_ptr<QTextLayout> LayoutLine(size_t line, const QFont& font, QPaintDevice* device) const;
  void UpdateMetrics();
  void UpdateScrollBars();
  // Widens the horizontal scroll range to a laid-out line wider than any seen so far (a tab's stop, a
  // wider glyph); gives whether it grew.
  bool NoteLaidOutWidth(const QTextLayout& layout) const;
  void MoveCaret(TViewPos pos, bool extend);
  size_t LineLength(size_t line) const;
  QFont StyledFont(const QFont& base, const TCharStyle& style) const;

  TLineStore store_;
  QFont font_;
  int lineHeight_ = 15;
  qreal charWidth_ = 8;
  // The widest line laid out (painted, scrolled to) since the text or the font last changed.
  mutable qreal widestLaidOut_ = 0;
  TViewPos caret_, anchor_;
  int suspendDepth_ = 0;
  bool modified_ = false;
  bool changedWhileSuspended_ = false;
  std::function<void()> busyHook_;
  QElapsedTimer busyTimer_;
  qint64 lastBusyCall_ = 0;
  size_t appendsSinceCheck_ = 0;
};

}  // namespace talonex
