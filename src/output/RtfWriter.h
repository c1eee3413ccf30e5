// Rich Text Format as the view writes it: text with a colour table, \cf and \b/\i/\ul runs and \par
// line ends in the Windows-1251 code page (\'hh for its non-ASCII characters, \uN for characters
// outside it). Its reader: RtfReader.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "RichView.h"

namespace talonex {

std::string RunsToRtf(const std::vector<TStyledRun>& runs);

// The same rich text made piece by piece: the colour table first (every colour of the pieces to
// come), then the pieces in order; Text() may be drained between pieces.
class TRtfWriter {
 public:
  explicit TRtfWriter(std::vector<TColor> colors);
  void Run(std::string_view utf8, TColor color, TCharStyle style);
  void End();
  std::string& Text() { return out_; }

 private:
  std::vector<TColor> colors_;
  std::string out_;
  long color_ = -1;
  TCharStyle style_;
};

}  // namespace talonex
