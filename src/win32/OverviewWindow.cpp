/*
 * Shows a journal overview as a table in a modal window, from which its text can be copied or
 * saved. ShowOverview keeps a TOverviewState on its stack and hands its address to the window, so
 * the window procedure, the painting and the layout work on the same data. The order of its steps
 * matters: fonts and rows come first, FillList sets the column widths, ContentSize adds them up,
 * and then the window is sized, centred and laid out. Z report rows are drawn by the list view,
 * the other kinds by PaintRow. WM_DESTROY sets Done, which ends the message loop.
 */
#include "OverviewWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ModalWindow.h"
#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

// The Close button has no id here because it uses IDCANCEL, so the button and Esc end in the same
// case of OverviewProc.
enum : int { kIdCopyButton = 11, kIdSaveButton = 12 };

// The list's first column stays empty and narrow: a list view's first column is always left-aligned,
// and the numbers are not.
constexpr int kFirstColumn = 1;

// The window holds a pointer to this object, and Overview and Save point to ShowOverview's
// arguments, so the window must be destroyed before ShowOverview returns. Buttons holds Copy, Save
// as... and Close in that order, which LayoutOverview relies on.
struct TOverviewState {
  HWND Owner = nullptr;
  HWND Window = nullptr;
  HWND List = nullptr;
  HWND Buttons[3] = {};
  HFONT UiFont = nullptr;
  HFONT BoldFont = nullptr;
  HFONT ItalicFont = nullptr;
  const TJournalOverview* Overview = nullptr;
  const std::function<void()>* Save = nullptr;
  std::vector<TOverviewRow> Rows;
  bool Done = false;
};

// For the window's title and buttons. The column headings and the rows are translated in the
// context "TOverview" instead.
std::wstring TrOverview(const char* source) {
  return TrW("TOverviewDialog", source);
}

// The text with Windows line breaks, for the clipboard.
std::wstring WindowsLines(const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  std::wstring out;
  out.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    // Expects bare line feeds: "a\nb" becomes "a\r\nb", while a text that already had "\r\n" would
    // get a second "\r".
    if (c == L'\n') out.push_back(L'\r');
    out.push_back(c);
  }
  return out;
}

// Places the controls from the bottom up, the list taking what the buttons leave. With a cell of 7
// by 16 the margin is 12 and a button 28 high, so in a client area 400 high the buttons start at
// 360 and the list runs from 12 to 348.
void LayoutOverview(TOverviewState& s) {
  RECT client;
  GetClientRect(s.Window, &client);
  TFontCell cell = MeasureFont(s.UiFont);
  const int margin = cell.X(7);
  const int buttonHeight = cell.Y(14);
  const int y = client.bottom - margin - buttonHeight;
  auto widthOf = [&](HWND button) {
    // Translated captions differ in length, so the width follows the text, with a minimum for
    // short ones.
    return std::max(TextWidth(s.UiFont, WindowText(button)) + cell.X(16), cell.X(50));
  };
  // Copy and Save as... at the left, Close at the right.
  int x = margin;
  for (int i = 0; i < 2; ++i) {
    const int w = widthOf(s.Buttons[i]);
    MoveWindow(s.Buttons[i], x, y, w, buttonHeight, TRUE);
    x += w + cell.X(4);
  }
  const int closeWidth = widthOf(s.Buttons[2]);
  MoveWindow(s.Buttons[2], client.right - margin - closeWidth, y, closeWidth, buttonHeight, TRUE);
  MoveWindow(s.List, margin, margin, client.right - 2 * margin, client.bottom - 3 * margin - buttonHeight, TRUE);
}

// A line across the table: a file's and an archive's in bold, the note in italics; a finding's
// indented under its Z report.
HFONT RowFont(const TOverviewState& s, const TOverviewRow& row) {
  // FillList measures with this font and PaintRow draws with it; the two must agree or a line that
  // was measured to fit would be cut. The same holds for RowIndent.
  switch (row.Kind) {
    case TOverviewRow::TKind::Archive:
    case TOverviewRow::TKind::File:
      return s.BoldFont;
    case TOverviewRow::TKind::Note:
      return s.ItalicFont;
    default:
      return s.UiFont;
  }
}

int RowIndent(const TFontCell& cell, const TOverviewRow& row) {
  return row.Kind == TOverviewRow::TKind::Finding ? cell.X(16) : cell.X(2);
}

// The rows that carry one line across the table are painted here: the list view would cut their
// text at the first column.
LRESULT PaintRow(TOverviewState& s, NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Without this answer the list view would not send the stage for each row that is handled
      // below.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      // The item's lParam is the row's index, set in FillList. A negative one becomes SIZE_MAX,
      // fails the range check and leaves the item to the list view.
      const size_t index = draw.nmcd.lItemlParam >= 0 ? static_cast<size_t>(draw.nmcd.lItemlParam) : SIZE_MAX;
      if (index >= s.Rows.size() || s.Rows[index].Kind == TOverviewRow::TKind::ZReport) return CDRF_DODEFAULT;
      const TOverviewRow& row = s.Rows[index];
      RECT r{};
      // LVM_GETITEMRECT reads from the left field which rectangle is wanted, then overwrites it
      // with the answer.
      r.left = LVIR_BOUNDS;
      SendMessageW(s.List, LVM_GETITEMRECT, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&r));
      // The list is asked for the state because the selected flag in the custom draw data is not
      // reliable with LVS_SHOWSELALWAYS, which this list has.
      const bool selected =
          (SendMessageW(s.List, LVM_GETITEMSTATE, draw.nmcd.dwItemSpec, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      HDC dc = draw.nmcd.hdc;
      FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      const TFontCell cell = MeasureFont(s.UiFont);
      HGDIOBJ old = SelectObject(dc, RowFont(s, row));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                   : row.Kind == TOverviewRow::TKind::Finding ? RGB(0x80, 0, 0)
                                                               : GetSysColor(COLOR_WINDOWTEXT));
      r.left += RowIndent(cell, row);
      const std::wstring text = WideFromUtf8(row.Text);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      // The DC belongs to the list view, which goes on drawing other rows with it, so its own font
      // is put back.
      SelectObject(dc, old);
      // Keeps the list view from drawing its own text over the line just painted.
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT CALLBACK OverviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WindowObject<TOverviewState>(hwnd, msg, lp);
  // Windows sends WM_GETMINMAXINFO to a new window before WM_NCCREATE, when no state is attached
  // yet.
  if (!s) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_SIZE:
      // The list stands for all the controls here: nothing resizes the window between the creation
      // of the list and that of the last button.
      if (s->List) LayoutOverview(*s);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      if (s->UiFont) {
        const TFontCell cell = MeasureFont(s->UiFont);
        // The same minimum as in ContentSize, 350 by 160 pixels with a cell of 7 by 16; change
        // both together.
        info->ptMinTrackSize = {cell.X(200), cell.Y(80)};
      }
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      if (header->hwndFrom == s->List && header->code == NM_CUSTOMDRAW)
        return PaintRow(*s, *reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kIdCopyButton: {
          const std::wstring text = WindowsLines(s->Overview->Text());
          SetClipboardText(hwnd, text.c_str(), text.size());
          return 0;
        }
        case kIdSaveButton:
          (*s->Save)();
          return 0;
        case IDCANCEL:
          // DestroyWindow sends WM_DESTROY before it returns, so Done is already set when the
          // message loop next asks for it.
          DestroyWindow(hwnd);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      s->Done = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A copy of the base font, which the caller deletes. Bold is only ever added: with false the
// weight of the base font stays.
HFONT StyledFont(HFONT base, bool bold, bool italic) {
  LOGFONTW font{};
  GetObjectW(base, sizeof font, &font);
  if (bold) font.lfWeight = FW_BOLD;
  font.lfItalic = italic;
  return CreateFontIndirectW(&font);
}

// Fills the list: the columns with their translated headings, then the rows.
void FillList(TOverviewState& s) {
  const std::vector<TOverviewColumn>& columns = OverviewColumns();
  LVCOLUMNW first{};
  first.mask = LVCF_WIDTH;
  first.cx = 0;
  SendMessageW(s.List, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&first));
  for (size_t c = 0; c < columns.size(); ++c) {
    std::wstring heading = TrW("TOverview", columns[c].Heading);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = columns[c].Number ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = heading.data();
    // The table's column 0 is the list's column 1, and so on; the cells below are shifted in the
    // same way.
    column.iSubItem = static_cast<int>(c) + kFirstColumn;
    SendMessageW(s.List, LVM_INSERTCOLUMNW, c + kFirstColumn, reinterpret_cast<LPARAM>(&column));
  }
  for (size_t i = 0; i < s.Rows.size(); ++i) {
    const TOverviewRow& row = s.Rows[i];
    // A line's text stands in the first column (read by the clipboard of a screen reader, painted
    // across the row); a Z report's cells in the others.
    std::wstring text = row.Kind == TOverviewRow::TKind::ZReport ? std::wstring() : WideFromUtf8(row.Text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    // The list view copies the text, so the local string may go at the end of the round. The same
    // holds for the cells.
    item.pszText = text.data();
    item.lParam = static_cast<LPARAM>(i);
    const auto at = static_cast<int>(SendMessageW(s.List, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t c = 0; c < row.Cells.size(); ++c) {
      std::wstring cell = WideFromUtf8(row.Cells[c]);
      LVITEMW sub{};
      sub.iSubItem = static_cast<int>(c) + kFirstColumn;
      sub.pszText = cell.data();
      SendMessageW(s.List, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
  }
  // Each column as wide as its heading or its widest cell, with the room a list view gives a cell's
  // text on either side.
  const int padding = MeasureFont(s.UiFont).X(8);
  for (size_t c = 0; c < columns.size(); ++c) {
    int width = TextWidth(s.UiFont, TrW("TOverview", columns[c].Heading));
    for (const TOverviewRow& row : s.Rows)
      if (c < row.Cells.size()) width = std::max(width, TextWidth(s.UiFont, WideFromUtf8(row.Cells[c])));
    SendMessageW(s.List, LVM_SETCOLUMNWIDTH, c + kFirstColumn, width + 2 * padding);
  }
  SendMessageW(s.List, LVM_SETCOLUMNWIDTH, 0, 0);
  // The lines painted across a row (a file's, an archive's, a finding's) fit in it: the last column
  // takes what the widest of them needs beyond the columns.
  const TFontCell cell = MeasureFont(s.UiFont);
  int columnsWidth = 0;
  for (size_t c = 0; c < columns.size() + kFirstColumn; ++c)
    columnsWidth += static_cast<int>(SendMessageW(s.List, LVM_GETCOLUMNWIDTH, c, 0));
  int widest = 0;
  for (const TOverviewRow& row : s.Rows) {
    // Z report rows have set the column widths already through their cells and carry no line
    // across the table.
    if (row.Kind == TOverviewRow::TKind::ZReport) continue;
    const int width = RowIndent(cell, row) + TextWidth(RowFont(s, row), WideFromUtf8(row.Text)) + cell.X(4);
    widest = std::max(widest, width);
  }
  if (widest > columnsWidth) {
    const auto last = static_cast<WPARAM>(columns.size() - 1 + kFirstColumn);
    const int lastWidth = static_cast<int>(SendMessageW(s.List, LVM_GETCOLUMNWIDTH, last, 0));
    // With columns of 500 pixels together and a widest line of 560, a last column of 90 becomes
    // 150.
    SendMessageW(s.List, LVM_SETCOLUMNWIDTH, last, lastWidth + widest - columnsWidth);
  }
}

// The window's size for its content: every column and row, within the work area of the monitor.
SIZE ContentSize(const TOverviewState& s) {
  const TFontCell cell = MeasureFont(s.UiFont);
  // Room for the scroll bar is counted even if it does not show; otherwise its appearance would
  // cover part of the last column.
  int width = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
  const int columns = static_cast<int>(OverviewColumns().size()) + kFirstColumn;
  for (int c = 0; c < columns; ++c) width += static_cast<int>(SendMessageW(s.List, LVM_GETCOLUMNWIDTH, c, 0));
  RECT itemRect{};
  itemRect.left = LVIR_BOUNDS;
  int rowHeight = cell.Height + 4;
  // With no rows there is no item to measure, and the estimate from the font's height stays.
  if (!s.Rows.empty() && SendMessageW(s.List, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&itemRect)))
    rowHeight = std::max(rowHeight, static_cast<int>(itemRect.bottom - itemRect.top));
  // Two rows more than the table has leave room for the headings. Ten rows of 20 pixels give 240
  // and the list's edges.
  int height = (static_cast<int>(s.Rows.size()) + 2) * rowHeight + 2 * GetSystemMetrics(SM_CYEDGE);
  const int margin = cell.X(7);
  width += 2 * margin;
  // Three margins: above the list, between the list and the buttons, and below the buttons.
  height += 3 * margin + cell.Y(14);
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_DLGMODALFRAME);
  RECT work{0, 0, 1024, 768};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(s.Owner ? s.Owner : s.Window, MONITOR_DEFAULTTONEAREST), &monitor))
    work = monitor.rcWork;
  // A long journal stops at the height of the work area and is scrolled; a very short one still
  // gets the minimum size.
  const int w = std::clamp<int>(frame.right - frame.left, cell.X(200), work.right - work.left);
  const int h = std::clamp<int>(frame.bottom - frame.top, cell.Y(80), work.bottom - work.top);
  return {w, h};
}

}  // namespace

void ShowOverview(HWND owner, const TJournalOverview& overview, const std::function<void()>& save) {
  RegisterOwnClass(kOverviewWindowClass, &OverviewProc);
  TOverviewState s;
  s.Owner = owner;
  s.Overview = &overview;
  s.Save = &save;
  s.Rows = OverviewRows(overview, [](const char* english) { return Tr("TOverview", english); });
  // The fonts are made before the window because its procedure measures UiFont as soon as the
  // state is attached.
  s.UiFont = CreateMessageFont(owner);
  s.BoldFont = StyledFont(s.UiFont, true, false);
  s.ItalicFont = StyledFont(s.UiFont, false, true);
  // To be called once the window is gone, since its controls use UiFont until then.
  auto freeFonts = [&s] {
    DeleteObject(s.UiFont);
    DeleteObject(s.BoldFont);
    DeleteObject(s.ItalicFont);
  };

  s.Window = CreateWindowExW(WS_EX_DLGMODALFRAME, kOverviewWindowClass, TrOverview("Journal overview").c_str(),
                             WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX & ~WS_MINIMIZEBOX, 0, 0, 400, 300, owner, nullptr,
                             GetModuleHandleW(nullptr), &s);
  if (!s.Window) {
    freeFonts();
    return;
  }
  SetProgramIcons(s.Window);
  s.List = CreateChild(s.Window, WC_LISTVIEWW, L"",
                       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, kOverviewListId,
                       s.UiFont, 0, 0, 10, 10);
  SendMessageW(s.List, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // Has to run before ContentSize, which reads the column widths back from the list.
  FillList(s);
  s.Buttons[0] = CreateChild(s.Window, WC_BUTTONW, TrOverview("&Copy"), WS_TABSTOP | BS_PUSHBUTTON, kIdCopyButton,
                             s.UiFont, 0, 0, 10, 10);
  s.Buttons[1] = CreateChild(s.Window, WC_BUTTONW, TrOverview("&Save as..."), WS_TABSTOP | BS_PUSHBUTTON,
                             kIdSaveButton, s.UiFont, 0, 0, 10, 10);
  s.Buttons[2] = CreateChild(s.Window, WC_BUTTONW, TrOverview("Close"), WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL,
                             s.UiFont, 0, 0, 10, 10);
  const SIZE size = ContentSize(s);
  SetWindowPos(s.Window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Needs the final size, so it follows SetWindowPos.
  CentreOver(s.Window, owner);
  // WM_SIZE comes only when the size really changes; this call places the controls even if the
  // content needs just the 400 by 300 the window was created with.
  LayoutOverview(s);

  // Modal: the owner takes no input until the window closes; Esc closes it.
  int quitCode = 0;
  bool quit = false;
  {
    TModalScope modal(owner);
    ShowWindow(s.Window, SW_SHOW);
    UpdateWindow(s.Window);
    SetFocus(s.List);
    // RunModalLoop gives false only for WM_QUIT, in which case the window may still be open.
    quit = !RunModalLoop(s.Window, [&s] { return s.Done; }, &quitCode);
    // After a WM_QUIT the window is destroyed here, because its procedure would otherwise keep a
    // pointer to the state on this stack.
    if (!s.Done) DestroyWindow(s.Window);
  }
  // The window was destroyed while the owner was still disabled and could not become active. The
  // scope has enabled it again by now, so it is activated explicitly.
  if (owner) SetActiveWindow(owner);
  freeFonts();
  // The modal loop has taken the WM_QUIT out of the queue, so it is posted again for the loop that
  // called this one.
  if (quit) PostQuitMessage(quitCode);
}

}  // namespace talonex::win32
