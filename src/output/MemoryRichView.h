// The view held in memory: used headless (batch mode) and by the tests. It keeps the text as styled
// runs and remembers what the window's control would show (painting state, caret, scroll renewals).
#pragma once

#include "RichView.h"

namespace talonex {

class TMemoryRichView : public TRichView {
 public:
  void Clear() override;
  bool Modified() const override { return modified_; }

  void SuspendPainting() override { ++suspendDepth_; }
  void ResumePainting() override;

  void SetColor(TColor color) override { color_ = color; }
  void SetStyle(TCharStyle style) override { style_ = style; }

  void AppendText(std::string_view utf8) override;
  size_t TextLength() const override { return length_; }

  void CaretToStart() override { caret_ = 0; }
  void RenewScrollBars() override { ++scrollRenewals_; }
  void Repaint() override { ++repaints_; }

  std::vector<TStyledRun> StyledRuns() const override { return runs_; }
  std::string PlainText() const override;
  void ForEachPiece(const TPieceFn& f) const override {
    for (const auto& run : runs_) f(run.Text, run.Color, run.Style);
  }

  // What a window would show.
  bool PaintingSuspended() const { return suspendDepth_ > 0; }
  size_t Caret() const { return caret_; }
  int ScrollRenewals() const { return scrollRenewals_; }
  int Repaints() const { return repaints_; }
  TColor InsertionColor() const { return color_; }
  TCharStyle InsertionStyle() const { return style_; }

 private:
  std::vector<TStyledRun> runs_;
  size_t length_ = 0;
  size_t caret_ = 0;
  int suspendDepth_ = 0;
  int scrollRenewals_ = 0;
  int repaints_ = 0;
  bool modified_ = false;
  TColor color_ = kColorBlack;
  TCharStyle style_;
};

}  // namespace talonex
