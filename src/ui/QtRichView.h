// The journal view in the Qt window: the view model (ViewModel.h: lines, caret, selection, find,
// scrolling, zoom, what Copy takes) with Qt around it. This face paints the lines the model describes
// in a fixed-pitch font (13 pixels at the normal zoom) on the model's grid of cells, turns Qt's mouse,
// key and wheel events into the model's commands, keeps both scroll bars and the clipboard, and shows
// the model's hint on an empty view. Printing.h prints its lines.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "ViewModel.h"

namespace talonex {

class TQtRichView : public QAbstractScrollArea, public TViewModel {
  Q_OBJECT

 public:
  explicit TQtRichView(QWidget* parent = nullptr);
  ~TQtRichView() override;

  // "Courier New" where installed, else "Liberation Mono", else the system's fixed font; 13 pixels.
  static QFont ViewFont();
  static constexpr int kDefaultPixelSize = kViewBasePixels;

  bool isReadOnly() const { return true; }
  // The pieces of one line with their colours and styles, and its text.
  std::vector<TStyledRun> LineRuns(size_t line) const;
  QString LineText(size_t line) const;
  size_t FirstVisibleLine() const { return Top(); }
  int VisibleLines() const { return static_cast<int>(PageLines()); }

  QString SelectedText() const;
  // The selection to the clipboard (nothing happens without a selection).
  void Copy();
  // The place under a point of the viewport.
  TViewPos PosAt(QPoint viewportPoint) const;

  // The model's find with the window's progress (SetFindProgress) for a long search; true on a hit.
  bool Find(const QString& text, bool backward = false);
  using TProgressMaker = std::function<TLineSource::TStepFn()>;
  void SetFindProgress(TProgressMaker maker) { findProgress_ = std::move(maker); }

  // Zoom: the font's pixel size, 13 at the start; zoomChanged tells a change the user made in the view.
  int ZoomPixelSize() const { return font_.pixelSize(); }
  void ZoomIn(int pixels = 1) { ZoomByUser(Zoom() + pixels); }
  void ZoomOut(int pixels = 1) { ZoomByUser(Zoom() - pixels); }
  void ZoomReset() { ZoomByUser(0); }
  void SetZoomPixelSize(int pixels);

  // The text shown on an empty view (the window gives it in the user's language).
  void SetHint(const QString& hint);

  // Called now and then during a long fill with painting suspended, so that the window can show
  // progress and repaint.
  void SetBusyHook(std::function<void()> hook) { OnBusy = std::move(hook); }

 signals:
  void textChanged();
  void zoomChanged(int pixelSize);
  void selectionChanged();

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
  void ModelChanged(unsigned changes);
  void UpdateMetrics();
  void UpdateScrollBars();
  void PressAt(QMouseEvent* e, bool doubleClick);

  QFont font_;
  QFont styled_[8];  // font_ in each style: bold | italic << 1 | underline << 2
  QString hint_;
  TProgressMaker findProgress_;
  bool updatingBars_ = false;
};

}  // namespace talonex
