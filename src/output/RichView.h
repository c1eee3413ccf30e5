// The journal view as the renderer and the workspace see it: a read-only rich-text control that
// takes text appended at its end in the colour and style of the insertion point. The window's
// control (TQtRichView) and the in-memory view (TMemoryRichView) implement it.
//
// Text crosses this interface as UTF-8. A line break inside an appended text ("\r\n", "\n" or a lone
// "\r") starts a new line; inside the view a line break is one character, and the view gives its
// content back with "\n" line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talonex {

class TLineSource;

struct TColor {
  uint8_t R = 0, G = 0, B = 0;
  constexpr bool operator==(const TColor&) const = default;
};

// The colours of the record kinds.
inline constexpr TColor kColorBlack{0, 0, 0};
inline constexpr TColor kColorMaroon{128, 0, 0};
inline constexpr TColor kColorBlue{0, 0, 255};
inline constexpr TColor kColorPurple{128, 0, 128};
inline constexpr TColor kColorGreen{0, 128, 0};

struct TCharStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  constexpr bool operator==(const TCharStyle&) const = default;
};

// A piece of the view's text in one colour and style. Text is UTF-8 with "\n" line breaks.
struct TStyledRun {
  std::string Text;
  TColor Color;
  TCharStyle Style;
  bool operator==(const TStyledRun&) const = default;
};

class TRichView {
 public:
  virtual ~TRichView() = default;

  // Empties the text and resets the modified mark; the insertion point becomes black and regular.
  virtual void Clear() = 0;
  virtual bool Modified() const = 0;

  // Painting off while many appends run; each Suspend is matched by one Resume (they nest).
  virtual void SuspendPainting() = 0;
  virtual void ResumePainting() = 0;

  // Colour and style of the insertion point: they apply to the text appended next.
  virtual void SetColor(TColor color) = 0;
  // Bold alone (not italic, not underlined), or regular.
  void SetBold(bool bold) { SetStyle(TCharStyle{bold, false, false}); }
  virtual void SetStyle(TCharStyle style) = 0;

  // Puts the text at the very end of the view in the insertion point's colour and style.
  virtual void AppendText(std::string_view utf8) = 0;
  // Length of the whole text in UTF-16 units (a line break counts as one).
  virtual size_t TextLength() const = 0;

  // Caret at the start with nothing selected, scrolled into view (the first line shows at the top).
  virtual void CaretToStart() = 0;
  // Rebuilds the scroll bars for the current content.
  virtual void RenewScrollBars() = 0;
  virtual void Repaint() = 0;

  // The content: as runs of one colour and style (adjacent runs differ), and as plain text.
  virtual std::vector<TStyledRun> StyledRuns() const = 0;
  virtual std::string PlainText() const = 0;

  // The content piece by piece, in order, without a copy of the whole: pieces of one colour and
  // style with "\n" line breaks (pieces that follow each other may share a style). The default walks
  // StyledRuns().
  using TPieceFn = std::function<void(std::string_view text, TColor color, TCharStyle style)>;
  virtual void ForEachPiece(const TPieceFn& f) const;
  // The colours of the content in the order of their first use.
  virtual std::vector<TColor> Colors() const;

  // Shows the lines of `source` in place of the content. The default copies every line into the view
  // (as a fill does: cleared, painting off, then the caret at the start); the window's view model
  // keeps the source itself and reads a line only when it needs it.
  virtual void ShowLines(std::shared_ptr<const TLineSource> source);
};

// A fill of the view: painting off for as long as it lives; at its end, whether the fill ended
// normally or by an error, painting is back on, the caret at the start, the scroll bars renewed and the
// view repainted.
class TViewFill {
 public:
  explicit TViewFill(TRichView& view) : view_(view) { view_.SuspendPainting(); }
  ~TViewFill() {
    view_.ResumePainting();
    view_.CaretToStart();
    view_.RenewScrollBars();
    view_.Repaint();
  }
  TViewFill(const TViewFill&) = delete;
  TViewFill& operator=(const TViewFill&) = delete;

 private:
  TRichView& view_;
};

// "\r\n" and a lone "\r" become "\n".
std::string NormalizeLineBreaks(std::string_view text);

}  // namespace talonex
