// The journal view of both windows without any toolkit: the lines shown (a line source), the caret
// and the selection (keys, clicks, drags, a word, a line, everything), find, the scroll position, the
// zoom, what Copy puts on the clipboard, what the status bar counts, and what each visible line looks
// like. A face (the Qt widget, the Win32 control) tells it its font's metrics and its size, turns its
// toolkit's input into the commands here, paints the lines PaintLines() describes and keeps its scroll
// bars and the clipboard; it is told through OnChange what to do again.
//
// Places are lines and columns in UTF-16 units of the line. A character outside the Basic
// Multilingual Plane is two units and one cell: the caret never stands between its two halves, and
// a click, a key or a selection that would put it there goes to the character's start. Columns lie
// on a grid of cells of the fixed font: one cell a character, a tab to the next multiple of eight.
//
// The view model is also the view the window logic fills (TRichView): a text file's reader appends
// into it, and a journal is shown as its line source (ShowLines), read only where it is looked at.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LineSource.h"
#include "RichView.h"

namespace talonex {

// ---- The zoom, the same in both windows ----

// The view's normal size: 13 pixels at 96 dpi (9.75 points); each zoom step is one pixel more or
// less, from 6 to 72 pixels.
inline constexpr int kViewBasePixels = 13;
inline constexpr int kMinZoom = 6 - kViewBasePixels;
inline constexpr int kMaxZoom = 72 - kViewBasePixels;
int ClampZoom(int steps) noexcept;
// The font's height in pixels at 96 dpi.
int ZoomPixels(int steps) noexcept;
// The font's size in points.
double ZoomPoints(int steps) noexcept;
// The size against the normal one, in percent, rounded to the nearest (one step: 108 %).
int ZoomPercent(int steps) noexcept;

// ---- The busy throttle ----

// Tells a long piece of work when to let the window breathe: not in its first half second, then
// about ten times a second; the clock is read once in so many steps.
class TBusyThrottle {
 public:
  static constexpr size_t kStepsPerLook = 4096;
  static constexpr std::chrono::milliseconds kQuiet{500};
  static constexpr std::chrono::milliseconds kEvery{100};
  void Start();
  // One step of the work; true when the window is due a look.
  bool Step();

 private:
  std::chrono::steady_clock::time_point start_, last_;
  size_t steps_ = 0;
};

// ---- Places and painting ----

struct TViewPos {
  size_t Line = 0;
  size_t Column = 0;  // UTF-16 units
  constexpr auto operator<=>(const TViewPos&) const = default;
};

enum class TViewKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// A run of one style in a painted line, in UTF-16 units [Begin, End); tabs are left out of runs (a
// tab only moves to its cell).
struct TPaintRun {
  size_t Begin = 0, End = 0;
  TTextStyle Style;
  bool Selected = false;
  bool operator==(const TPaintRun&) const = default;
};

// A line as it is painted: its text in UTF-16 (other kinds of space as a space: the fixed font may
// lack their glyphs, and each takes one cell anyway), the cell each unit starts at and, last, the
// line's end; its runs; the selection's cells (its line break as one more cell); the caret's cell.
struct TPaintLine {
  size_t Line = 0;
  int Y = 0;  // the row's top in the viewport
  std::u16string Text;
  std::vector<int> Cells;
  std::vector<TPaintRun> Runs;
  bool Selection = false;
  int SelectionFrom = 0, SelectionTo = 0;  // cells
  bool Caret = false;
  int CaretCell = 0;
};

// What the status bar says the view shows.
struct TViewCounts {
  enum class TKind { Nothing, Journal, Text };
  TKind Kind = TKind::Nothing;
  size_t Records = 0, Receipts = 0;  // a journal
  size_t Lines = 0;                  // a text
  bool operator==(const TViewCounts&) const = default;
};

class TViewModel : public TRichView {
 public:
  // The space between the viewport's edge and the text.
  static constexpr int kMargin = 4;
  // Lines kept visible above and below a hit of Find.
  static constexpr size_t kFindContext = 3;

  // What changed, for OnChange.
  enum TChange : unsigned {
    kRepaint = 1,    // the lines on the screen
    kScroll = 2,     // the scroll ranges or positions
    kText = 4,       // the text itself: the counts, the hint
    kSelection = 8,  // the selection (Copy's state)
    kZoom = 16,      // the user zoomed in the view (Ctrl+wheel, Ctrl++ ...)
  };

  TViewModel();
  TViewModel(const TViewModel&) = delete;
  TViewModel& operator=(const TViewModel&) = delete;

  // Told to the face after each command that changed something.
  std::function<void(unsigned changes)> OnChange;
  // Called now and then while a long fill or search runs (TBusyThrottle), so that the window can show
  // its progress and repaint.
  std::function<void()> OnBusy;

  // ---- What the face tells ----
  // The font's line height and the advance of one cell, in the face's pixels.
  void SetMetrics(int lineHeight, double cellWidth);
  void SetViewport(int width, int height);
  // How long two clicks may lie apart to count as one double (or triple) click.
  void SetDoubleClickTime(std::chrono::milliseconds time) { doubleClick_ = time; }
  int LineHeight() const noexcept { return lineHeight_; }
  double CellWidth() const noexcept { return cellWidth_; }

  // ---- The lines ----
  const TLineSource& Source() const noexcept { return *source_; }
  std::shared_ptr<const TLineSource> SharedSource() const noexcept { return source_; }
  size_t LineCount() const { return source_->LineCount(); }
  // Nothing shown (and no fill under way): the face shows the hint (EmptyViewHint) instead.
  bool ShowsHint() const { return suspended_ == 0 && source_->Empty(); }
  TViewCounts Counts() const;
  // A fill is under way (SuspendPainting): nothing is painted until it ends.
  bool PaintingSuspended() const noexcept { return suspended_ > 0; }

  // ---- Scrolling ----
  size_t Top() const noexcept { return top_; }
  int Left() const noexcept { return left_; }
  // Whole lines the viewport shows (at least one).
  size_t PageLines() const noexcept;
  size_t MaxTop() const;
  int MaxLeft() const;
  // The width of the text in pixels, margins and room for the caret included.
  int ContentWidth() const;
  void ScrollTo(size_t top);
  void ScrollLeftTo(int left);
  // The wheel: `delta` in 120ths of a notch; with Ctrl it zooms, else `lines` per notch scroll
  // (0: a page per notch); horizontal: `cells` per notch.
  void Wheel(int delta, bool control, bool horizontal, int lines = 3, int cells = 3);

  // ---- Caret and selection ----
  TViewPos Caret() const noexcept { return caret_; }
  TViewPos Anchor() const noexcept { return anchor_; }
  bool HasSelection() const noexcept { return caret_ != anchor_; }
  // The place clamped to the text and off the second half of a character.
  TViewPos Clamped(TViewPos pos) const;
  void Select(TViewPos anchor, TViewPos caret);
  void SelectAll();
  // The place nearest to a point of the viewport (a point above or below the lines shown gives a line
  // there).
  TViewPos PosAt(double x, double y) const;
  // The left button pressed at a point at `time`: the caret there (with Shift the selection to it);
  // a double click (as the toolkit tells it) the word there; a press soon after a double click on the
  // same line the line.
  void Press(double x, double y, bool shift, bool doubleClick, std::chrono::milliseconds time);
  // The pointer moved with the button down (also beyond the viewport: the text scrolls towards it).
  void Drag(double x, double y);
  // A key for the caret; false for a key that is not the view's.
  bool Key(TViewKey key, bool shift, bool control);
  // Scrolls so that the place is shown, with `context` lines above and below where there is room.
  void EnsureVisible(TViewPos pos, size_t context = 0);

  // ---- Copy ----
  // The selection with the line breaks the face's clipboard takes ("\r\n" on Windows).
  std::string SelectedText(std::string_view lineBreak = "\n") const;
  std::u16string SelectedUtf16(std::u16string_view lineBreak = u"\n") const;
  // The selection piece by piece in order, for a face that makes its clipboard's text itself: each
  // line's part (UTF-8 as the line holds it), then, but for the last line, a line break.
  void ForEachSelected(const std::function<void(std::string_view text, bool lineBreak)>& f) const;

  // ---- Find ----
  enum class TFindResult { Found, NotFound, Cancelled };
  // Finds the text without regard to case (Latin, Cyrillic and Greek letters), forward from the end
  // of the selection or backward from its start, going round the end once; selects the hit and
  // scrolls so that it has lines of context around it. Without a hit the selection stays. `step`
  // (lines looked at, lines) is called every few thousand lines and may cancel the search; it decides
  // itself when to show (a face's progress shows after a moment).
  TFindResult Find(std::string_view needleUtf8, bool backward, const TLineSource::TStepFn& step = {});

  // ---- Zoom ----
  int Zoom() const noexcept { return zoom_; }
  // The zoom the window logic set (no kZoom).
  void SetZoom(int steps);
  // The user zoomed in the view: kZoom tells the window.
  void ZoomByUser(int steps);

  // ---- Painting ----
  // The lines in the viewport, from the top one on.
  std::vector<TPaintLine> PaintLines() const;
  // The x of a cell in the viewport.
  double CellX(int cell) const noexcept { return kMargin - left_ + cell * cellWidth_; }
  // Whether painting met a line wider than the horizontal range allowed for (the range is then
  // renewed: kScroll after the paint); the flag is cleared.
  bool TakeWidened() const;

  // ---- TRichView: the window logic fills the view ----
  void Clear() override;
  bool Modified() const override { return modified_; }
  void SuspendPainting() override;
  void ResumePainting() override;
  void SetColor(TColor color) override;
  void SetStyle(TCharStyle style) override;
  void AppendText(std::string_view utf8) override;
  size_t TextLength() const override;
  void CaretToStart() override;
  void RenewScrollBars() override { Changed(kScroll); }
  void Repaint() override { Changed(kRepaint); }
  std::vector<TStyledRun> StyledRuns() const override { return StyledRunsOf(*source_); }
  std::string PlainText() const override { return PlainTextOf(*source_); }
  void ForEachPiece(const TPieceFn& f) const override { source_->ForEachPiece(f); }
  std::vector<TColor> Colors() const override { return source_->Colors(); }
  void ShowLines(std::shared_ptr<const TLineSource> source) override;

 private:
  // The text being filled (appends go here; it is shown as it grows).
  TTextLineSource& Filling();
  void Changed(unsigned changes);
  void MoveCaret(TViewPos pos, bool extend);
  void SetTop(size_t top);
  void SetLeft(int left);
  // The cell where each UTF-16 unit of the line starts, and the line's end last.
  static void CellsOf(std::u16string_view text, std::vector<int>& cells);
  std::u16string LineUtf16(size_t line) const;
  size_t LineLength(size_t line) const;
  size_t WidestCells() const;

  std::shared_ptr<const TLineSource> source_;
  std::shared_ptr<TTextLineSource> filling_;  // source_ while a text is appended
  int lineHeight_ = 15;
  double cellWidth_ = 8;
  int width_ = 0, height_ = 0;
  size_t top_ = 0;
  int left_ = 0;
  TViewPos caret_, anchor_;
  int zoom_ = 0;
  int suspended_ = 0;
  unsigned pending_ = 0;  // changes held back while painting is suspended
  bool modified_ = false;
  mutable size_t widest_ = 0;  // the most cells of a line painted
  mutable bool widened_ = false;
  // The last double click, for the press that makes it a triple one.
  std::chrono::milliseconds doubleClick_{500};
  std::optional<std::chrono::milliseconds> lastDouble_;
  size_t lastDoubleLine_ = 0;
  int wheelRest_ = 0, hwheelRest_ = 0, zoomRest_ = 0;
  TBusyThrottle busy_;
};

// The status bar's words for what the view shows ("1 234 records, 56 receipts", "3 lines of text",
// "No journal"): each English text of the status bar given to `translate` (its "%1" for the number),
// the numbers grouped with the user's digit separator.
std::string CountsText(const TViewCounts& counts, const std::function<std::string(const char*)>& translate,
                       const std::string& groupSeparator);
// A number with a separator between groups of three digits ("1 234 567"); none without one.
std::string GroupDigits(size_t number, const std::string& separator);

}  // namespace talonex
