/*
 * Keeps what a text window shows and how the user moves through it, leaving the drawing to the
 * window. Lines come as UTF-8 from a shared line source, while positions count UTF-16 units within
 * a line. Mouse and key input becomes a position, goes through Clamped and Select into caret and
 * anchor, and EnsureVisible then scrolls to it. Alterations are reported as flags through Changed,
 * which holds them back while painting is suspended. PaintLines cuts the visible lines into styled
 * runs and measures them in cells as it goes.
 */
#include "ViewModel.h"

#include <algorithm>
#include <cmath>

#include "Cp1251.h"
#include "Exception.h"
#include "JournalLineSource.h"
#include "PageLayout.h"

namespace talonex {

// ---- Zoom ----

int ClampZoom(int steps) noexcept {
  return std::clamp(steps, kMinZoom, kMaxZoom);
}

int ZoomPixels(int steps) noexcept {
  return kViewBasePixels + ClampZoom(steps);
}

double ZoomPoints(int steps) noexcept {
  return ZoomPixels(steps) * 72.0 / 96.0;
}

// Adding half the base before the division rounds to the nearest percent instead of always down.
int ZoomPercent(int steps) noexcept {
  return (ZoomPixels(steps) * 100 + kViewBasePixels / 2) / kViewBasePixels;
}

// ---- The busy throttle ----

void TBusyThrottle::Start() {
  start_ = last_ = std::chrono::steady_clock::now();
  steps_ = 0;
}

bool TBusyThrottle::Step() {
  // The clock is read only once in kStepsPerLook calls, which keeps a step cheap enough for a
  // tight loop. A true answer also needs kQuiet to have passed since Start and kEvery since the
  // last true answer.
  if (++steps_ < kStepsPerLook) return false;
  steps_ = 0;
  auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuiet || now - last_ < kEvery) return false;
  last_ = now;
  return true;
}

namespace {

bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Kinds of space other than the plain one, painted as it.
bool IsOtherSpace(char16_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  // Letters of the scripts a journal or its texts hold (Latin-1 and beyond, Greek, Cyrillic) and
  // anything further up; not the punctuation and symbols of Latin-1 and the general punctuation.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  // A character beyond 0xFFFF is passed as 0, which is no space, and so counts as part of a word.
  // Cut down to 16 bits instead, 0x12000 would turn into the space 0x2000.
  return !IsOtherSpace(static_cast<char16_t>(c <= 0xFFFF ? c : 0));
}

void AppendUtf16(std::u16string& out, std::string_view utf8) {
  // Never more UTF-16 units than UTF-8 bytes: room first, then written in place.
  size_t at = out.size();
  out.resize(at + utf8.size());
  char16_t* w = out.data() + at;
  for (size_t pos = 0; pos < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[pos]);
    if (b < 0x80) {
      *w++ = static_cast<char16_t>(b);
      ++pos;
      continue;
    }
    char32_t ch = DecodeUtf8(utf8, pos);
    if (ch > 0xFFFF) {
      // The surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits give 0xD83D and whose
      // lower ten bits give 0xDE00.
      ch -= 0x10000;
      *w++ = static_cast<char16_t>(0xD800 + (ch >> 10));
      *w++ = static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
    } else {
      *w++ = static_cast<char16_t>(ch);
    }
  }
  // The room was reserved by bytes, so the units that were not needed are cut off again.
  out.resize(static_cast<size_t>(w - out.data()));
}

// The byte of the UTF-8 text where the UTF-16 column starts (the text's end past it).
size_t ByteOfColumn(std::string_view utf8, size_t column) {
  size_t units = 0, pos = 0;
  while (pos < utf8.size() && units < column) {
    size_t at = pos;
    char32_t ch = DecodeUtf8(utf8, pos);
    units += ch > 0xFFFF ? 2 : 1;
    // A column between the two halves of a surrogate pair gives the byte where the character
    // starts: column 1 of a text that begins with such a character gives byte 0.
    if (units > column) return at;
  }
  return pos;
}

// The UTF-8 text folded to small letters, every character keeping its length (the letters that fold
// are all of one length in both cases), so that a byte of the folded text is that byte of the text.
void FoldUtf8(std::string_view text, std::string& out) {
  out.resize(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out[i] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0 && i + 1 < n && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      char32_t ch = (char32_t{b} & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      char32_t folded = TLineStore::FoldCase(ch);
      // A folded letter outside 0x80 to 0x7FF would not fit the two bytes of the original, so the
      // character is then left as it was. Find depends on this, as it uses byte offsets of the
      // folded text in the real one.
      if (folded < 0x80 || folded >= 0x800) folded = ch;
      out[i] = static_cast<char>(0xC0 | (folded >> 6));
      out[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
      i += 2;
      continue;
    }
    // Bytes of longer sequences and stray bytes are copied one by one and so never folded.
    out[i] = static_cast<char>(b);
    ++i;
  }
}

}  // namespace

// ---- TViewModel ----

TViewModel::TViewModel() : source_(std::make_shared<TTextLineSource>()) {}

void TViewModel::Changed(unsigned changes) {
  // While painting is suspended the flags are only gathered; the last ResumePainting reports them
  // in one call.
  if (suspended_ > 0) {
    pending_ |= changes;
    return;
  }
  if (OnChange && changes) OnChange(changes);
}

void TViewModel::SetMetrics(int lineHeight, double cellWidth) {
  // The line height is a divisor in PageLines, PosAt and PaintLines, so it must not become zero.
  lineHeight_ = std::max(1, lineHeight);
  cellWidth_ = cellWidth > 0 ? cellWidth : 1;
  widest_ = 0;
  // Page size and content width follow from the metrics, so the old scroll position is limited
  // again to what is now possible.
  SetTop(top_);
  SetLeft(left_);
  Changed(kScroll | kRepaint);
}

void TViewModel::SetViewport(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  SetTop(top_);
  SetLeft(left_);
  Changed(kScroll | kRepaint);
}

TViewCounts TViewModel::Counts() const {
  TViewCounts counts;
  // The journal is tested first, so one without records still counts as a journal with 0 records
  // and not as nothing.
  if (const auto* journal = dynamic_cast<const TJournalLineSource*>(source_.get())) {
    counts.Kind = TViewCounts::TKind::Journal;
    counts.Records = journal->Records();
    counts.Receipts = journal->Receipts();
  } else if (!source_->Empty()) {
    counts.Kind = TViewCounts::TKind::Text;
    counts.Lines = source_->LineCount();
  }
  return counts;
}

// ---- Lines ----

std::u16string TViewModel::LineUtf16(size_t line) const {
  std::u16string text;
  AppendUtf16(text, source_->Line(line));
  return text;
}

size_t TViewModel::LineLength(size_t line) const {
  return Utf16Length(source_->Line(line));
}

// Gives the cell where each UTF-16 unit starts, plus one last entry for the end of the line, so
// cells[column + 1] is valid for every column of the text. A tab runs to the next multiple of
// kTabColumns: if that were 8, "a", tab, "b" would give 0, 1, 8, 9.
void TViewModel::CellsOf(std::u16string_view text, std::vector<int>& cells) {
  cells.clear();
  cells.reserve(text.size() + 1);
  int cell = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A low surrogate shares the cell of the character it completes.
    if (IsLowSurrogate(c) && i > 0) {
      cells.push_back(cells.back());
      continue;
    }
    cells.push_back(cell);
    cell = c == u'\t' ? (cell / static_cast<int>(kTabColumns) + 1) * static_cast<int>(kTabColumns) : cell + 1;
  }
  cells.push_back(cell);
}

size_t TViewModel::WidestCells() const {
  // The source's own figure may be smaller than what measuring a line in cells has shown, so the
  // larger of the two counts.
  return std::max(source_->LongestLine(), widest_);
}

// ---- Scrolling ----

size_t TViewModel::PageLines() const noexcept {
  // A row only partly in view is not counted, but the result is at least 1, even in a window
  // without height; EnsureVisible subtracts 1 from it.
  return static_cast<size_t>(std::max(1, (height_ - kMargin) / lineHeight_));
}

size_t TViewModel::MaxTop() const {
  // With 100 lines and 30 rows the last top line is 70; a text that fits does not scroll.
  size_t lines = LineCount(), rows = PageLines();
  return lines > rows ? lines - rows : 0;
}

int TViewModel::ContentWidth() const {
  double width = static_cast<double>(WidestCells() + 1) * cellWidth_ + 2 * kMargin;
  // The limit is applied while the width is still a double, because converting a value beyond the
  // range of int is undefined.
  return static_cast<int>(std::min(std::ceil(width), 2147483647.0));
}

int TViewModel::MaxLeft() const {
  return std::max(0, ContentWidth() - width_);
}

void TViewModel::SetTop(size_t top) {
  top = std::min(top, MaxTop());
  // Callers may pass any line and call freely: the value is limited above, and nothing is reported
  // when it stays the same.
  if (top == top_) return;
  top_ = top;
  Changed(kScroll | kRepaint);
}

void TViewModel::SetLeft(int left) {
  left = std::clamp(left, 0, MaxLeft());
  if (left == left_) return;
  left_ = left;
  Changed(kScroll | kRepaint);
}

void TViewModel::ScrollTo(size_t top) {
  SetTop(top);
}

void TViewModel::ScrollLeftTo(int left) {
  SetLeft(left);
}

void TViewModel::Wheel(int delta, bool control, bool horizontal, int lines, int cells) {
  constexpr int kNotch = 120;
  auto notches = [delta](int& rest) {
    // Fine wheels send parts of a notch, so the remainder is kept for the next call: three deltas
    // of 50 give one notch and leave 30. Zoom, sideways and vertical scrolling each keep their own
    // remainder.
    rest += delta;
    int n = rest / kNotch;
    rest -= n * kNotch;
    return n;
  };
  if (control && !horizontal) {
    // Away from the user larger.
    if (int n = notches(zoomRest_)) ZoomByUser(zoom_ + n);
    return;
  }
  if (horizontal) {
    if (int n = notches(hwheelRest_)) SetLeft(left_ + static_cast<int>(n * cells * cellWidth_));
    return;
  }
  int n = notches(wheelRest_);
  if (n == 0) return;
  // Away from the user (positive) shows earlier lines.
  size_t by = static_cast<size_t>(std::abs(n)) * (lines <= 0 ? PageLines() : static_cast<size_t>(lines));
  // The value is unsigned, so going up stops at 0 by the comparison; going down is limited in
  // SetTop.
  SetTop(n > 0 ? (top_ > by ? top_ - by : 0) : top_ + by);
}

void TViewModel::EnsureVisible(TViewPos pos, size_t context) {
  size_t rows = PageLines();
  context = std::min(context, (rows - 1) / 2);
  if (pos.Line < top_ + context)
    SetTop(pos.Line > context ? pos.Line - context : 0);
  else if (pos.Line + context >= top_ + rows)
    SetTop(pos.Line + context + 1 - rows);
  std::u16string text = LineUtf16(pos.Line);
  std::vector<int> cells;
  CellsOf(text, cells);
  // The known width must grow before SetLeft is called, since SetLeft stops at MaxLeft and could
  // not reach the end of a line wider than that.
  if (static_cast<size_t>(cells.back()) > WidestCells()) {
    widest_ = static_cast<size_t>(cells.back());
    Changed(kScroll);
  }
  int x = static_cast<int>(cells[std::min(pos.Column, text.size())] * cellWidth_);
  int room = width_ - 2 * kMargin;
  int cell = static_cast<int>(std::ceil(cellWidth_));
  if (x < left_)
    SetLeft(x);
  else if (x + cell > left_ + room)
    SetLeft(x + cell - room);
}

// ---- Caret and selection ----

TViewPos TViewModel::Clamped(TViewPos pos) const {
  // Needs a line count of at least 1, as the subtraction would wrap round at 0.
  pos.Line = std::min(pos.Line, LineCount() - 1);
  std::u16string text = LineUtf16(pos.Line);
  pos.Column = std::min(pos.Column, text.size());
  // A position between the halves of a surrogate pair moves back to the start of the character.
  if (pos.Column > 0 && pos.Column < text.size() && IsLowSurrogate(text[pos.Column])) --pos.Column;
  return pos;
}

void TViewModel::Select(TViewPos anchor, TViewPos caret) {
  TViewPos a = Clamped(anchor), c = Clamped(caret);
  // Selecting the same range again reports nothing. The view is not scrolled here; MoveCaret and
  // Find do that themselves.
  bool changed = a != anchor_ || c != caret_;
  anchor_ = a;
  caret_ = c;
  if (changed) Changed(kSelection | kRepaint);
}

void TViewModel::SelectAll() {
  size_t last = LineCount() - 1;
  Select(TViewPos{0, 0}, TViewPos{last, LineLength(last)});
}

void TViewModel::MoveCaret(TViewPos pos, bool extend) {
  pos = Clamped(pos);
  // When extending, the anchor stays and only the caret moves; otherwise both meet at the new
  // place and the selection is empty.
  Select(extend ? anchor_ : pos, pos);
  EnsureVisible(pos);
}

TViewPos TViewModel::PosAt(double x, double y) const {
  // Rounding down with floor matters above the first row: half a row above it must be row -1, the
  // line before the top one, where a plain cast would give 0. A drag above the window scrolls up
  // this way.
  long long row = static_cast<long long>(std::floor((y - kMargin) / lineHeight_));
  long long line = static_cast<long long>(top_) + row;
  size_t last = LineCount() - 1;
  if (line < 0) return TViewPos{0, 0};
  if (static_cast<size_t>(line) > last) return TViewPos{last, LineLength(last)};
  std::u16string text = LineUtf16(static_cast<size_t>(line));
  std::vector<int> cells;
  CellsOf(text, cells);
  // The boundary between cells nearest to the point; a tab's middle divides its two sides.
  double px = x - kMargin + left_;
  size_t column = 0;
  while (column < text.size()) {
    double x0 = cells[column] * cellWidth_, x1 = cells[column + 1] * cellWidth_;
    // The high half of a surrogate pair has no width of its own and is passed over, so the pair is
    // split at the middle of its one cell and Clamped moves a stop on its low half back to the
    // start. With cells 8 wide, x 3 in the first cell gives column 0 and x 5 gives column 1.
    if (x1 > x0 && px < (x0 + x1) / 2) break;
    ++column;
  }
  return Clamped(TViewPos{static_cast<size_t>(line), column});
}

void TViewModel::Press(double x, double y, bool shift, bool doubleClick, std::chrono::milliseconds time) {
  TViewPos pos = PosAt(x, y);
  // A third press arrives as a single one, so it is known by coming without shift, soon enough
  // after a double click and on the same line.
  const bool triple = !doubleClick && !shift && lastDouble_ && time - *lastDouble_ <= doubleClick_ &&
                      pos.Line == lastDoubleLine_;
  // Cleared after the test above has read it, so that a fourth quick press is a plain one again.
  lastDouble_.reset();
  if (doubleClick) {
    lastDouble_ = time;
    lastDoubleLine_ = pos.Line;
  } else if (!triple) {
    MoveCaret(pos, shift);
    return;
  }
  std::u16string text = LineUtf16(pos.Line);
  if (triple) {
    // The line, its break included where there is a next line.
    TViewPos end = pos.Line + 1 < LineCount() ? TViewPos{pos.Line + 1, 0} : TViewPos{pos.Line, text.size()};
    Select(TViewPos{pos.Line, 0}, end);
    return;
  }
  // The word: letters, digits and "_" around the place (a character outside the BMP whole).
  auto at = [&text](size_t i) -> char32_t {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
      return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    return c;
  };
  // Start and end grow outwards from the place, and if no word touches it, both stay there and the
  // selection is empty.
  size_t start = pos.Column, end = pos.Column;
  while (start > 0) {
    size_t prev = start - 1;
    // Coming from the right, the low half of a pair is met first; stepping onto the high half lets
    // the whole character be judged.
    if (prev > 0 && IsLowSurrogate(text[prev])) --prev;
    if (!IsWordChar(at(prev))) break;
    start = prev;
  }
  while (end < text.size() && IsWordChar(at(end))) end += at(end) > 0xFFFF ? 2 : 1;
  Select(TViewPos{pos.Line, start}, TViewPos{pos.Line, end});
}

void TViewModel::Drag(double x, double y) {
  // The anchor set by Press stays where it is, so the selection runs from there to the pointer.
  MoveCaret(PosAt(x, y), true);
}

bool TViewModel::Key(TViewKey key, bool shift, bool control) {
  TViewPos p = caret_;
  const size_t last = LineCount() - 1;
  const size_t page = PageLines();
  switch (key) {
    case TViewKey::Left:
      // One unit back may land on the low half of a pair; Clamped then goes back one more.
      if (p.Column > 0)
        p = Clamped(TViewPos{p.Line, p.Column - 1});
      else if (p.Line > 0)
        p = TViewPos{p.Line - 1, LineLength(p.Line - 1)};
      break;
    case TViewKey::Right: {
      std::u16string text = LineUtf16(p.Line);
      if (p.Column < text.size())
        p.Column += p.Column + 1 < text.size() && IsLowSurrogate(text[p.Column + 1]) ? 2 : 1;
      else if (p.Line < last)
        p = TViewPos{p.Line + 1, 0};
      break;
    }
    case TViewKey::Up:
      // Only the line changes here; MoveCaret cuts the column to the new line's length. The old
      // column is not remembered, so passing a short line loses it.
      if (p.Line > 0) --p.Line;
      break;
    case TViewKey::Down:
      if (p.Line < last) ++p.Line;
      break;
    case TViewKey::PageUp:
      p.Line = p.Line > page ? p.Line - page : 0;
      // The view moves by the same page as the caret, so the caret keeps its row on the screen
      // where the text allows it.
      SetTop(top_ > page ? top_ - page : 0);
      break;
    case TViewKey::PageDown:
      p.Line = std::min(last, p.Line + page);
      SetTop(top_ + page);
      break;
    case TViewKey::Home:
      p = control ? TViewPos{} : TViewPos{p.Line, 0};
      break;
    case TViewKey::End:
      p = control ? TViewPos{last, LineLength(last)} : TViewPos{p.Line, LineLength(p.Line)};
      break;
    default:
      // False tells the caller that the key was not used; caret and view are untouched.
      return false;
  }
  MoveCaret(p, shift);
  return true;
}

// ---- Copy ----

void TViewModel::ForEachSelected(const std::function<void(std::string_view text, bool lineBreak)>& f) const {
  TViewPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // An empty selection makes no call at all. A selection that ends at column 0 of the next line
  // gives the text, the break and then an empty piece, so a line taken by a triple click is copied
  // with its break.
  for (size_t line = from.Line; line <= to.Line && from != to; ++line) {
    std::string_view l = source_->Line(line);
    size_t begin = line == from.Line ? ByteOfColumn(l, from.Column) : 0;
    size_t end = line == to.Line ? ByteOfColumn(l, to.Column) : l.size();
    f(l.substr(begin, end - begin), false);
    if (line != to.Line) f({}, true);
  }
}

std::string TViewModel::SelectedText(std::string_view lineBreak) const {
  std::string text;
  ForEachSelected([&](std::string_view piece, bool lineBreakHere) {
    if (lineBreakHere)
      text.append(lineBreak);
    else
      AppendValidUtf8(text, piece);
  });
  return text;
}

std::u16string TViewModel::SelectedUtf16(std::u16string_view lineBreak) const {
  std::u16string text;
  ForEachSelected([&](std::string_view piece, bool lineBreakHere) {
    if (lineBreakHere)
      text.append(lineBreak);
    else
      AppendUtf16(text, piece);
  });
  return text;
}

// ---- Find ----

TViewModel::TFindResult TViewModel::Find(std::string_view needleUtf8, bool backward,
                                         const TLineSource::TStepFn& step) {
  std::string needle;
  FoldUtf8(needleUtf8, needle);
  if (needle.empty()) return TFindResult::NotFound;
  const size_t lines = LineCount();
  // Starting behind the selection, or before it when going backward, makes a repeated search move
  // on from the last hit instead of finding it again.
  TViewPos from = backward ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
  const size_t startLine = std::min(from.Line, lines - 1);
  const size_t startByte = ByteOfColumn(source_->Line(startLine), from.Column);
  std::string folded;
  // Every line once, the start line twice: its part after (forward) or before (backward) the start
  // first, its other part last, after going round.
  for (size_t n = 0; n <= lines; ++n) {
    // The face's progress decides when it shows; it is asked every few thousand lines.
    if (step && n > 0 && n % TBusyThrottle::kStepsPerLook == 0 && !step(n, lines)) return TFindResult::Cancelled;
    size_t l = backward ? (startLine + lines - n % lines) % lines : (startLine + n) % lines;
    std::string_view text = source_->Line(l);
    if (text.size() < needle.size()) continue;
    FoldUtf8(text, folded);
    size_t hit;
    if (!backward) {
      hit = folded.find(needle, n == 0 ? startByte : 0);
      // Back on the start line, only hits before the start byte are new; the rest was searched in
      // the first round.
      if (n == lines && hit >= startByte) hit = std::string::npos;
    } else if (n == 0) {
      // A backward hit must begin before the start byte. At byte 0 none can, and subtracting 1
      // would wrap and search the whole line.
      hit = startByte == 0 ? std::string::npos : folded.rfind(needle, startByte - 1);
    } else {
      hit = folded.rfind(needle);
      if (n == lines && hit != std::string::npos && hit < startByte) hit = std::string::npos;
    }
    if (hit == std::string::npos) continue;
    // Offsets in the folded text are those of the line itself, so the columns are counted on the
    // unfolded line.
    TViewPos start{l, Utf16Length(text.substr(0, hit))};
    TViewPos end{l, start.Column + Utf16Length(text.substr(hit, needle.size()))};
    Select(start, end);
    // The hit with lines of context around it, both its ends in view.
    EnsureVisible(end, kFindContext);
    // The start is brought into view last, so it wins when the hit is wider than the window.
    EnsureVisible(start, kFindContext);
    return TFindResult::Found;
  }
  return TFindResult::NotFound;
}

// ---- Zoom ----

void TViewModel::SetZoom(int steps) {
  // Set from code, the zoom is not reported; only ZoomByUser raises kZoom.
  zoom_ = ClampZoom(steps);
}

void TViewModel::ZoomByUser(int steps) {
  steps = ClampZoom(steps);
  if (steps == zoom_) return;
  zoom_ = steps;
  Changed(kZoom);
}

// ---- Painting ----

std::vector<TPaintLine> TViewModel::PaintLines() const {
  std::vector<TPaintLine> out;
  // Nothing is painted during a fill: caret and anchor may point past the new text until
  // ResumePainting limits them.
  if (suspended_ > 0) return out;
  const TViewPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // Two rows beyond the full ones cover the row cut off at the bottom edge: 100 pixels at 30 a
  // line hold 3 full rows, and 5 are prepared.
  const size_t rows = static_cast<size_t>(std::max(0, height_ - kMargin)) / static_cast<size_t>(lineHeight_) + 2;
  const size_t lines = LineCount();
  for (size_t r = 0; r < rows && top_ + r < lines; ++r) {
    TPaintLine& p = out.emplace_back();
    p.Line = top_ + r;
    p.Y = kMargin + static_cast<int>(r) * lineHeight_;
    // The pieces in their styles, split where the selection begins and ends, and at tabs.
    size_t selBegin = 0, selEnd = 0;
    const bool selected = from != to && p.Line >= from.Line && p.Line <= to.Line;
    size_t at = 0;
    std::vector<std::pair<size_t, TTextStyle>> pieces;
    source_->ForEachPieceOfLine(p.Line, [&](std::string_view text, const TTextStyle& style) {
      AppendUtf16(p.Text, text);
      // Only the start of a piece is kept, in UTF-16 units of the whole line; it ends where the
      // next one starts.
      pieces.emplace_back(at, style);
      at = p.Text.size();
    });
    const size_t n = p.Text.size();
    if (selected) {
      selBegin = p.Line == from.Line ? std::min(from.Column, n) : 0;
      selEnd = p.Line == to.Line ? std::min(to.Column, n) : n;
    }
    // Replaced unit for unit, so columns and piece starts stay valid. Copying reads the source and
    // keeps the original spaces.
    for (char16_t& c : p.Text)
      if (IsOtherSpace(c)) c = u' ';
    CellsOf(p.Text, p.Cells);
    for (size_t i = 0; i < pieces.size(); ++i) {
      size_t begin = pieces[i].first, end = i + 1 < pieces.size() ? pieces[i + 1].first : n;
      size_t k = begin;
      while (k < end) {
        // A tab makes no run, as it has nothing to draw; the gap follows from the cells of the
        // runs around it.
        if (p.Text[k] == u'\t') {
          ++k;
          continue;
        }
        // Without a selection both bounds are 0 and no unit is inside. In a piece of six units
        // with 2 to 4 selected, the runs are 0 to 2, 2 to 4 and 4 to 6, the middle one marked.
        bool sel = k >= selBegin && k < selEnd;
        size_t e = k + 1;
        while (e < end && p.Text[e] != u'\t' && (e >= selBegin && e < selEnd) == sel) ++e;
        // A surrogate pair stays in one run.
        if (e < end && IsLowSurrogate(p.Text[e])) ++e;
        p.Runs.push_back(TPaintRun{k, e, pieces[i].second, sel});
        k = e;
      }
    }
    if (selected) {
      p.Selection = true;
      p.SelectionFrom = p.Cells[selBegin];
      // One cell more stands for the selected line break, so an empty line inside a selection is
      // visible too.
      p.SelectionTo = p.Cells[selEnd] + (p.Line < to.Line ? 1 : 0);
    }
    if (p.Line == caret_.Line) {
      p.Caret = true;
      p.CaretCell = p.Cells[std::min(caret_.Column, n)];
    }
    if (static_cast<size_t>(p.Cells.back()) > widest_) {
      // Noted only when the line is wider than everything known, the source's figure included. The
      // flag has to be set before widest_ grows, or the comparison would never hold.
      if (static_cast<size_t>(p.Cells.back()) > WidestCells()) widened_ = true;
      widest_ = static_cast<size_t>(p.Cells.back());
    }
  }
  return out;
}

bool TViewModel::TakeWidened() const {
  // Reading clears the flag, so each widening is told once and the window can then adjust its
  // scroll range outside of painting.
  bool widened = widened_;
  widened_ = false;
  return widened;
}

// ---- TRichView ----

TTextLineSource& TViewModel::Filling() {
  // Lines given by ShowLines are read-only, so the first write after them starts a new empty text
  // in their place, even if it sets only a colour or style.
  if (!filling_ || filling_ != source_) {
    filling_ = std::make_shared<TTextLineSource>();
    source_ = filling_;
  }
  return *filling_;
}

void TViewModel::Clear() {
  // An empty text in place of what was shown.
  TViewModel::ShowLines(nullptr);
}

void TViewModel::SuspendPainting() {
  // Calls may be nested, and only the outermost one starts the busy clock.
  if (suspended_++ == 0) busy_.Start();
}

void TViewModel::ResumePainting() {
  // A call without a matching suspend is ignored, and inner calls only count down.
  if (suspended_ == 0 || --suspended_ > 0) return;
  anchor_ = Clamped(anchor_);
  caret_ = Clamped(caret_);
  SetTop(top_);
  // The gathered flags are taken and cleared before OnChange runs, so a handler that suspends
  // painting again starts with none.
  unsigned changes = std::exchange(pending_, 0u) | kScroll | kRepaint;
  Changed(changes);
}

void TViewModel::SetColor(TColor color) {
  Filling().SetColor(color);
}

void TViewModel::SetStyle(TCharStyle style) {
  Filling().SetStyle(style);
}

void TViewModel::AppendText(std::string_view utf8) {
  if (utf8.empty()) return;
  Filling().AppendText(utf8);
  // Set here and not in Filling, so choosing a colour or style does not count as a change of the
  // text.
  modified_ = true;
  // A long fill lets the window show its progress now and then.
  if (suspended_ > 0 && OnBusy && busy_.Step()) OnBusy();
  Changed(kText | kScroll | kRepaint);
}

size_t TViewModel::TextLength() const {
  if (const auto* text = dynamic_cast<const TTextLineSource*>(source_.get())) return text->TextLength();
  // A journal: its length is not counted (that would make every line); it is not empty.
  return source_->Empty() ? 0 : source_->LineCount();
}

void TViewModel::CaretToStart() {
  // The fields are set directly and the change is always reported, even when the view was already
  // at the start.
  caret_ = anchor_ = TViewPos{};
  top_ = 0;
  left_ = 0;
  Changed(kSelection | kScroll | kRepaint);
}

void TViewModel::ShowLines(std::shared_ptr<const TLineSource> source) {
  // Null stands for an empty text, so source_ is never null and the other methods use it
  // unchecked.
  source_ = source ? std::move(source) : std::make_shared<TTextLineSource>();
  filling_.reset();
  modified_ = !source_->Empty();
  caret_ = anchor_ = TViewPos{};
  top_ = 0;
  left_ = 0;
  // The measured width belonged to the old lines and would leave the new ones with too wide a
  // scroll range.
  widest_ = 0;
  Changed(kText | kScroll | kRepaint | kSelection);
}

// ---- The status bar's counts ----

std::string GroupDigits(size_t number, const std::string& separator) {
  std::string digits = std::to_string(number);
  if (separator.empty()) return digits;
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: 1234567 gets
    // one before the 2 and one before the 5, and 123 gets none.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out.push_back(digits[i]);
  }
  return out;
}

std::string CountsText(const TViewCounts& counts, const std::function<std::string(const char*)>& translate,
                       const std::string& groupSeparator) {
  // "1 record", "2 records": English and Bulgarian both tell one from many.
  auto count = [&](size_t n, const char* one, const char* many) {
    // The English text is the key for the translation, and the number is put in afterwards. Zero
    // takes the plural, as in "0 records".
    return FillPlaceholders(translate(n == 1 ? one : many), {GroupDigits(n, groupSeparator)});
  };
  switch (counts.Kind) {
    case TViewCounts::TKind::Journal:
      return count(counts.Records, "%1 record", "%1 records") + ", " +
             count(counts.Receipts, "%1 receipt", "%1 receipts");
    case TViewCounts::TKind::Text:
      return count(counts.Lines, "%1 line of text", "%1 lines of text");
    case TViewCounts::TKind::Nothing:
      break;
  }
  return translate("No journal");
}

}  // namespace talonex
