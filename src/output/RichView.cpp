/*
 * Walks a view's styled runs piece by piece, refills a view from a line source, and reduces line
 * breaks to a single form.
 */
#include "RichView.h"

#include <algorithm>

#include "LineSource.h"

namespace talonex {

void TRichView::ForEachPiece(const TPieceFn& f) const {
  for (const TStyledRun& run : StyledRuns()) f(run.Text, run.Color, run.Style);
}

std::vector<TColor> TRichView::Colors() const {
  std::vector<TColor> colors;
  ForEachPiece([&colors](std::string_view, TColor color, TCharStyle) {
    // Colors come out in order of first appearance, each once.
    if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
  });
  return colors;
}

void TRichView::ShowLines(std::shared_ptr<const TLineSource> source) {
  Clear();
  TViewFill fill(*this);
  source->ForEachPiece([this](std::string_view text, TColor color, TCharStyle style) {
    SetColor(color);
    SetStyle(style);
    AppendText(text);
  });
}

std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out.push_back('\n');
      // Skipping the \n of a pair makes "a\r\nb\rc" come out as "a\nb\nc", with no empty line
      // between.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace talonex
