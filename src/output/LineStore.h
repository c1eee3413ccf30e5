// The journal view's text held compactly: the UTF-8 text of all lines in large blocks (each line, with
// its "\n", inside one block), the start of every line, and a mark wherever the colour or style
// changes. A journal of millions of records costs little more than its text, and any line is found
// at once, so a window can lay out and paint only the lines it shows, and the files can be written
// line by line without a second copy of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RichView.h"

namespace talonex {

// A growable array kept in chunks: growing never copies what is there (no doubled peak).
template <class T, size_t kChunk = 65536>
class TChunkedArray {
 public:
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T& operator[](size_t i) noexcept { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const noexcept { return chunks_[i / kChunk][i % kChunk]; }
  T& back() noexcept { return (*this)[size_ - 1]; }
  const T& back() const noexcept { return (*this)[size_ - 1]; }
  void push_back(T value) {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
    (*this)[size_++] = value;
  }
  // Empty; the first chunk is kept for what comes next.
  void clear() noexcept {
    if (chunks_.size() > 1) chunks_.resize(1);
    size_ = 0;
  }
  size_t MemoryBytes() const noexcept { return chunks_.size() * kChunk * sizeof(T); }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

struct TTextStyle {
  TColor Color;
  TCharStyle Style;
  constexpr bool operator==(const TTextStyle&) const = default;
};

class TLineStore {
 public:
  TLineStore();

  // Empty: one empty line, no text. The first block's room is kept for the text that comes next (a
  // store filled again and again takes its memory once).
  void Clear();

  // The style of the text appended next.
  void SetStyle(const TTextStyle& style) { style_ = style; }
  void SetColor(TColor color) { style_.Color = color; }
  void SetCharStyle(TCharStyle style) { style_.Style = style; }
  const TTextStyle& Style() const noexcept { return style_; }

  // Appends UTF-8 text in the current style; "\r\n", "\n" and a lone "\r" each end a line.
  void Append(std::string_view utf8);

  // Lines: one more than the line breaks.
  size_t LineCount() const noexcept { return lineStart_.size(); }
  // The text of a line, without its line break.
  std::string_view Line(size_t line) const noexcept;
  // Length of the whole text in UTF-16 units (a line break counts as one).
  size_t Utf16Length() const noexcept { return utf16Length_ + currentLine_; }
  // The most UTF-16 units of any line.
  size_t LongestLine() const noexcept { return longestLine_; }
  size_t TextBytes() const noexcept { return textBytes_; }
  // Memory the store holds (blocks, line starts, marks, styles).
  size_t MemoryBytes() const noexcept;

  // The pieces of one line in order, each in one style: f(std::string_view text, const TTextStyle&).
  template <class F>
  void ForEachPieceOfLine(size_t line, F&& f) const;
  // The whole content as pieces of one style with "\n" line breaks, in order; pieces that follow each
  // other may have the same style (a block ends inside a run): f(std::string_view, const TTextStyle&).
  template <class F>
  void ForEachPiece(F&& f) const;
  // The colours used, in the order of their first use.
  std::vector<TColor> Colors() const;

  // Case-insensitive search (Latin, Cyrillic and Greek letters fold to small letters) of `needle`
  // in the lines, from the code point `column` of `line`: forward finds the first hit starting at
  // or after it, backward the last hit starting before it; at the end the search goes round once.
  // Gives true with the hit's line and code-point column; a hit never spans a line break.
  bool Find(std::string_view needleUtf8, size_t& line, size_t& column, bool backward) const;

  static char32_t FoldCase(char32_t ch) noexcept;

 private:
  struct TBlock {
    std::unique_ptr<char[]> Data;
    size_t Capacity = 0;
    size_t Used = 0;
  };
  // A mark: the style from this position on. Position: block index and offset in the block.
  struct TMark {
    uint32_t Offset;
    uint16_t Block;
    uint16_t Style;
  };
  static_assert(sizeof(TMark) == 8);

  size_t BlockOfLine(size_t line) const noexcept;
  // The first mark at or after the position (block, offset), that is the number of marks before it.
  size_t MarksBefore(size_t block, size_t offset) const noexcept;
  uint16_t StyleIndex();
  // Room for n more bytes in the last block; the unfinished last line moves to a new block if needed.
  void MakeRoom(size_t n);

  std::vector<TBlock> blocks_;
  std::vector<size_t> blockFirstLine_;  // the first line of each block
  TChunkedArray<uint32_t> lineStart_;   // offset of each line in its block
  TChunkedArray<TMark> marks_;
  std::vector<TTextStyle> styles_;                     // the distinct styles, by index
  std::unordered_map<uint32_t, uint16_t> styleIndex_;  // a style's key -> its index in styles_
  TTextStyle style_;
  int lastStyle_ = -1;      // index of style_ when it was last looked up
  size_t utf16Length_ = 0;  // UTF-16 units of the finished lines, their breaks included
  size_t longestLine_ = 0;
  size_t currentLine_ = 0;  // UTF-16 units of the last line so far
  size_t textBytes_ = 0;
};

// ---- templates ----

template <class F>
void TLineStore::ForEachPieceOfLine(size_t line, F&& f) const {
  size_t block = BlockOfLine(line);
  std::string_view text = Line(line);
  const char* data = blocks_[block].Data.get();
  size_t start = static_cast<size_t>(text.data() - data);
  size_t end = start + text.size();
  // The style at the line's start is that of the last mark before it, unless one stands at the start.
  size_t m = MarksBefore(block, start);
  const TTextStyle* style = m > 0 ? &styles_[marks_[m - 1].Style] : &styles_[0];
  size_t pos = start;
  for (; m < marks_.size() && marks_[m].Block == block && marks_[m].Offset < end; ++m) {
    if (marks_[m].Offset > pos) f(std::string_view(data + pos, marks_[m].Offset - pos), *style);
    pos = marks_[m].Offset;
    style = &styles_[marks_[m].Style];
  }
  if (end > pos || text.empty()) f(std::string_view(data + pos, end - pos), *style);
}

template <class F>
void TLineStore::ForEachPiece(F&& f) const {
  size_t m = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const char* data = blocks_[b].Data.get();
    size_t used = blocks_[b].Used;
    size_t pos = 0;
    const TTextStyle* style = m > 0 ? &styles_[marks_[m - 1].Style] : &styles_[0];
    for (; m < marks_.size() && marks_[m].Block == b; ++m) {
      size_t at = marks_[m].Offset;
      if (at > pos) f(std::string_view(data + pos, at - pos), *style);
      pos = at;
      style = &styles_[marks_[m].Style];
    }
    if (used > pos) f(std::string_view(data + pos, used - pos), *style);
  }
}

}  // namespace talonex
