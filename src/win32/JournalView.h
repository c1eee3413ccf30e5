// The journal view of the Windows window: the view model (ViewModel.h: lines, caret, selection, find,
// scrolling, zoom, what Copy takes) in a control of its own (no rich-edit control: that one takes
// minutes for a long journal). This face paints the lines the model describes with ExtTextOutW in a
// fixed font of the Cyrillic character set (Courier New; Wine maps it to a font it has), every
// character in its cell; turns the window's mouse, key and wheel messages into the model's commands;
// and keeps both scroll bars and the clipboard (Unicode text, CR LF).
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "ViewModel.h"

namespace talonex::win32 {

// A place in the text: a line and a column in UTF-16 units of that line.
using TTextPosition = TViewPos;

class TJournalView : public TViewModel {
 public:
  // Creates the control as a child of `parent` with the control id `id` (registers its class once).
  TJournalView(HWND parent, int id);
  ~TJournalView() override;
  TJournalView(const TJournalView&) = delete;
  TJournalView& operator=(const TJournalView&) = delete;

  HWND Handle() const { return hwnd_; }

  // Zoom in steps from the normal size (9.75 pt at the screen's DPI). The window logic keeps the
  // steps; the view tells of a change the user made in it (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0) through
  // OnZoom.
  void SetZoom(int steps);
  std::function<void(int steps)> OnZoom;

  // The selected text with "\r\n" line breaks, as UTF-8.
  std::string SelectedText() const { return TViewModel::SelectedText("\r\n"); }
  // Puts the selected text on the clipboard as Unicode text; false when nothing is selected.
  bool CopyToClipboard();
  // The model's find, with the window's progress for a long search (FindProgress makes one for each
  // search); false when the text is nowhere or the search was cancelled.
  bool Find(const std::string& textUtf8, bool backward);
  std::function<TLineSource::TStepFn()> FindProgress;

  // The first line shown at the top and the number of whole lines the control shows.
  size_t TopLine() const { return Top(); }
  size_t VisibleLines() const { return PageLines(); }
  // Scrolls so that the line is shown (at the top where it can be).
  void ScrollToLine(size_t line) { ScrollTo(line); }

  // The font the text is painted in (at the current zoom) and its cell size in pixels.
  HFONT Font() const { return fonts_[0]; }
  int CharWidth() const { return charWidth_; }
  // The text an empty view shows.
  void SetHint(std::wstring hint);

  // Called when the selection changes (the window enables Copy), and when the text shown changes
  // (the window counts it anew).
  std::function<void()> OnSelectionChange;
  std::function<void()> OnTextChange;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void ModelChanged(unsigned changes);
  void MakeFont();
  void DeleteFonts();
  HFONT StyledFont(const TCharStyle& style);
  int Dpi() const;
  void Paint(HDC dc, const RECT& area);
  SIZE ClientSize() const;
  void UpdateScrollBars();
  void OnScroll(int bar, int code);
  bool OnKey(WPARAM key);
  void OnMouseDown(int x, int y, bool shift, bool doubleClick);
  void OnAutoScroll();
  void OnContextMenu(int x, int y);

  HWND hwnd_ = nullptr;
  // The font of each style (bold | italic << 1 | underline << 2), made when first needed.
  HFONT fonts_[8] = {};
  int fontDpi_ = 96;  // the DPI the fonts are made for
  int charWidth_ = 8;
  // The vertical scroll bar counts lines divided by this (1 unless there are more than it can count).
  size_t scrollScale_ = 1;
  bool selecting_ = false;  // the left button is down and drags the selection
  bool focused_ = false;
  std::wstring hint_;
};

}  // namespace talonex::win32
