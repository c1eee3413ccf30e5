/*
 * Turns the per-line pieces of a source into whole-text walks, and builds colours, styled runs and
 * plain text on top of them. The base walk goes line by line and adds the breaks itself; a text
 * held whole passes the walk to its store instead, where the breaks are already part of the text.
 */
#include "LineSource.h"

#include <algorithm>

namespace talonex {

void TLineSource::ForEachPiece(const TRichView::TPieceFn& f) const {
  const size_t lines = LineCount();
  for (size_t line = 0; line < lines; ++line) {
    TTextStyle last;
    ForEachPieceOfLine(line, [&](std::string_view text, const TTextStyle& style) {
      if (!text.empty()) f(text, style.Color, style.Style);
      // Kept for empty pieces too: an empty line gives just one, and its break takes the style
      // from it.
      last = style;
    });
    if (line + 1 < lines) f("\n", last.Color, last.Style);
  }
}

std::vector<TColor> TLineSource::Colors() const {
  std::vector<TColor> colors;
  ForEachPiece([&colors](std::string_view, TColor color, TCharStyle) {
    if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
  });
  return colors;
}

std::vector<TStyledRun> StyledRunsOf(const TLineSource& source) {
  std::vector<TStyledRun> runs;
  source.ForEachPiece([&runs](std::string_view text, TColor color, TCharStyle style) {
    if (text.empty()) return;
    // Pieces "ab" and "\n" in one style become the single run "ab\n".
    if (runs.empty() || runs.back().Color != color || runs.back().Style != style)
      runs.push_back(TStyledRun{std::string(), color, style});
    runs.back().Text += text;
  });
  return runs;
}

std::string PlainTextOf(const TLineSource& source) {
  std::string text;
  source.ForEachPiece([&text](std::string_view piece, TColor, TCharStyle) { text += piece; });
  return text;
}

// ---- TTextLineSource ----

TTextLineSource::TTextLineSource() {
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
}

void TTextLineSource::ForEachPieceOfLine(size_t line, const TLinePieceFn& f) const {
  store_.ForEachPieceOfLine(line, f);
}

void TTextLineSource::ForEachPiece(const TRichView::TPieceFn& f) const {
  store_.ForEachPiece([&f](std::string_view piece, const TTextStyle& s) { f(piece, s.Color, s.Style); });
}

void TTextLineSource::Clear() {
  store_.Clear();
  // The store's Clear leaves its current style as it was, so without this new text would go on in
  // the old colour.
  store_.SetStyle(TTextStyle{kColorBlack, TCharStyle{}});
}

}  // namespace talonex
