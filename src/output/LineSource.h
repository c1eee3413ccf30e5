// The lines a journal view shows, as the view model and every reader of the shown text (find, copy,
// the .txt and .rtf files, printing) take them: a number of lines, each a UTF-8 text in pieces of one
// colour and style. Two sources: the text of an opened .rtf, .txt or .rcp file, held whole in a line
// store (TTextLineSource), and a journal made from its archive when its lines are asked for
// (TJournalLineSource, JournalLineSource.h).
//
// A source is read on one thread. Whatever it gives (a line's text, its pieces) stays valid until the
// next call on the same source.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LineStore.h"
#include "RichView.h"

namespace talonex {

// A piece of one line: its text (no line break) and its style.
using TLinePieceFn = std::function<void(std::string_view text, const TTextStyle& style)>;

class TLineSource {
 public:
  virtual ~TLineSource() = default;

  // At least one line (an empty text is one empty line).
  virtual size_t LineCount() const = 0;
  // The text of a line without its line break; empty past the last line.
  virtual std::string_view Line(size_t line) const = 0;
  // The pieces of one line in order, each in one style; an empty line gives one empty piece in the
  // style its line break has.
  virtual void ForEachPieceOfLine(size_t line, const TLinePieceFn& f) const = 0;
  // The most UTF-16 units of any line the source knows of: a text knows all of its lines, a journal
  // those it has made so far (a view widens its scroll range as it meets wider ones).
  virtual size_t LongestLine() const = 0;
  // The memory the source holds beside what it shows from (an archive's bytes are not counted).
  virtual size_t MemoryBytes() const = 0;
  // Whether the source holds no text at all.
  virtual bool Empty() const { return LineCount() == 1 && Line(0).empty(); }

  // The whole text piece by piece in order, with "\n" line breaks (each break in the style of the end
  // of its line); pieces that follow each other may have the same style. A journal walks its records
  // a block at a time, so the whole text is never held at once.
  virtual void ForEachPiece(const TRichView::TPieceFn& f) const;
  // The colours of the text in the order of their first use.
  virtual std::vector<TColor> Colors() const;
  // `step` is called now and then during a long walk (ForEachPiece, a search) with the lines done so
  // far; it gives false to stop the walk.
  using TStepFn = std::function<bool(size_t linesDone, size_t lines)>;
};

// The pieces of a source as a view of runs: adjacent runs differ in style.
std::vector<TStyledRun> StyledRunsOf(const TLineSource& source);
// The whole text with "\n" line breaks.
std::string PlainTextOf(const TLineSource& source);

// A text held whole: an opened .rtf, .txt or .rcp file (or a block of a journal's lines). It is
// filled as a view is (TRichView), so that the file readers and the journal's renderer write into it.
class TTextLineSource : public TLineSource, public TRichView {
 public:
  TTextLineSource();

  const TLineStore& Store() const noexcept { return store_; }

  // TLineSource
  size_t LineCount() const override { return store_.LineCount(); }
  std::string_view Line(size_t line) const override { return store_.Line(line); }
  void ForEachPieceOfLine(size_t line, const TLinePieceFn& f) const override;
  size_t LongestLine() const override { return store_.LongestLine(); }
  size_t MemoryBytes() const override { return store_.MemoryBytes(); }
  bool Empty() const override { return store_.TextBytes() == 0; }
  void ForEachPiece(const TRichView::TPieceFn& f) const override;
  std::vector<TColor> Colors() const override { return store_.Colors(); }

  // TRichView: the text is appended at the end; painting, caret and scroll bars are the view model's.
  void Clear() override;
  bool Modified() const override { return store_.TextBytes() > 0; }
  void SuspendPainting() override {}
  void ResumePainting() override {}
  void SetColor(TColor color) override { store_.SetColor(color); }
  void SetStyle(TCharStyle style) override { store_.SetCharStyle(style); }
  void AppendText(std::string_view utf8) override { store_.Append(utf8); }
  size_t TextLength() const override { return store_.Utf16Length(); }
  void CaretToStart() override {}
  void RenewScrollBars() override {}
  void Repaint() override {}
  std::vector<TStyledRun> StyledRuns() const override { return StyledRunsOf(*this); }
  std::string PlainText() const override { return PlainTextOf(*this); }

 private:
  TLineStore store_;
};

}  // namespace talonex
