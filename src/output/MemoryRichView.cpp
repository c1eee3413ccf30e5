#include "MemoryRichView.h"

namespace talonex {

namespace {
// Characters of a UTF-8 text as the window's control counts them (UTF-16 units): every byte that
// does not continue a sequence starts one, and a character beyond U+FFFF counts twice.
size_t CountChars(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) {
    auto b = static_cast<uint8_t>(c);
    if ((b & 0xC0) != 0x80) ++n;
    if (b >= 0xF0) ++n;
  }
  return n;
}
}  // namespace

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
  length_ += CountChars(text);
  modified_ = true;
  caret_ = length_;
  if (!runs_.empty() && runs_.back().Color == color_ && runs_.back().Style == style_)
    runs_.back().Text += text;
  else
    runs_.push_back(TStyledRun{std::move(text), color_, style_});
}

std::string TMemoryRichView::PlainText() const {
  std::string out;
  out.reserve(length_);
  for (const auto& run : runs_) out += run.Text;
  return out;
}

}  // namespace talonex
