// The journal view of the Windows window: a control of its own over the line store (no rich-edit
// control: that one takes minutes for a long journal). It holds the text in a TLineStore and paints
// only the lines on the screen with ExtTextOutW in a fixed font of the Cyrillic character set
// (Courier New; Wine maps it to a font it has), each piece in its colour and style. Both scroll bars,
// wheel and keyboard scrolling, selection with the mouse and keys, copying as Unicode text, Select
// All, zoom (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0) and finding without regard to case.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "LineStore.h"
#include "RichView.h"

namespace talonex::win32 {

// A place in the text: a line and a column in UTF-16 units of that line.
struct TTextPosition {
  size_t Line = 0;
  size_t Column = 0;
  bool operator==(const TTextPosition&) const = default;
  auto operator<=>(const TTextPosition&) const = default;
};

class TJournalView : public TRichView {
 public:
  // Creates the control as a child of `parent` with the control id `id` (registers its class once).
  TJournalView(HWND parent, int id);
  ~TJournalView() override;
  TJournalView(const TJournalView&) = delete;
  TJournalView& operator=(const TJournalView&) = delete;

  // The space in pixels between the control's edge and the text (the first line's top, a column 0).
  static constexpr int kMargin = 4;

  HWND Handle() const { return hwnd_; }
  const TLineStore& Store() const { return store_; }

  // TRichView
  void Clear() override;
  bool Modified() const override { return modified_; }
  void SuspendPainting() override;
  void ResumePainting() override;
  void SetColor(TColor color) override;
  void SetStyle(TCharStyle style) override;
  void AppendText(std::string_view utf8) override;
  size_t TextLength() const override { return store_.Utf16Length(); }
  void CaretToStart() override;
  void RenewScrollBars() override;
  void Repaint() override;
  std::vector<TStyledRun> StyledRuns() const override;
  std::string PlainText() const override;
  void ForEachPiece(const TPieceFn& f) const override;
  std::vector<TColor> Colors() const override;

  // Zoom in steps from the normal size (9.75 pt at the screen's DPI); each step is one pixel of the
  // font's height. The window logic keeps the steps; the view tells of a change the user made in it
  // (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0) through OnZoom.
  void SetZoom(int steps);
  int Zoom() const { return zoom_; }
  std::function<void(int steps)> OnZoom;

  // The selection, from the anchor to the caret (equal: nothing selected).
  TTextPosition Anchor() const { return anchor_; }
  TTextPosition Caret() const { return caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  void Select(TTextPosition anchor, TTextPosition caret);
  void SelectAll();
  // The selected text with "\r\n" line breaks, as UTF-8.
  std::string SelectedText() const;
  // Puts the selected text on the clipboard as Unicode text; false when nothing is selected.
  bool CopyToClipboard();
  // Finds the text without regard to case (Cyrillic too) from the selection on, forward or back,
  // going round at the end; selects the hit and scrolls it into view. False when it is nowhere.
  bool Find(const std::string& textUtf8, bool backward);

  // The first line shown at the top and the number of whole lines the control shows.
  size_t TopLine() const { return top_; }
  size_t VisibleLines() const;
  // Scrolls so that the line is shown (at the top where it can be).
  void ScrollToLine(size_t line);

  // The font the text is painted in (at the current zoom) and its cell size in pixels.
  HFONT Font() const { return font_; }
  int LineHeight() const { return lineHeight_; }
  int CharWidth() const { return charWidth_; }

  // Called when the selection changes (the window enables Copy).
  std::function<void()> OnSelectionChange;
  // Called now and then during a long fill with painting suspended (after half a second, then about
  // ten times a second), so that the window can show its progress and repaint.
  std::function<void()> OnBusy;

 private:
  // One line as it is painted: its UTF-16 text, the style of each unit, and the cell (column of the
  // fixed font, tabs expanded) where each unit starts; Cells has one more entry, the line's end.
  struct TLineLayout {
    std::wstring Text;
    std::vector<const TTextStyle*> Styles;
    std::vector<int> Cells;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void MakeFont();
  void DeleteFonts();
  HFONT StyledFont(const TCharStyle& style);
  int Dpi() const;

  void Paint(HDC dc, const RECT& area);
  void LayOut(size_t line, TLineLayout& out) const;
  std::wstring LineText(size_t line) const;
  size_t LineLength(size_t line) const;
  // The selection's text, UTF-16 with "\r\n" line breaks: its length, and written at `out` (room for
  // that length) giving the end.
  size_t SelectedLength() const;
  wchar_t* WriteSelected(wchar_t* out) const;
  std::wstring SelectedWide() const;

  SIZE ClientSize() const;
  size_t MaxTop() const;
  int MaxLeft() const;
  void SetTop(size_t line);
  void SetLeft(int left);
  void EnsureVisible(TTextPosition pos);
  TTextPosition PosAt(int x, int y) const;
  TTextPosition Clamped(TTextPosition pos) const;
  void MoveCaret(TTextPosition pos, bool extend);
  void SelectWordAt(TTextPosition pos);
  void SelectionChanged();
  void ZoomByUser(int steps);

  void OnScroll(int bar, int code);
  bool OnKey(WPARAM key);
  void OnWheel(int delta, bool horizontal, bool control);
  void OnMouseDown(int x, int y, bool shift);
  void OnAutoScroll();
  void OnContextMenu(int x, int y);

  HWND hwnd_ = nullptr;
  TLineStore store_;
  bool modified_ = false;
  int suspended_ = 0;
  int zoom_ = 0;
  HFONT font_ = nullptr;
  // The font of each style (bold | italic << 1 | underline << 2), made when first needed; [0] is font_.
  HFONT fonts_[8] = {};
  int fontDpi_ = 96;  // the DPI the fonts are made for
  int lineHeight_ = 16;
  int charWidth_ = 8;
  size_t top_ = 0;
  int left_ = 0;  // horizontal scroll in pixels
  // The vertical scroll bar counts lines divided by this (1 unless there are more than it can count).
  size_t scrollScale_ = 1;
  // The most cells of a line painted since the text or the font changed (a tab can make a line
  // wider than its characters).
  size_t widestCells_ = 0;
  TTextPosition anchor_;
  TTextPosition caret_;
  bool selecting_ = false;  // the left button is down and drags the selection
  bool focused_ = false;
  int wheelRest_ = 0, hwheelRest_ = 0, zoomRest_ = 0;  // wheel deltas not yet a whole step
  // The fill under way: when it began, when OnBusy was last called, appends since the clock was read.
  std::chrono::steady_clock::time_point fillStart_, lastBusy_;
  size_t appendsSinceCheck_ = 0;
};

}  // namespace talonex::win32
