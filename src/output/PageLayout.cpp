#include "PageLayout.h"

#include <algorithm>
#include <cmath>

namespace talonex {

namespace {

// A share of the width kept free, so that a font's rounding on the device never pushes the last
// character over the edge.
constexpr double kWidthSafety = 0.99;
// Fewer columns than this are no use for wrapping (a tiny page): rows get at least this many.
constexpr size_t kMinWrapColumns = 2 * kWrapIndent + 8;

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char b) {
  return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// The columns after the character at `pos` when `column` columns come before it; pos moves past it.
size_t Advance(std::string_view utf8, size_t& pos, size_t column) {
  auto b = static_cast<unsigned char>(utf8[pos]);
  pos = std::min(utf8.size(), pos + SequenceLength(b));
  return b == '\t' ? (column / kTabColumns + 1) * kTabColumns : column + 1;
}

// Rows a line takes at `columns` columns (1 for a line that fits).
size_t RowsOf(std::string_view utf8, size_t columns) {
  if (columns == 0 || LineColumns(utf8) <= columns) return 1;
  return WrapLine(utf8, columns).size();
}

}  // namespace

size_t LineColumns(std::string_view utf8) {
  size_t column = 0;
  for (size_t pos = 0; pos < utf8.size();) column = Advance(utf8, pos, column);
  return column;
}

std::vector<std::pair<size_t, size_t>> WrapLine(std::string_view utf8, size_t columns, size_t indent) {
  std::vector<std::pair<size_t, size_t>> rows;
  columns = std::max<size_t>(columns, 1);
  indent = std::min(indent, columns - 1);
  size_t pos = 0;
  // Tabs keep their stops of the whole line.
  size_t lineColumn = 0;
  do {
    const size_t room = rows.empty() ? columns : columns - indent;
    const size_t begin = pos;
    size_t used = 0;
    size_t breakAfter = 0;  // the position after the last blank in the row's second half
    size_t breakColumn = 0;
    while (pos < utf8.size()) {
      size_t at = pos;
      size_t next = Advance(utf8, at, lineColumn);
      size_t width = next - lineColumn;
      // A row takes at least one character, however wide.
      if (used + width > room && pos > begin) break;
      char c = utf8[pos];
      pos = at;
      used += width;
      lineColumn = next;
      if ((c == ' ' || c == '\t') && used * 2 > room) {
        breakAfter = pos;
        breakColumn = lineColumn;
      }
    }
    if (pos < utf8.size() && breakAfter > begin && breakAfter < pos) {
      pos = breakAfter;
      lineColumn = breakColumn;
    }
    rows.emplace_back(begin, pos);
  } while (pos < utf8.size());
  return rows;
}

TPageLayout::TPageLayout(const TLineSource& lines, const TPageGeometry& g) : lines_(lines) {
  const size_t count = lines.LineCount();
  for (size_t i = 0; i < count; ++i) longest_ = std::max(longest_, LineColumns(lines.Line(i)));

  const double advance = std::max(g.AdvancePerPoint, 1e-9);
  const double preferred = std::max(g.PreferredPoints, kMinPrintPoints);
  // The largest size up to the preferred one at which the longest line fits a width.
  auto fitting = [&](double width) {
    if (longest_ == 0) return preferred;
    return std::min(preferred, width * kWidthSafety / (static_cast<double>(longest_) * advance));
  };
  double width = g.Width, height = g.Height;
  points_ = fitting(width);
  if (points_ < kMinPrintPoints && g.LandscapeAllowed && g.Height > g.Width) {
    landscape_ = true;
    std::swap(width, height);
    points_ = fitting(width);
  }
  if (points_ < kMinPrintPoints) {
    points_ = kMinPrintPoints;
    auto fit = static_cast<size_t>(std::floor(width * kWidthSafety / (advance * points_)));
    wrapColumns_ = std::max(fit, kMinWrapColumns);
  }

  const double lineHeight = std::max(g.LineSpacingPerPoint * points_, 1e-9);
  const double textHeight = height - g.HeaderHeight;
  rowsPerPage_ = std::max<size_t>(1, static_cast<size_t>(std::floor(textHeight / lineHeight)));

  if (wrapColumns_ == 0) {
    for (size_t line = 0; line < count; line += rowsPerPage_) pageStarts_.emplace_back(line, 0);
  } else {
    size_t rowOnPage = 0;
    for (size_t line = 0; line < count; ++line) {
      size_t rows = RowsOf(lines.Line(line), wrapColumns_);
      for (size_t r = 0; r < rows; ++r) {
        if (rowOnPage == 0) pageStarts_.emplace_back(line, r);
        if (++rowOnPage == rowsPerPage_) rowOnPage = 0;
      }
    }
  }
  if (pageStarts_.empty()) pageStarts_.emplace_back(0, 0);
}

std::vector<TPrintRow> TPageLayout::PageRows(size_t page) const {
  std::vector<TPrintRow> rows;
  if (page >= pageStarts_.size()) return rows;
  auto [line, firstRow] = pageStarts_[page];
  const size_t count = lines_.LineCount();
  for (; line < count && rows.size() < rowsPerPage_; ++line, firstRow = 0) {
    std::string_view text = lines_.Line(line);
    if (wrapColumns_ == 0 || LineColumns(text) <= wrapColumns_) {
      rows.push_back({line, 0, text.size(), false});
      continue;
    }
    auto pieces = WrapLine(text, wrapColumns_);
    for (size_t r = firstRow; r < pieces.size() && rows.size() < rowsPerPage_; ++r)
      rows.push_back({line, pieces[r].first, pieces[r].second, r > 0});
  }
  return rows;
}

TPrintHeader PageHeader(const TPrintHeaderFields& fields, size_t page, size_t pages,
                        const TPrintHeaderWords& words) {
  TPrintHeader header;
  header.Left = fields.Source.empty() ? words.Downloaded : fields.Source;
  if (!fields.EcrId.empty()) header.Middle = words.EcrId + ": " + fields.EcrId;
  header.Right = fields.Date;
  if (!header.Right.empty()) header.Right += "    ";
  header.Right += std::to_string(page + 1) + " / " + std::to_string(pages);
  return header;
}

}  // namespace talonex
