// How the journal's lines go onto printed pages, the same for every face that prints (the Qt window,
// the Windows one): nothing of a line is cut off. The text is printed in the view's fixed font at the
// preferred size; a longest line that does not fit the page's width makes the font smaller, down to a
// readable minimum; below that the page turns to landscape; when even that is not enough, long lines
// wrap onto further rows, indented, at a blank where one is near. Every page carries a header (where
// the journal came from, the register's ECR ID, the print date, "page / pages").
//
// The face measures its page and its font (in any one unit: points, device pixels) and paints the
// rows this plan gives; the plan itself knows no toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LineSource.h"

namespace talonex {

// What the face measured, in one unit of its choice.
struct TPageGeometry {
  // The printable area of a portrait page; landscape swaps the two.
  double Width = 0;
  double Height = 0;
  // The fixed font's advance of one character, and its line spacing, at a size of one point.
  double AdvancePerPoint = 0;
  double LineSpacingPerPoint = 0;
  // The room the header takes at the top of each page (its line and the gap below it).
  double HeaderHeight = 0;
  // The size the text is printed at when it fits (the view's size).
  double PreferredPoints = 9.75;
  // Whether the page may be turned to landscape for a long line.
  bool LandscapeAllowed = true;
};

// The smallest size text is printed at, readable on paper.
inline constexpr double kMinPrintPoints = 6.0;
// Columns by which the rows that continue a wrapped line are indented.
inline constexpr size_t kWrapIndent = 4;
// A tab advances to the next multiple of this many columns (as the view shows it).
inline constexpr size_t kTabColumns = 8;

// The columns a line takes in the fixed font: one per character, tabs to the next tab stop.
size_t LineColumns(std::string_view utf8);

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

class TPageLayout {
 public:
  // Plans the pages of all the lines (one walk over them; more only when lines wrap).
  TPageLayout(const TLineSource& lines, const TPageGeometry& geometry);

  bool Landscape() const noexcept { return landscape_; }
  // The size of the text in points.
  double PointSize() const noexcept { return points_; }
  // Whether long lines wrap, and at how many columns (0 when nothing wraps).
  size_t WrapColumns() const noexcept { return wrapColumns_; }
  // The longest line's columns.
  size_t LongestLine() const noexcept { return longest_; }
  size_t RowsPerPage() const noexcept { return rowsPerPage_; }
  // At least one page, also for an empty text.
  size_t PageCount() const noexcept { return pageStarts_.size(); }
  // The rows of a page, in order.
  std::vector<TPrintRow> PageRows(size_t page) const;

 private:
  const TLineSource& lines_;
  bool landscape_ = false;
  double points_ = 0;
  size_t wrapColumns_ = 0;
  size_t longest_ = 0;
  size_t rowsPerPage_ = 1;
  // Where each page begins: a line and the row of that line.
  std::vector<std::pair<size_t, size_t>> pageStarts_;
};

// The header of each page, in three parts: left, middle and right.
struct TPrintHeaderFields {
  std::string Source;  // the file's name; empty for a journal downloaded from the register
  std::string EcrId;   // empty when the text is no journal
  std::string Date;    // the print date as the user writes dates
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

}  // namespace talonex
