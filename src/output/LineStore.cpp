#include "LineStore.h"

#include <algorithm>
#include <cstring>

#include "Cp1251.h"
#include "Exception.h"

namespace talonex {

namespace {

// Blocks of 1 MiB: a new block wastes at most the end of the previous one (less than a line).
constexpr size_t kBlockSize = size_t{1} << 20;
constexpr size_t kMaxBlockSize = size_t{1} << 31;

}  // namespace

TLineStore::TLineStore() {
  Clear();
}

void TLineStore::Clear() {
  TBlock first;
  if (!blocks_.empty() && blocks_.front().Data) {
    first.Data = std::move(blocks_.front().Data);
    first.Capacity = blocks_.front().Capacity;
  }
  blocks_.clear();
  blockFirstLine_.clear();
  lineStart_.clear();
  marks_.clear();
  styles_.assign(1, TTextStyle{});
  styleIndex_.clear();
  lastStyle_ = -1;
  utf16Length_ = 0;
  longestLine_ = 0;
  currentLine_ = 0;
  textBytes_ = 0;
  blocks_.push_back(std::move(first));
  blockFirstLine_.push_back(0);
  lineStart_.push_back(0);
}

size_t TLineStore::MemoryBytes() const noexcept {
  size_t bytes = lineStart_.MemoryBytes() + marks_.MemoryBytes() + styles_.capacity() * sizeof(TTextStyle) +
                 blocks_.capacity() * sizeof(TBlock) + blockFirstLine_.capacity() * sizeof(size_t);
  for (const TBlock& b : blocks_) bytes += b.Capacity;
  return bytes;
}

size_t TLineStore::BlockOfLine(size_t line) const noexcept {
  auto it = std::upper_bound(blockFirstLine_.begin(), blockFirstLine_.end(), line);
  return static_cast<size_t>(it - blockFirstLine_.begin()) - 1;
}

std::string_view TLineStore::Line(size_t line) const noexcept {
  if (line >= lineStart_.size()) return {};
  size_t block = BlockOfLine(line);
  const TBlock& b = blocks_[block];
  size_t start = lineStart_[line];
  size_t end;
  bool lastOfBlock =
      block + 1 == blocks_.size() ? line + 1 == lineStart_.size() : line + 1 == blockFirstLine_[block + 1];
  if (!lastOfBlock) {
    end = lineStart_[line + 1] - 1;
  } else {
    end = b.Used;
    // Every line but the last of all ends with its "\n".
    if (line + 1 < lineStart_.size()) --end;
  }
  return std::string_view(b.Data.get() + start, end - start);
}

size_t TLineStore::MarksBefore(size_t block, size_t offset) const noexcept {
  size_t lo = 0, hi = marks_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const TMark& m = marks_[mid];
    if (m.Block < block || (m.Block == block && m.Offset < offset))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

namespace {

// Colour and style in one number, for the index of the styles.
uint32_t StyleKey(const TTextStyle& s) noexcept {
  return uint32_t{s.Color.R} << 16 | uint32_t{s.Color.G} << 8 | s.Color.B | uint32_t{s.Style.Bold} << 24 |
         uint32_t{s.Style.Italic} << 25 | uint32_t{s.Style.Underline} << 26;
}

}  // namespace

uint16_t TLineStore::StyleIndex() {
  if (lastStyle_ >= 0 && styles_[static_cast<size_t>(lastStyle_)] == style_)
    return static_cast<uint16_t>(lastStyle_);
  // Styles are found through their index: a text that changes colour at every character among
  // thousands of colours costs the same per change as one with five.
  if (styles_[0] == style_) {
    lastStyle_ = 0;
    return 0;
  }
  auto [it, added] = styleIndex_.try_emplace(StyleKey(style_), static_cast<uint16_t>(styles_.size()));
  if (added) {
    if (styles_.size() > UINT16_MAX) {
      // More distinct styles than a mark can name: the text keeps the last style named.
      styleIndex_.erase(it);
      return static_cast<uint16_t>(styles_.size() - 1);
    }
    styles_.push_back(style_);
  }
  lastStyle_ = it->second;
  return it->second;
}

void TLineStore::MakeRoom(size_t n) {
  TBlock& last = blocks_.back();
  if (last.Capacity - last.Used >= n) return;
  size_t lastLine = lineStart_.size() - 1;
  size_t partialStart = lineStart_[lastLine];
  size_t partial = last.Used - partialStart;
  if (partial + n > kMaxBlockSize) throw Exception("The text is too large for the view.");
  size_t capacity = std::max(kBlockSize, partial + n);
  // A line that keeps growing past blocks gets room to grow, so that it is not copied at every append.
  if (partial > kBlockSize / 2) capacity = std::min(kMaxBlockSize, capacity + capacity / 2);
  if (last.Used == 0) {
    // Nothing in the block yet: it grows in place.
    last.Data = std::unique_ptr<char[]>(new char[capacity]);
    last.Capacity = capacity;
    return;
  }
  if (blocks_.size() > UINT16_MAX) throw Exception("The text is too large for the view.");
  TBlock next;
  next.Data = std::unique_ptr<char[]>(new char[capacity]);
  next.Capacity = capacity;
  // The unfinished last line moves along, with the marks inside it.
  std::copy(last.Data.get() + partialStart, last.Data.get() + last.Used, next.Data.get());
  next.Used = partial;
  last.Used = partialStart;
  if (last.Used == 0) {
    // The block held only the line that moved on: its room is given back.
    last.Data.reset();
    last.Capacity = 0;
  }
  auto newBlock = static_cast<uint16_t>(blocks_.size());
  for (size_t i = marks_.size(); i-- > 0;) {
    TMark& m = marks_[i];
    if (m.Block != newBlock - 1 || m.Offset < partialStart) break;
    m.Block = newBlock;
    m.Offset -= static_cast<uint32_t>(partialStart);
  }
  lineStart_.back() = 0;
  blocks_.push_back(std::move(next));
  blockFirstLine_.push_back(lastLine);
}

void TLineStore::Append(std::string_view utf8) {
  if (utf8.empty()) return;
  MakeRoom(utf8.size());
  uint16_t style = StyleIndex();
  TBlock& b = blocks_.back();
  if (marks_.empty() || marks_.back().Style != style)
    marks_.push_back(TMark{static_cast<uint32_t>(b.Used), static_cast<uint16_t>(blocks_.size() - 1), style});
  char* const data = b.Data.get();
  char* out = data + b.Used;
  char* const begin = out;
  const char* src = utf8.data();
  const size_t n = utf8.size();
  size_t i = 0;
  for (;;) {
    // The text up to the next line break is copied whole.
    size_t j = i;
    while (j < n && (static_cast<uint8_t>(src[j]) > '\r' || (src[j] != '\n' && src[j] != '\r'))) ++j;
    std::memcpy(out, src + i, j - i);
    out += j - i;
    currentLine_ += talonex::Utf16Length(std::string_view(src + i, j - i));
    if (j == n) break;
    // "\r\n", "\n" and a lone "\r" each end the line.
    *out++ = '\n';
    utf16Length_ += currentLine_ + 1;
    longestLine_ = std::max(longestLine_, currentLine_);
    currentLine_ = 0;
    lineStart_.push_back(static_cast<uint32_t>(out - data));
    i = j + 1;
    if (src[j] == '\r' && i < n && src[i] == '\n') ++i;
  }
  longestLine_ = std::max(longestLine_, currentLine_);
  size_t written = static_cast<size_t>(out - begin);
  b.Used += written;
  textBytes_ += written;
}

std::vector<TColor> TLineStore::Colors() const {
  // Styles are numbered in the order of their first use.
  std::vector<bool> used(styles_.size(), false);
  for (size_t i = 0; i < marks_.size(); ++i) used[marks_[i].Style] = true;
  std::vector<TColor> colors;
  for (size_t i = 0; i < styles_.size(); ++i)
    if (used[i] && std::find(colors.begin(), colors.end(), styles_[i].Color) == colors.end())
      colors.push_back(styles_[i].Color);
  return colors;
}

char32_t TLineStore::FoldCase(char32_t ch) noexcept {
  if (ch < 0x80) return (ch >= 'A' && ch <= 'Z') ? ch + 32 : ch;
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 32;     // Latin-1 capitals
  if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return ch + 32;  // Greek capitals
  if (ch >= 0x410 && ch <= 0x42F) return ch + 32;                 // Cyrillic А-Я
  if (ch >= 0x400 && ch <= 0x40F) return ch + 80;                 // Cyrillic Ѐ-Џ
  return ch;
}

namespace {

// The line's code points, folded.
void FoldLine(std::string_view text, std::u32string& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    auto b = static_cast<uint8_t>(text[pos]);
    if (b < 0x80) {
      out.push_back(b >= 'A' && b <= 'Z' ? b + 32u : b);
      ++pos;
    } else {
      out.push_back(TLineStore::FoldCase(DecodeUtf8(text, pos)));
    }
  }
}

}  // namespace

bool TLineStore::Find(std::string_view needleUtf8, size_t& line, size_t& column, bool backward) const {
  std::u32string needle;
  FoldLine(needleUtf8, needle);
  if (needle.empty()) return false;
  const size_t lines = LineCount();
  if (lines == 0) return false;
  std::u32string folded;
  const size_t startLine = std::min(line, lines - 1);
  // Every line once, the start line twice: its part after (forward) or before (backward) the start
  // first, its other part last, after going round.
  for (size_t step = 0; step <= lines; ++step) {
    size_t l = backward ? (startLine + lines - step % lines) % lines : (startLine + step) % lines;
    std::string_view text = Line(l);
    FoldLine(text, folded);
    if (folded.size() < needle.size()) continue;
    if (!backward) {
      size_t from = (step == 0) ? column : 0;
      size_t hit = folded.find(needle, from);
      if (hit != std::u32string::npos && (step < lines || hit < column)) {
        line = l;
        column = hit;
        return true;
      }
    } else {
      size_t hit;
      if (step == 0) {
        if (column == 0) continue;
        hit = folded.rfind(needle, column - 1);
      } else {
        hit = folded.rfind(needle);
      }
      if (hit != std::u32string::npos && (step < lines || hit >= column)) {
        line = l;
        column = hit;
        return true;
      }
    }
  }
  return false;
}

}  // namespace talonex
