// How the journal's lines go onto printed pages, the same for every face that prints (the Qt window,
// the Windows one) and for every way it prints (a printer, the preview, a PDF): nothing of a line is
// cut off and the text stays readable.
//
// - The text is printed in the view's fixed font at the view's size, never below kMinPrintPoints.
// - The size and the orientation are chosen for the common lines, not for the longest: the width that
//   all lines but one in a hundred fit (kRareLinesPerCent; empty lines not counted). Upright where
//   those lines fit at the minimum size or larger; otherwise landscape (where the page may be turned),
//   at the largest size up to the view's at which they fit there.
// - A line still too long wraps onto further rows, indented by kWrapIndent columns, at a blank where
//   one is near; it never shrinks the rest.
// - Each margin is kMinMarginMm or the device's unprintable strip on that side, whichever is larger.
// - Every page carries a header: where the journal came from, the register's ECR ID, the print date,
//   "page / pages".
//
// The face measures its device (TPrintDevice) and paints the rows the plan gives at the places it
// gives; the plan knows no toolkit. The lines are the view's own (TLineSource): a journal's are made
// from its archive a block at a time as the plan and the painting walk them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LineSource.h"

namespace talonex {

// The strips of a page left free on each side.
struct TPageMargins {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TPageMargins&) const = default;
};

// What the face measured on its device as the page is turned now, in one unit of its choice (device
// pixels, points); the page's corner is the origin.
struct TPageGeometry {
  // The sheet of paper.
  double PaperWidth = 0;
  double PaperHeight = 0;
  // The strips on each side that the device cannot print on (0 for a PDF).
  TPageMargins Unprintable;
  // The unit's size: how many of it make a millimetre.
  double UnitsPerMm = 1;
  // The fixed font's advance of one character, and its line spacing, at a size of one point.
  double AdvancePerPoint = 0;
  double LineSpacingPerPoint = 0;
  // The room the header takes at the top of the text area (its line and the gap below it).
  double HeaderHeight = 0;
  // The size the text is printed at when it fits (the view's size).
  double PreferredPoints = 9.75;
  // Whether the plan may ask for the page to be turned to landscape (not when it is landscape
  // already, when the user chose the orientation, or when the device cannot turn).
  bool MayTurn = true;
};

// The smallest size body text is printed at.
inline constexpr double kMinPrintPoints = 8.0;
// The smallest margin on every side, whatever the device could print on.
inline constexpr double kMinMarginMm = 12.0;
// The share of the (non-empty) lines, in per cent, that may be longer than the width the size and
// orientation are chosen for: those wrap.
inline constexpr size_t kRareLinesPerCent = 1;
// Columns by which the rows that continue a wrapped line are indented.
inline constexpr size_t kWrapIndent = 4;
// A tab advances to the next multiple of this many columns (as the view shows it).
inline constexpr size_t kTabColumns = 8;

// The columns a line takes in the fixed font: one per character, tabs to the next tab stop.
size_t LineColumns(std::string_view utf8);
// The character at pos (U+FFFD for bytes that are none); pos moves past it, one column as
// LineColumns counts it. A face paints a row's characters so, each in its column.
char32_t NextCodePoint(std::string_view utf8, size_t& pos);

// One row of the line cut into rows of at most `columns` columns; rows after the first are indented
// by `indent` columns and hold that much less. A row ends after the last blank in it when that blank
// is in the row's second half, else where the room ends. The rows are byte ranges [first, second) of
// the line, in order, together the whole line (an empty line is one empty row).
std::vector<std::pair<size_t, size_t>> WrapLine(std::string_view utf8, size_t columns,
                                                size_t indent = kWrapIndent);

// A printed row: the bytes [Begin, End) of a line; a continuation of a wrapped line is indented.
struct TPrintRow {
  size_t Line = 0;
  size_t Begin = 0;
  size_t End = 0;
  bool Continuation = false;
  bool operator==(const TPrintRow&) const = default;
};

// The widths of all the lines, measured in one walk over them: the same for every plan of the same
// lines (upright, turned, at another size).
class TLineWidths {
 public:
  explicit TLineWidths(const TLineSource& lines);
  // The columns of a line (UINT16_MAX: at least so many).
  size_t Columns(size_t line) const noexcept { return columns_[line]; }
  size_t LineCount() const noexcept { return columns_.size(); }
  size_t Longest() const noexcept { return longest_; }
  // The width all the non-empty lines but the rare long ones (kRareLinesPerCent) fit.
  size_t Common() const noexcept { return common_; }

 private:
  std::vector<uint16_t> columns_;
  size_t longest_ = 0;
  size_t common_ = 0;
};

class TPageLayout {
 public:
  // Plans the pages of all the lines: one walk over them, and the long lines' text once more.
  TPageLayout(const TLineSource& lines, const TPageGeometry& geometry);
  // The same with the lines' widths measured before (the lines' own).
  TPageLayout(const TLineSource& lines, std::shared_ptr<const TLineWidths> widths, const TPageGeometry& geometry);

  // Whether the page is to be turned to landscape before it is printed; the plan is then for the
  // turned page (planned again on the turned device, it says false).
  bool Turn() const noexcept { return turn_; }
  // Whether the page the plan is for is landscape.
  bool Landscape() const noexcept { return landscape_; }
  // The text's size in points, never below kMinPrintPoints.
  double PointSize() const noexcept { return points_; }
  // The margins of the page the plan is for (turned where Turn() says so); the header stands at the
  // top of the text area inside them, the rows below it.
  const TPageMargins& Margins() const noexcept { return margins_; }
  double TextWidth() const noexcept { return textWidth_; }
  // The top of the first row, from the page's top edge.
  double RowsTop() const noexcept { return margins_.Top + headerHeight_; }
  double LineHeight() const noexcept { return lineHeight_; }
  // The columns a row holds; lines longer than this wrap. 0 when no line is longer.
  size_t WrapColumns() const noexcept { return wrapColumns_; }
  // The width the size and orientation were chosen for, in columns, and the longest line's.
  size_t CommonLine() const noexcept { return widths_->Common(); }
  size_t LongestLine() const noexcept { return widths_->Longest(); }
  size_t RowsPerPage() const noexcept { return rowsPerPage_; }
  // At least one page, also for an empty text.
  size_t PageCount() const noexcept { return pageStarts_.size(); }
  // The rows of a page, in order.
  std::vector<TPrintRow> PageRows(size_t page) const;

 private:
  const TLineSource& lines_;
  bool turn_ = false;
  bool landscape_ = false;
  double points_ = 0;
  TPageMargins margins_;
  double textWidth_ = 0;
  double headerHeight_ = 0;
  double lineHeight_ = 0;
  size_t wrapColumns_ = 0;
  size_t rowsPerPage_ = 1;
  // Where each page begins: a line and the row of that line.
  std::vector<std::pair<size_t, size_t>> pageStarts_;
  std::shared_ptr<const TLineWidths> widths_;
};

// The cell of the fixed font at one size on a device: the advance of a character and the line
// spacing, in the device's unit.
struct TFontCell {
  double Advance = 0;
  double LineSpacing = 0;
};

// A device the pages go to, as the face measures it.
class TPrintDevice {
 public:
  virtual ~TPrintDevice() = default;
  // The page as it is turned now and the fonts on it (MayTurn: whether it may still be turned).
  virtual TPageGeometry Measure() = 0;
  // The fixed font's cell at this size, as the device rounds it.
  virtual TFontCell MeasureFont(double points) = 0;
  // Turns the page to landscape before anything is printed; false where it cannot.
  virtual bool TurnToLandscape() = 0;
};

// The plan of the pages on the device: planned, turned where the plan says so and planned again on
// the turned page; then measured at the size chosen and planned again while the device rounds the
// font's cell larger than assumed, so that no row runs over the page's edge. The lines are walked
// once for all these plans.
std::unique_ptr<TPageLayout> PlanPages(const TLineSource& lines, TPrintDevice& device);

// The header of each page, in three parts: left, middle and right.
struct TPrintHeaderFields {
  std::string Source;  // the file's name; empty for a journal downloaded from the register
  std::string EcrId;   // empty when the text is no journal
  std::string Date;    // the print date as the user writes dates
  bool operator==(const TPrintHeaderFields&) const = default;
};
// The words of the header in the user's language.
struct TPrintHeaderWords {
  std::string Downloaded = "Downloaded";
  std::string EcrId = "ECR ID";
};
struct TPrintHeader {
  std::string Left, Middle, Right;
  bool operator==(const TPrintHeader&) const = default;
};
// page counts from 0; the right part ends with "n / N".
TPrintHeader PageHeader(const TPrintHeaderFields& fields, size_t page, size_t pages,
                        const TPrintHeaderWords& words = {});

// The printed document's title (a PDF's document information, a print job's name): the name of the
// file printed, or for a downloaded journal the name of the file written (without its folder), or
// the fallback where there is neither.
std::string DocumentTitle(const TPrintHeaderFields& fields, const std::string& outputFileName,
                          const std::string& fallback);

}  // namespace talonex
