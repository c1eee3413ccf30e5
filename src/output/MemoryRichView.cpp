/*
 * Stores appended text as styled runs, with its length in UTF-16 units kept beside them and the
 * caret following each append.
 */
#include "MemoryRichView.h"

#include "Cp1251.h"

namespace talonex {

void TMemoryRichView::Clear() {
  runs_.clear();
  length_ = 0;
  caret_ = 0;
  modified_ = false;
  color_ = kColorBlack;
  style_ = TCharStyle{};
}

void TMemoryRichView::ResumePainting() {
  if (suspendDepth_ > 0) --suspendDepth_;
}

void TMemoryRichView::AppendText(std::string_view utf8) {
  if (utf8.empty()) return;
  std::string text = NormalizeLineBreaks(utf8);
  length_ += Utf16Length(text);
  modified_ = true;
  caret_ = length_;
  // Joining equal neighbours keeps the rule that adjacent runs differ in colour or style.
  if (!runs_.empty() && runs_.back().Color == color_ && runs_.back().Style == style_)
    runs_.back().Text += text;
  else
    runs_.push_back(TStyledRun{std::move(text), color_, style_});
}

std::string TMemoryRichView::PlainText() const {
  std::string out;
  // UTF-8 never takes fewer bytes than UTF-16 units, so this is a lower bound.
  out.reserve(length_);
  for (const auto& run : runs_) out += run.Text;
  return out;
}

}  // namespace talonex
