#include "PageLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform.h"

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

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  const size_t length = SequenceLength(b);
  if (length == 1) {
    ++pos;
    return b < 0x80 ? b : 0xFFFD;
  }
  char32_t c = b & (0x7F >> length);
  size_t i = 1;
  for (; i < length && pos + i < text.size(); ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) break;
    c = (c << 6) | (next & 0x3F);
  }
  const bool whole = i == length;
  pos = std::min(text.size(), pos + length);
  return whole && c <= 0x10FFFF ? c : 0xFFFD;
}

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

TLineWidths::TLineWidths(const TLineSource& lines) {
  const size_t count = lines.LineCount();
  // The columns of every line (the long ones kept as "at least"), and how many lines take each
  // number of columns, so that the width of all lines but the rare long ones is found in one walk.
  constexpr size_t kKeptColumns = UINT16_MAX;
  constexpr size_t kCountedColumns = 4096;
  columns_.resize(count);
  std::vector<size_t> byColumns(kCountedColumns + 1);
  size_t nonEmpty = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t c = LineColumns(lines.Line(i));
    columns_[i] = static_cast<uint16_t>(std::min(c, kKeptColumns));
    longest_ = std::max(longest_, c);
    if (c == 0) continue;
    ++nonEmpty;
    ++byColumns[std::min(c, kCountedColumns)];
  }
  // The widest line such that more lines than the rare ones are at least as wide.
  const size_t rare = nonEmpty * kRareLinesPerCent / 100;
  size_t atLeast = 0;
  for (size_t c = kCountedColumns; c > 0; --c) {
    atLeast += byColumns[c];
    if (atLeast > rare) {
      common_ = c == kCountedColumns ? longest_ : c;
      break;
    }
  }
}

TPageLayout::TPageLayout(const TLineSource& lines, const TPageGeometry& g)
    : TPageLayout(lines, std::make_shared<TLineWidths>(lines), g) {}

TPageLayout::TPageLayout(const TLineSource& lines, std::shared_ptr<const TLineWidths> widths, const TPageGeometry& g)
    : lines_(lines), widths_(std::move(widths)) {
  const size_t count = widths_->LineCount();
  const size_t common = widths_->Common();

  const double advance = std::max(g.AdvancePerPoint, 1e-9);
  const double preferred = std::max(g.PreferredPoints, kMinPrintPoints);
  const double mm = std::max(g.UnitsPerMm, 1e-9);
  // The margins of a page: the minimum, or wider where the device cannot print.
  auto marginsOf = [&](const TPageMargins& unprintable) {
    const double least = kMinMarginMm * mm;
    return TPageMargins{std::max(least, unprintable.Left), std::max(least, unprintable.Top),
                        std::max(least, unprintable.Right), std::max(least, unprintable.Bottom)};
  };
  // The largest size up to the preferred one at which lines of `c` columns fit a width.
  auto fitting = [&](size_t c, double width) {
    if (c == 0) return preferred;
    return std::min(preferred, width * kWidthSafety / (static_cast<double>(c) * advance));
  };
  double paperWidth = g.PaperWidth, paperHeight = g.PaperHeight;
  margins_ = marginsOf(g.Unprintable);
  double width = paperWidth - margins_.Left - margins_.Right;
  points_ = fitting(common, width);
  if (points_ < kMinPrintPoints && g.MayTurn && paperHeight > paperWidth) {
    // Turned a quarter: what was the top strip is the left one.
    turn_ = true;
    std::swap(paperWidth, paperHeight);
    const TPageMargins& u = g.Unprintable;
    margins_ = marginsOf({u.Top, u.Right, u.Bottom, u.Left});
    width = paperWidth - margins_.Left - margins_.Right;
    points_ = fitting(common, width);
  }
  points_ = std::max(points_, kMinPrintPoints);
  landscape_ = paperWidth > paperHeight;
  textWidth_ = std::max(0.0, width);
  headerHeight_ = g.HeaderHeight;
  const auto room =
      static_cast<size_t>(std::floor(textWidth_ * kWidthSafety / (advance * points_) + 1e-9));
  if (widths_->Longest() > room) wrapColumns_ = std::max(room, kMinWrapColumns);

  lineHeight_ = std::max(g.LineSpacingPerPoint * points_, 1e-9);
  const double textHeight = paperHeight - margins_.Top - margins_.Bottom - headerHeight_;
  rowsPerPage_ = std::max<size_t>(1, static_cast<size_t>(std::floor(textHeight / lineHeight_ + 1e-9)));

  if (wrapColumns_ == 0) {
    for (size_t line = 0; line < count; line += rowsPerPage_) pageStarts_.emplace_back(line, 0);
  } else {
    size_t rowOnPage = 0;
    for (size_t line = 0; line < count; ++line) {
      const size_t rows =
          widths_->Columns(line) <= wrapColumns_ ? 1 : WrapLine(lines.Line(line), wrapColumns_).size();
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
  const size_t count = widths_->LineCount();
  for (; line < count && rows.size() < rowsPerPage_; ++line, firstRow = 0) {
    std::string_view text = lines_.Line(line);
    if (wrapColumns_ == 0 || widths_->Columns(line) <= wrapColumns_) {
      rows.push_back({line, 0, text.size(), false});
      continue;
    }
    auto pieces = WrapLine(text, wrapColumns_);
    for (size_t r = firstRow; r < pieces.size() && rows.size() < rowsPerPage_; ++r)
      rows.push_back({line, pieces[r].first, pieces[r].second, r > 0});
  }
  return rows;
}

std::unique_ptr<TPageLayout> PlanPages(const TLineSource& lines, TPrintDevice& device) {
  TPageGeometry g = device.Measure();
  const auto widths = std::make_shared<const TLineWidths>(lines);
  auto layout = std::make_unique<TPageLayout>(lines, widths, g);
  if (layout->Turn()) {
    // Planned again as turned: the device's strips need not be the same on every side. Where it
    // cannot turn, the plan is made for the page as it is.
    if (device.TurnToLandscape()) g = device.Measure();
    g.MayTurn = false;
    layout = std::make_unique<TPageLayout>(lines, widths, g);
  }
  g.MayTurn = false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const double points = layout->PointSize();
    const TFontCell cell = device.MeasureFont(points);
    const double advance = cell.Advance / points, spacing = cell.LineSpacing / points;
    if (advance <= g.AdvancePerPoint && spacing <= g.LineSpacingPerPoint) break;
    g.AdvancePerPoint = std::max(g.AdvancePerPoint, advance);
    g.LineSpacingPerPoint = std::max(g.LineSpacingPerPoint, spacing);
    layout = std::make_unique<TPageLayout>(lines, widths, g);
  }
  return layout;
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

std::string DocumentTitle(const TPrintHeaderFields& fields, const std::string& outputFileName,
                          const std::string& fallback) {
  if (!fields.Source.empty()) return fields.Source;
  std::string name = ExtractFileName(outputFileName);
  return name.empty() ? fallback : name;
}

}  // namespace talonex
