#include "Printing.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "JournalView.h"
#include "ModalWindow.h"
#include "Platform.h"
#include "Translate.h"
#include "ViewModel.h"
#include "Win32Text.h"
#include "uFileVersion.h"

namespace talonex::win32 {

namespace {

constexpr char kContext[] = "Printing";

std::string T(std::string_view source) {
  return Tr(kContext, source);
}

// Metrics of the fixed font measured at this size and divided down: a fixed-pitch font scales
// linearly, and a large size keeps the device's rounding out of the figures.
constexpr double kMeasurePoints = 100;
// The header: the system's message font at this size, a line and a rule under it.
constexpr double kHeaderPoints = 8;
// The journal's fixed font, as the view shows it.
constexpr wchar_t kTextFace[] = L"Courier New";

// A GDI object deleted at the end of its scope.
class TGdiObject {
 public:
  explicit TGdiObject(HGDIOBJ object) : object_(object) {}
  ~TGdiObject() {
    if (object_) DeleteObject(object_);
  }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  HGDIOBJ Get() const { return object_; }

 private:
  HGDIOBJ object_;
};

// An object selected into a DC for the scope; the DC's previous one is selected again after.
class TSelected {
 public:
  TSelected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~TSelected() { SelectObject(dc_, old_); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The pixel height of a font of `points` on the device (negative: the character's height, as
// LOGFONT takes it).
LONG FontHeight(HDC dc, double points) {
  return -std::max<LONG>(1, std::lround(points * GetDeviceCaps(dc, LOGPIXELSY) / 72.0));
}

HFONT TextFont(HDC dc, double points, const TCharStyle& style = {}) {
  LOGFONTW font{};
  font.lfHeight = FontHeight(dc, points);
  font.lfWeight = style.Bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = style.Italic;
  font.lfUnderline = style.Underline;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::wcscpy(font.lfFaceName, kTextFace);
  return CreateFontIndirectW(&font);
}

HFONT HeaderFont(HDC dc) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) font = metrics.lfMessageFont;
  font.lfHeight = FontHeight(dc, kHeaderPoints);
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  return CreateFontIndirectW(&font);
}

// The advance of one character of a fixed font and its line spacing, in the device's pixels.
struct TCellSize {
  int Advance = 0;
  int LineSpacing = 0;
};

TCellSize MeasureCell(HDC dc, HFONT font) {
  TSelected selected(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  return {std::max<int>(1, zero.cx), std::max<int>(1, tm.tmHeight + tm.tmExternalLeading)};
}

int HeaderLineSpacing(HDC dc) {
  TGdiObject font(HeaderFont(dc));
  return MeasureCell(dc, static_cast<HFONT>(font.Get())).LineSpacing;
}

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void DrawLine(HDC dc, const std::wstring& text, RECT r, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintHeader(HDC dc, POINT origin, const TPageLayout& layout, const TPrintHeaderFields& fields, size_t page) {
  // The source at the left (shortened in the middle if it must be), the ECR in the middle, the date
  // and the page number at the right; a thin rule under it.
  TPrintHeaderWords words{T("Downloaded"), T("ECR ID")};
  TPrintHeader header = PageHeader(fields, page, layout.PageCount(), words);
  TGdiObject font(HeaderFont(dc));
  TSelected selected(dc, font.Get());
  const int spacing = MeasureCell(dc, static_cast<HFONT>(font.Get())).LineSpacing;
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  const std::wstring left = WideFromUtf8(header.Left), middle = WideFromUtf8(header.Middle),
                     right = WideFromUtf8(header.Right);
  const int x0 = static_cast<int>(std::lround(layout.Margins().Left)) - origin.x;
  const int y0 = static_cast<int>(std::lround(layout.Margins().Top)) - origin.y;
  const int width = static_cast<int>(layout.TextWidth());
  const int room = std::max(0, width - TextWidth(dc, right) - TextWidth(dc, middle) - 4 * TextWidth(dc, L" "));
  const int leftWidth = middle.empty() ? room : room / 2;
  DrawLine(dc, left, RECT{x0, y0, x0 + leftWidth, y0 + spacing}, DT_LEFT | DT_PATH_ELLIPSIS);
  DrawLine(dc, middle, RECT{x0, y0, x0 + width, y0 + spacing}, DT_CENTER);
  DrawLine(dc, right, RECT{x0, y0, x0 + width, y0 + spacing}, DT_RIGHT);
  const int ruleY = y0 + spacing * 5 / 4;
  TGdiObject pen(CreatePen(PS_SOLID, 0, RGB(128, 128, 128)));
  TSelected penSelected(dc, pen.Get());
  MoveToEx(dc, x0, ruleY, nullptr);
  LineTo(dc, x0 + width, ruleY);
}

// The fonts of the text's styles at one size, made when first asked for.
class TStyleFonts {
 public:
  TStyleFonts(HDC dc, double points) : dc_(dc), points_(points) {}
  ~TStyleFonts() {
    for (HFONT font : fonts_)
      if (font) DeleteObject(font);
  }
  TStyleFonts(const TStyleFonts&) = delete;
  TStyleFonts& operator=(const TStyleFonts&) = delete;
  HFONT Get(const TCharStyle& style) {
    const size_t index = (style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0);
    if (!fonts_[index]) fonts_[index] = TextFont(dc_, points_, style);
    return fonts_[index];
  }

 private:
  HDC dc_;
  double points_;
  HFONT fonts_[8] = {};
};

// Paints a piece of a row at the column `column` of its line (tabs to the line's tab stops), each
// character in a cell of `advance` pixels, the row's first column at x0; gives the column after it.
size_t PaintPiece(HDC dc, std::string_view piece, size_t column, int x0, size_t rowColumn, int y, int advance) {
  const std::wstring wide = WideFromUtf8(piece);
  std::wstring shown;
  std::vector<INT> cells;
  shown.reserve(wide.size());
  cells.reserve(wide.size());
  const size_t first = column;
  for (size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (c == L'\t') {
      const size_t next = (column / kTabColumns + 1) * kTabColumns;
      for (; column < next; ++column) {
        shown.push_back(L' ');
        cells.push_back(advance);
      }
      continue;
    }
    shown.push_back(c);
    // A pair of surrogates is one character: its cell goes with the first half.
    const bool high = c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size();
    cells.push_back(advance);
    if (high) {
      shown.push_back(wide[++i]);
      cells.push_back(0);
    }
    ++column;
  }
  if (!shown.empty()) {
    const int x = x0 + static_cast<int>(first - rowColumn) * advance;
    ExtTextOutW(dc, x, y, 0, nullptr, shown.c_str(), static_cast<UINT>(shown.size()), cells.data());
  }
  return column;
}

// ---- the printer ----

[[noreturn]] void ThrowPrintError() {
  throw Exception(T("Printing failed: ") + Win32ErrorText(GetLastError()));
}

class TPrintProgress;
TPrintProgress* gProgress = nullptr;

// The progress of a print job: a small window (shown once the job takes longer than half a second)
// with the page being printed and Cancel; the main window stays disabled meanwhile, and the window's
// messages run between pages and while the system spools (the abort procedure).
class TPrintProgress {
 public:

  TPrintProgress(HWND owner, std::chrono::milliseconds showAfter)
      : started_(std::chrono::steady_clock::now()), showAfter_(showAfter) {
    modal_.emplace(owner);
    RegisterOwnClass(kPrintProgressClass, &TPrintProgress::WindowProc);
    font_ = CreateMessageFont(owner);
    const TFontCell cell = MeasureFont(font_);
    hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kPrintProgressClass,
                            WideFromUtf8(ApplicationTitle(ProgramFileName())).c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner,
                            nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) ThrowPrintError();
    SetProgramIcons(hwnd_);
    const int margin = cell.X(7), top = cell.Y(7), width = cell.Width * 36;
    int y = top;
    CreateChild(hwnd_, L"STATIC", WideFromUtf8(T("Printing...")), SS_LEFT | SS_NOPREFIX, 101, font_, margin, y,
                width, cell.Height);
    y += cell.Height + cell.Y(2);
    page_ = CreateChild(hwnd_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 102, font_, margin, y, width, cell.Height);
    y += cell.Height + cell.Y(7);
    const std::wstring cancel = WideFromUtf8(T("Cancel"));
    const int buttonWidth = std::max(cell.X(50), win32::TextWidth(font_, cancel) + cell.X(8));
    CreateChild(hwnd_, L"BUTTON", cancel, BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, font_,
                margin + width - buttonWidth, y, buttonWidth, cell.Y(14));
    y += cell.Y(14) + top;
    SetClientSize(hwnd_, width + 2 * margin, y);
    CentreOver(hwnd_, owner);
    gProgress = this;
  }

  ~TPrintProgress() {
    gProgress = nullptr;
    modal_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
    if (quit_) PostQuitMessage(quitCode_);
  }
  TPrintProgress(const TPrintProgress&) = delete;
  TPrintProgress& operator=(const TPrintProgress&) = delete;

  bool operator()(size_t page, size_t pages) {
    SetWindowTextW(page_, WideFromUtf8(FillArgs(T("Page %1 of %2"), {std::to_string(page + 1),
                                                                       std::to_string(pages)}))
                              .c_str());
    return Pump();
  }

  // Runs the waiting messages; false once the user cancelled (or the program is to end).
  bool Pump() {
    if (!shown_ && std::chrono::steady_clock::now() - started_ >= showAfter_) {
      shown_ = true;
      ShowWindow(hwnd_, SW_SHOW);
      UpdateWindow(hwnd_);
    }
    if (!quit_ && !PumpWaitingMessages(hwnd_, &quitCode_)) {
      quit_ = true;
      cancelled_ = true;
    }
    return !cancelled_;
  }
  bool Cancelled() const { return cancelled_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = WindowObject<TPrintProgress>(hwnd, msg, lp);
    if (self && ((msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) || msg == WM_CLOSE)) {
      self->cancelled_ = true;
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  std::optional<TModalScope> modal_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds showAfter_;
  HWND hwnd_ = nullptr;
  HWND page_ = nullptr;
  HFONT font_ = nullptr;
  bool shown_ = false;
  bool cancelled_ = false;
  bool quit_ = false;
  int quitCode_ = 0;
};

BOOL CALLBACK AbortProc(HDC, int) {
  return gProgress ? gProgress->Pump() : TRUE;
}

class TPrinterTarget : public TPageTarget {
 public:
  TPrinterTarget(HDC dc, HGLOBAL devMode, std::wstring docName)
      : dc_(dc), devMode_(devMode), docName_(std::move(docName)) {}
  ~TPrinterTarget() override { Abort(); }
  TPrinterTarget(const TPrinterTarget&) = delete;
  TPrinterTarget& operator=(const TPrinterTarget&) = delete;

  HDC Device() override { return dc_; }
  SIZE PaperSize() override { return {GetDeviceCaps(dc_, PHYSICALWIDTH), GetDeviceCaps(dc_, PHYSICALHEIGHT)}; }
  TPageMargins Unprintable() override {
    const double left = GetDeviceCaps(dc_, PHYSICALOFFSETX), top = GetDeviceCaps(dc_, PHYSICALOFFSETY);
    const SIZE paper = PaperSize();
    return {left, top, std::max(0.0, paper.cx - left - GetDeviceCaps(dc_, HORZRES)),
            std::max(0.0, paper.cy - top - GetDeviceCaps(dc_, VERTRES))};
  }
  bool Landscape() override { return GetDeviceCaps(dc_, PHYSICALWIDTH) > GetDeviceCaps(dc_, PHYSICALHEIGHT); }
  bool TurnToLandscape() override {
    if (!devMode_ || started_) return false;
    auto* mode = static_cast<DEVMODEW*>(GlobalLock(devMode_));
    if (!mode) return false;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    mode->dmFields |= DM_ORIENTATION;
    const bool reset = ResetDCW(dc_, mode) != nullptr;
    GlobalUnlock(devMode_);
    return reset && Landscape();
  }
  HDC StartPage() override {
    if (!started_) {
      DOCINFOW doc{};
      doc.cbSize = sizeof(doc);
      doc.lpszDocName = docName_.c_str();
      if (StartDocW(dc_, &doc) <= 0) throw Exception("The printer could not be started.");
      started_ = true;
    }
    if (::StartPage(dc_) <= 0) Failed();
    return dc_;
  }
  void EndPage() override {
    if (::EndPage(dc_) <= 0) Failed();
  }
  void Finish() override {
    if (started_ && EndDoc(dc_) <= 0) Failed();
    started_ = false;
  }
  void Abort() noexcept override {
    if (started_) AbortDoc(dc_);
    started_ = false;
  }

 private:
  // A page refused because the user cancelled while the system spooled is no error: the next
  // progress step ends the job.
  void Failed() {
    if (!gProgress || !gProgress->Cancelled()) ThrowPrintError();
  }

  HDC dc_;
  HGLOBAL devMode_;
  std::wstring docName_;
  bool started_ = false;
};

// The target as the page rules measure it.
class TTargetDevice : public TPrintDevice {
 public:
  TTargetDevice(TPageTarget& target, double preferredPoints, bool mayTurn)
      : target_(target), preferred_(preferredPoints), mayTurn_(mayTurn) {}
  TPageGeometry Measure() override {
    HDC dc = target_.Device();
    const SIZE paper = target_.PaperSize();
    TGdiObject font(TextFont(dc, kMeasurePoints));
    const TCellSize cell = MeasureCell(dc, static_cast<HFONT>(font.Get()));
    TPageGeometry g;
    g.PaperWidth = paper.cx;
    g.PaperHeight = paper.cy;
    g.Unprintable = target_.Unprintable();
    g.UnitsPerMm = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    // The size the font was made at, its height rounded to the device's pixels.
    const double measured = -static_cast<double>(FontHeight(dc, kMeasurePoints)) * 72.0 / GetDeviceCaps(dc, LOGPIXELSY);
    g.AdvancePerPoint = cell.Advance / measured;
    g.LineSpacingPerPoint = cell.LineSpacing / measured;
    g.HeaderHeight = HeaderLineSpacing(dc) * 2;
    g.PreferredPoints = preferred_;
    g.MayTurn = mayTurn_ && !target_.Landscape();
    return g;
  }
  talonex::TFontCell MeasureFont(double points) override {
    HDC dc = target_.Device();
    TGdiObject font(TextFont(dc, points));
    const TCellSize cell = MeasureCell(dc, static_cast<HFONT>(font.Get()));
    return {static_cast<double>(cell.Advance), static_cast<double>(cell.LineSpacing)};
  }
  bool TurnToLandscape() override { return target_.TurnToLandscape(); }

 private:
  TPageTarget& target_;
  double preferred_;
  bool mayTurn_;
};

}  // namespace

std::unique_ptr<TPageLayout> PlanPages(const TLineSource& lines, TPageTarget& target, double preferredPoints,
                                       bool mayTurn) {
  TTargetDevice device(target, preferredPoints, mayTurn);
  return PlanPages(lines, device);
}

void PaintPage(HDC dc, POINT origin, const TLineSource& lines, const TPageLayout& layout,
               const TPrintHeaderFields& fields, size_t page) {
  const int saved = SaveDC(dc);
  PaintHeader(dc, origin, layout, fields, page);

  TStyleFonts fonts(dc, layout.PointSize());
  const TCellSize cell = MeasureCell(dc, fonts.Get({}));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  const int left = static_cast<int>(std::lround(layout.Margins().Left)) - origin.x;
  double top = layout.RowsTop() - origin.y;
  for (const TPrintRow& row : layout.PageRows(page)) {
    const int y = static_cast<int>(std::lround(top));
    top += layout.LineHeight();
    if (row.End == row.Begin) continue;
    const int x0 = left + (row.Continuation ? static_cast<int>(kWrapIndent) * cell.Advance : 0);
    // Tabs keep the stops of the whole line.
    const size_t rowColumn = row.Begin == 0 ? 0 : LineColumns(lines.Line(row.Line).substr(0, row.Begin));
    size_t column = rowColumn;
    size_t offset = 0;  // of the piece in its line
    lines.ForEachPieceOfLine(row.Line, [&](std::string_view piece, const TTextStyle& style) {
      // The part of the piece inside the row.
      const size_t from = std::max(offset, row.Begin), to = std::min(offset + piece.size(), row.End);
      const size_t at = offset;
      offset += piece.size();
      if (from >= to) return;
      SelectObject(dc, fonts.Get(style.Style));
      SetTextColor(dc, RGB(style.Color.R, style.Color.G, style.Color.B));
      column = PaintPiece(dc, piece.substr(from - at, to - from), column, x0, rowColumn, y, cell.Advance);
    });
  }
  RestoreDC(dc, saved);
}

TPrintResult PrintPages(TPageTarget& target, const TLineSource& lines, double preferredPoints,
                        const TPrintHeaderFields& fields, const TPrintProgressFn& progress) {
  TPrintResult result;
  try {
    // A page the user turned already stays so; where the target cannot turn, the long lines wrap.
    std::unique_ptr<TPageLayout> layout = PlanPages(lines, target, preferredPoints, true);
    const size_t pages = layout->PageCount();
    for (size_t page = 0; page < pages; ++page) {
      if (progress && !progress(page, pages)) {
        target.Abort();
        return result;
      }
      HDC dc = target.StartPage();
      const TPageMargins unprintable = target.Unprintable();
      PaintPage(dc, POINT{static_cast<LONG>(unprintable.Left), static_cast<LONG>(unprintable.Top)}, lines, *layout,
                fields, page);
      target.EndPage();
      ++result.Pages;
    }
    target.Finish();
  } catch (...) {
    target.Abort();
    throw;
  }
  result.Completed = true;
  return result;
}

TPrintResult PrintPagesWithProgress(HWND owner, TPageTarget& target, const TLineSource& lines, double preferredPoints,
                                    const TPrintHeaderFields& fields, std::chrono::milliseconds showAfter) {
  TPrintProgress progress(owner, showAfter);
  return PrintPages(target, lines, preferredPoints, fields, std::ref(progress));
}

bool PrintWithDialog(HWND owner, const TJournalView& view, const TPrintHeaderFields& fields) {
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  if (!PrintDlgW(&dialog)) {
    // Without a printer the dialog has said so itself ("install a printer"): nothing more to tell.
    const DWORD code = CommDlgExtendedError();
    if (code == 0 || code == PDERR_NODEFAULTPRN) return false;
    throw Exception(Format("The print dialog failed (error 0x%04lX).", static_cast<unsigned long>(code)));
  }
  struct TRelease {
    PRINTDLGW& d;
    ~TRelease() {
      if (d.hDC) DeleteDC(d.hDC);
      if (d.hDevMode) GlobalFree(d.hDevMode);
      if (d.hDevNames) GlobalFree(d.hDevNames);
    }
  } release{dialog};
  if (!dialog.hDC) throw Exception("The printer could not be started.");

  const std::string title = DocumentTitle(fields, "", ApplicationTitle(ProgramFileName()));
  TPrinterTarget target(dialog.hDC, dialog.hDevMode, WideFromUtf8(title));
  // The progress window's messages run while the system spools a page, and its Cancel stops that.
  SetAbortProc(dialog.hDC, &AbortProc);
  // Held for the job: the progress window lets messages run, and the view may be given other lines.
  const std::shared_ptr<const TLineSource> lines = view.SharedSource();
  return PrintPagesWithProgress(owner, target, *lines, ZoomPoints(view.Zoom()), fields).Completed;
}

}  // namespace talonex::win32
