// A journal's lines made from its archive when they are asked for. One fast pass over the records
// builds the index: for every block of records the line it starts at and the decimal point of the
// latest receipt header before it (the only state the renderer carries from record to record). A
// block's lines are made by the renderer of the whole journal (TDecodeJournalVer0ToRichText) into a
// small line store when a line of it is painted, found, copied, saved or printed; the few blocks
// used last are kept. So the lines are exactly those of a render of the whole archive, and the
// journal costs a few bytes per block beside the archive's own.
//
// The pass meets the errors the render meets (an unknown record type, a decimal point out of range,
// a money record before any receipt header, a record cut short): the lines are those before the
// error, and Error() is the error the render raises there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "LineSource.h"
#include "RegionalSettings.h"

namespace talonex {

class TJournalLineSource : public TLineSource {
 public:
  // Records in one block of the index.
  static constexpr size_t kBlockRecords = 1024;
  // Blocks kept made.
  static constexpr size_t kCachedBlocks = 8;
  // A walk through the blocks in order (a find, a copy, a save) has the blocks ahead of it made on
  // other threads meanwhile, at most this many at once.
  static size_t BlocksAhead();

  // The records of the archive's first `size` bytes. The source keeps its own copy of the stream: an
  // archive read from a file shares the file's bytes (nothing is copied), a download's bytes are
  // copied. `regional`: the numbers and dates as the render writes them.
  TJournalLineSource(const TByteStream& archive, size_t size, const TRegionalSettings& regional);
  ~TJournalLineSource() override;
  TJournalLineSource(const TJournalLineSource&) = delete;
  TJournalLineSource& operator=(const TJournalLineSource&) = delete;

  // The render's error after the lines shown, or none.
  std::exception_ptr Error() const { return error_; }
  // The whole records of the archive and the receipt headers among them (all of them, also those
  // after an error).
  size_t Records() const noexcept { return records_; }
  size_t Receipts() const noexcept { return receipts_; }
  // The bytes the index itself takes.
  size_t IndexBytes() const noexcept;

  size_t LineCount() const override { return lines_ + 1; }
  std::string_view Line(size_t line) const override;
  void ForEachPieceOfLine(size_t line, const TLinePieceFn& f) const override;
  size_t LongestLine() const override;
  // The index and the blocks made.
  size_t MemoryBytes() const override;
  void ForEachPiece(const TRichView::TPieceFn& f) const override;
  std::vector<TColor> Colors() const override { return colors_; }

  // The whole text as ForEachPiece gives it, a block at a time; `step` (lines done, lines) may stop
  // it, which gives false.
  bool ForEachPiece(const TRichView::TPieceFn& f, const TStepFn& step) const;

 private:
  struct TBlock {
    size_t FirstLine;
    int8_t Decimals;  // of the latest receipt header before the block; -1: none yet
  };
  struct TMade {
    size_t Block = SIZE_MAX;
    std::unique_ptr<TTextLineSource> Lines;
    uint64_t Used = 0;
  };

  void Index();
  // The block's lines, rendered now or kept from before.
  const TTextLineSource& Made(size_t block) const;
  // Renders the records [first, end) after a receipt header of `decimals` (-1: none) into `into`;
  // the render's error passes on. Any thread may render: the archive is only read.
  void Render(size_t first, size_t end, int8_t decimals, TTextLineSource& into) const;
  void RenderBlock(size_t block, TTextLineSource& into) const;
  // After a block was made that follows the one made before (a walk), the next blocks in that
  // direction are made on other threads.
  void ReadAhead(size_t block, bool forward) const;
  std::unique_ptr<TTextLineSource> TakeAhead(size_t block) const;
  size_t BlockOfLine(size_t line) const;
  size_t BlockEnd(size_t block) const;

  TByteStream archive_;
  size_t size_ = 0;
  TRegionalSettings regional_;
  std::vector<TBlock> blocks_;
  size_t shownRecords_ = 0;  // the records the lines show: those before an error
  size_t lines_ = 0;         // line breaks
  size_t records_ = 0;
  size_t receipts_ = 0;
  std::vector<TColor> colors_;
  std::exception_ptr error_;
  mutable std::vector<TMade> made_;
  mutable size_t lastMade_ = SIZE_MAX;
  // The threads that make the blocks ahead of a walk, started at the first walk.
  struct TAhead;
  mutable std::unique_ptr<TAhead> ahead_;
  mutable uint64_t uses_ = 0;
  mutable size_t longest_ = 0;
};

}  // namespace talonex
