#include "MainWindow.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "About.h"
#include "AccessKeys.h"
#include "CommandIds.h"
#include "Exception.h"
#include "IniFile.h"
#include "LogFile.h"
#include "ModalWindow.h"
#include "OverviewWindow.h"
#include "Platform.h"
#include "Printing.h"
#include "Question.h"
#include "RegionalSettings.h"
#include "StatusWindow.h"
#include "TextQuestion.h"
#include "Translate.h"
#include "UserGuide.h"
#include "Win32Text.h"
#include "WindowPlacement.h"

namespace talonex::win32 {

namespace {

// The size the window asks for at 96 dpi, its frame included.
constexpr int kOuterWidth = 796;
constexpr int kOuterHeight = 556;
// The smallest it may be made, at 96 dpi.
constexpr int kMinWidth = 420;
constexpr int kMinHeight = 240;
// A passing message in the status bar stays this long.
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusMilliseconds = 10000;
// Posted to itself: a file dropped or named on the command line is opened once the drop has ended.
constexpr UINT kOpenPending = WM_APP + 1;

std::wstring TrMain(const char* source) { return TrW("TfmMain", source); }

// Pixels at the window's dots per inch.
int Scale(HWND hwnd, int pixels96) { return MulDiv(pixels96, static_cast<int>(WindowDpi(hwnd)), 96); }

// The space around the notice bar's text, and the panel's margin.
constexpr int kMargin = 6;
constexpr UINT kNoticeTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

// The notice bar is a static text (its text and role as the system's) that paints itself, whenever
// the system asks, so that what covered it never stays on the screen: its colour over the whole of it,
// the system's warning sign at the left and the text wrapped beside it.
struct TNoticeBarLayout {
  RECT Icon;
  RECT Text;
};
TNoticeBarLayout NoticeBarLayout(HWND window, const RECT& client) {
  const int margin = Scale(window, kMargin), icon = Scale(window, 16);
  TNoticeBarLayout layout;
  layout.Icon = RECT{client.left + margin, client.top + margin, client.left + margin + icon, client.top + margin + icon};
  const LONG textLeft = layout.Icon.right + margin;
  layout.Text = RECT{textLeft, client.top + margin, std::max(textLeft + 1, client.right - margin), client.bottom - margin};
  return layout;
}

// The height of the bar `width` wide that shows the text in the font selected into `dc`.
int NoticeBarHeight(HWND window, HDC dc, const std::wstring& text, int width) {
  TNoticeBarLayout layout = NoticeBarLayout(window, RECT{0, 0, width, 0});
  RECT r{0, 0, layout.Text.right - layout.Text.left, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | kNoticeTextFormat);
  const int margin = Scale(window, kMargin);
  return std::max(static_cast<int>(r.bottom), static_cast<int>(layout.Icon.bottom - layout.Icon.top)) + 2 * margin;
}

void PaintNoticeBar(HWND bar, HDC dc, HBRUSH brush) {
  RECT client;
  GetClientRect(bar, &client);
  FillRect(dc, &client, brush);
  TNoticeBarLayout layout = NoticeBarLayout(bar, client);
  const int icon = layout.Icon.right - layout.Icon.left;
  if (auto warning = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, icon, icon, LR_SHARED)))
    DrawIconEx(dc, layout.Icon.left, layout.Icon.top, warning, icon, icon, 0, nullptr, DI_NORMAL);
  std::wstring shown = WindowText(bar);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &layout.Text, kNoticeTextFormat);
  SelectObject(dc, old);
}

LRESULT CALLBACK NoticeBarProc(HWND bar, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR brush) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills it all
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(bar, &ps);
      PaintNoticeBar(bar, dc, reinterpret_cast<HBRUSH>(brush));
      EndPaint(bar, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintNoticeBar(bar, reinterpret_cast<HDC>(wp), reinterpret_cast<HBRUSH>(brush));
      return 0;
    case WM_SETTEXT:
    case WM_SIZE: {
      // New text, or another width to wrap it at: all of it anew.
      LRESULT result = DefSubclassProc(bar, msg, wp, lp);
      InvalidateRect(bar, nullptr, FALSE);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(bar, &NoticeBarProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(bar, msg, wp, lp);
}

// The free areas of the screens there are, the primary screen's first.
std::vector<TScreenRect> WorkAreas() {
  std::vector<TScreenRect> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        auto& found = *reinterpret_cast<std::vector<TScreenRect>*>(list);
        const RECT& r = info.rcWork;
        TScreenRect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          found.insert(found.begin(), area);
        else
          found.push_back(area);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  if (areas.empty()) areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  return areas;
}

// The folder the window's memory is kept in: %APPDATA%\Talonex (made when missing).
std::string MemoryFolder() {
  // The shell allocates this string and the caller has to release it with CoTaskMemFree, also when
  // the call fails. An empty result tells the callers that there is nowhere to keep the memory.
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path))) {
    folder = Utf8FromWide(path) + "\\Talonex";
    CoTaskMemFree(path);
    // The result is not looked at: the call also fails when the folder already exists, which is
    // the usual case.
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
  } else {
    if (path) CoTaskMemFree(path);
  }
  return folder;
}

// Found (and its folder made) once: the memory is written at every change of it.
const std::string& MemoryFile() {
  // An empty name is kept for the whole run as well, so each user of it tests for empty and then
  // goes without the memory.
  static const std::string file = [] {
    std::string folder = MemoryFolder();
    return folder.empty() ? std::string() : folder + "\\window.ini";
  }();
  return file;
}

// The filter of a request as the system's dialogs take it: pairs of zero-ended texts, two zeros at
// the end; the descriptions in the user's language.
std::wstring DialogFilter(const std::string& filter) {
  // The pair "Text" and "*.txt" becomes Text, zero, *.txt, zero, and then the closing zero. The
  // zeros are pushed one by one because appending a literal would stop at its first zero.
  std::wstring out;
  for (const auto& [description, pattern] : SplitFilter(filter)) {
    out += TrW("TfmMain", description);
    out.push_back(L'\0');
    out += WideFromUtf8(pattern);
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

}  // namespace

// ---- TComboList ----

void TComboList::Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }

// A sorted list keeps its order by inserting here, so items have to come in through this method
// and not by messages of their own.
void TComboList::Add(const std::string& text) {
  std::wstring wide = WideFromUtf8(text);
  if (!sorted_) {
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    return;
  }
  // Text order without regard to case (COM1, COM10, COM2).
  size_t n = Count();
  // Walks past each item that is not greater than the new text. With COM1 and COM2 in the list,
  // COM10 passes COM1, stops at COM2 and goes in at index 1; a text equal to an item lands after
  // it.
  size_t at = 0;
  while (at < n && CompareStringOrdinal(WideFromUtf8(Item(at)).c_str(), -1, wide.c_str(), -1, TRUE) != CSTR_GREATER_THAN)
    ++at;
  // When no item is greater, the index equals the count and the text goes in at the end.
  // CB_INSERTSTRING puts the item exactly where it is told and does no sorting.
  SendMessageW(hwnd_, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(wide.c_str()));
}

// CB_ERR is negative and is taken as an empty list, so the loops over the items simply do not run.
size_t TComboList::Count() const {
  LRESULT n = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

std::string TComboList::Item(size_t index) const {
  LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0);
  // An index outside the list throws instead of giving an empty text, so that a caller cannot take
  // it for an item without text.
  if (n == CB_ERR) throw std::out_of_range("TComboList::Item");
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return Utf8FromWide(text);
}

// An index of -1 takes the selection away and leaves the closed list blank.
void TComboList::SetItemIndex(int index) { SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

// CB_ERR is -1, so "nothing selected" comes out as -1, the same value that SetItemIndex takes.
int TComboList::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

// ---- TMainWindow ----

TMainWindow::TMainWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TMainWindow::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&wc)) RaiseWin32Error("RegisterClassEx");
    registered = true;
  }
  hwnd_ = CreateWindowExW(WS_EX_ACCEPTFILES, kMainWindowClass, L"Talonex", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                          CW_USEDEFAULT, CW_USEDEFAULT, kOuterWidth, kOuterHeight, nullptr, nullptr, instance, this);
  if (!hwnd_) RaiseWin32Error("CreateWindowEx");
  SetProgramIcons(hwnd_);
  CreateControls();
  CreateMenus();
  cbPort_.Attach(GetDlgItem(hwnd_, kIdPortList));
  cbSpeed_.Attach(GetDlgItem(hwnd_, kIdSpeedList));
  InstallStatusWindowRunner(hwnd_);
  logic_ = std::make_unique<TMainLogic>(*view_, cbSpeed_, cbPort_, ports_, *this);
  window_ = std::make_unique<TWindowLogic>(*logic_, *this);
  logic_->FormCreate();
  if (!terminated_) window_->Start();
  ShowCounts();
  Layout();
}

TMainWindow::~TMainWindow() {
  // The logic is told first, while the window and its controls still exist.
  if (logic_) logic_->FormDestroy();
  if (hwnd_) {
    // Cuts the window loose from the object: the messages sent by DestroyWindow then go to
    // DefWindowProcW and not into a half-destroyed object. WM_DESTROY is therefore not handled
    // here and posts no quit message. After a normal close hwnd_ is already null and this whole
    // step is skipped.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // The font and the brush are deleted after the window, because its controls use them until they
  // are gone.
  if (uiFont_) DeleteObject(uiFont_);
  if (noticeBrush_) DeleteObject(noticeBrush_);
}

// Has to follow the failed call directly, since another system call in between could replace the
// error code it reads.
void TMainWindow::RaiseWin32Error(const char* call) {
  throw std::runtime_error(std::string(call) + ": " + Win32ErrorText(GetLastError()));
}

// Also stores the cell size from which Layout takes its heights and widths, so Layout has to run
// after it. The old font is deleted at once unless the caller has set uiFont_ to null first, as
// WM_DPICHANGED does while the controls still use it.
void TMainWindow::MakeUiFont() {
  if (uiFont_) DeleteObject(uiFont_);
  uiFont_ = CreateMessageFont(hwnd_);
  TFontCell cell = MeasureFont(uiFont_);
  fontHeight_ = cell.Height;
  fontWidth_ = cell.Width;
}

// The position and size are only placeholders until Layout moves the control. uiFont_ has to exist
// by now, which is why CreateControls begins with MakeUiFont.
HWND TMainWindow::Child(const wchar_t* className, const std::wstring& text, DWORD style, int id) {
  return CreateChild(hwnd_, className, text, style, id, uiFont_, 0, 0, 10, 10);
}

void TMainWindow::CreateControls() {
  MakeUiFont();
  button_ = Child(WC_BUTTONW, TrMain("&Read electronic journal"), WS_TABSTOP | BS_PUSHBUTTON, kIdReadButton);
  portLabel_ = Child(WC_STATICW, TrMain("&Port:"), SS_LEFT | SS_CENTERIMAGE, kIdPortLabel);
  panelEnglish_ = {{button_, "&Read electronic journal"}, {portLabel_, "&Port:"}};
  Child(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kIdPortList);
  speedLabel_ = Child(WC_STATICW, TrMain("&Speed:"), SS_LEFT | SS_CENTERIMAGE, kIdSpeedLabel);
  panelEnglish_.emplace_back(speedLabel_, "&Speed:");
  Child(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kIdSpeedList);
  progress_ = Child(PROGRESS_CLASSW, L"", 0, 0);
  SendMessageW(progress_, PBM_SETRANGE32, 0, 1000);
  ShowWindow(progress_, SW_HIDE);
  notice_ = Child(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kIdNoticeBar);
  ShowWindow(notice_, SW_HIDE);
  noticeBrush_ = CreateSolidBrush(kNoticeBarColour);
  SetWindowSubclass(notice_, &NoticeBarProc, 0, reinterpret_cast<DWORD_PTR>(noticeBrush_));
  view_ = std::make_unique<TJournalView>(hwnd_, kIdView);
  // A long render lets the window show its progress and repaint.
  view_->OnBusy = [this] {
    if (window_) window_->RenderBusy();
  };
  view_->OnZoom = [this](int steps) {
    if (window_) window_->ZoomChanged(steps);
    ShowZoom();
  };
  // The counts are made anew only when the text shown changed.
  view_->OnTextChange = [this] { ShowCounts(); };
  view_->SetHint(TrW(EmptyViewHint()));
  // A search that takes longer than a moment shows its progress in the panel; Esc stops it.
  view_->FindProgress = [this]() -> TLineSource::TStepFn {
    auto start = std::chrono::steady_clock::now();
    return [this, start, shown = false](size_t done, size_t lines) mutable {
      if (!shown && std::chrono::steady_clock::now() - start < TBusyThrottle::kQuiet) return true;
      shown = true;
      ShowWindow(progress_, SW_SHOW);
      SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(lines ? done * 1000 / lines : 0), 0);
      UpdateWindow(progress_);
      return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0;
    };
  };
  status_ = Child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kIdStatusBar);

  // Tooltips of the button and the lists, as the Qt window has them.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (tooltip_) {
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(hwnd_, 400));
    auto tip = [this](HWND control, const char* source) {
      tipTexts_.push_back(TrMain(source));
      TTTOOLINFOW info{};
      info.cbSize = sizeof info;
      info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      info.hwnd = hwnd_;
      info.uId = reinterpret_cast<UINT_PTR>(control);
      info.lpszText = tipTexts_.back().data();
      SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    };
    tipTexts_.reserve(4);
    tip(button_, "Receive the electronic journal from the register (F5)");
    tip(GetDlgItem(hwnd_, kIdPortList), "Choose the port for reading the fiscal printer");
    tip(GetDlgItem(hwnd_, kIdSpeedList), "The line speed set on the register");
  }
}

void TMainWindow::CreateMenus() {
  menu_ = CreateMenu();
  auto item = [this](HMENU menu, int id, const char* context, const char* source, const wchar_t* keys = nullptr) {
    itemEnglish_[static_cast<UINT>(id)] = source;
    std::wstring text = TrW(context, source);
    if (keys) text += std::wstring(L"\t") + keys;
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
  };
  auto popup = [this](HMENU menu, HMENU sub, const char* source) {
    menuEnglish_[sub] = source;
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), TrMain(source).c_str());
  };
  fileMenu_ = CreatePopupMenu();
  item(fileMenu_, kIdRead, "TfmMain", "Read electronic &journal", L"F5");
  AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
  item(fileMenu_, kIdNew, "TfmMain", "&New", L"Ctrl+N");
  item(fileMenu_, kIdOpen, "TfmMain", "&Open...", L"Ctrl+O");
  recentMenu_ = CreatePopupMenu();
  popup(fileMenu_, recentMenu_, "Open &Recent");
  item(fileMenu_, kIdSave, "TfmMain", "&Save", L"Ctrl+S");
  item(fileMenu_, kIdSaveAs, "TfmMain", "Save &As...", L"Ctrl+Shift+S");
  item(fileMenu_, kIdExport, "TfmMain", "&Export...", L"Ctrl+E");
  AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
  item(fileMenu_, kIdPrint, "TfmMain", "&Print...", L"Ctrl+P");
  AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
  item(fileMenu_, kIdExit, "TfmMain", "E&xit", L"Alt+F4");
  popup(menu_, fileMenu_, "&File");

  editMenu_ = CreatePopupMenu();
  item(editMenu_, kIdCopy, "TfmMain", "&Copy", L"Ctrl+C");
  item(editMenu_, kIdSelectAll, "TfmMain", "Select &All", L"Ctrl+A");
  AppendMenuW(editMenu_, MF_SEPARATOR, 0, nullptr);
  item(editMenu_, kIdFind, "TfmMain", "&Find...", L"Ctrl+F");
  item(editMenu_, kIdFindNext, "TfmMain", "Find &Next", L"F3");
  item(editMenu_, kIdFindPrevious, "TfmMain", "Find &Previous", L"Shift+F3");
  popup(menu_, editMenu_, "&Edit");

  viewMenu_ = CreatePopupMenu();
  item(viewMenu_, kIdZoomIn, "TfmMain", "Zoom &In", L"Ctrl++");
  item(viewMenu_, kIdZoomOut, "TfmMain", "Zoom &Out", L"Ctrl+-");
  item(viewMenu_, kIdZoomReset, "TfmMain", "&Normal Size", L"Ctrl+0");
  AppendMenuW(viewMenu_, MF_SEPARATOR, 0, nullptr);
  item(viewMenu_, kIdOverview, "TfmMain", "&Journal overview...", L"Ctrl+Shift+O");
  popup(menu_, viewMenu_, "&View");

  HMENU help = CreatePopupMenu();
  item(help, kIdUserGuide, "TfmMain", "&User Guide", L"F1");
  item(help, kIdAbout, "TfmMain", "&About");
  popup(menu_, help, "&Help");
  SetMenu(hwnd_, menu_);

  // The keys of the commands: the same WM_COMMAND as the menu items.
  const ACCEL keys[] = {
      {FVIRTKEY, VK_F5, kIdRead},
      {FVIRTKEY | FCONTROL, 'N', kIdNew},
      {FVIRTKEY | FCONTROL, 'O', kIdOpen},
      {FVIRTKEY | FCONTROL, 'S', kIdSave},
      {FVIRTKEY | FCONTROL | FSHIFT, 'S', kIdSaveAs},
      {FVIRTKEY | FCONTROL, 'E', kIdExport},
      {FVIRTKEY | FCONTROL, 'P', kIdPrint},
      {FVIRTKEY | FCONTROL, 'C', kIdCopy},
      {FVIRTKEY | FCONTROL, VK_INSERT, kIdCopy},
      {FVIRTKEY | FCONTROL, 'A', kIdSelectAll},
      {FVIRTKEY | FCONTROL, 'F', kIdFind},
      {FVIRTKEY, VK_F3, kIdFindNext},
      {FVIRTKEY | FSHIFT, VK_F3, kIdFindPrevious},
      {FVIRTKEY | FCONTROL, VK_OEM_PLUS, kIdZoomIn},
      {FVIRTKEY | FCONTROL, VK_ADD, kIdZoomIn},
      {FVIRTKEY | FCONTROL, VK_OEM_MINUS, kIdZoomOut},
      {FVIRTKEY | FCONTROL, VK_SUBTRACT, kIdZoomOut},
      {FVIRTKEY | FCONTROL, '0', kIdZoomReset},
      {FVIRTKEY | FCONTROL, VK_NUMPAD0, kIdZoomReset},
      {FVIRTKEY | FCONTROL | FSHIFT, 'O', kIdOverview},
      {FVIRTKEY, VK_F1, kIdUserGuide},
  };
  accelerators_ = CreateAcceleratorTableW(const_cast<ACCEL*>(keys), static_cast<int>(std::size(keys)));
}

void TMainWindow::Layout() {
  if (!hwnd_ || !view_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  int width = client.right;
  int margin = Scale(hwnd_, kMargin);
  int gap = Scale(hwnd_, 8);
  int rowHeight = fontHeight_ + Scale(hwnd_, 10);
  int y = margin;
  // Every child moved at once and repainted where it lands: none keeps the pixels of what stood
  // there before.
  struct TPlace {
    HWND Window;
    RECT Rect;
  };
  std::vector<TPlace> places;
  auto place = [&places](HWND window, int x, int top, int w, int h) {
    places.push_back({window, RECT{x, top, x + w, top + h}});
  };
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, uiFont_);
  auto textWidth = [dc](HWND control) {
    std::wstring text = WindowText(control);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return static_cast<int>(r.right);
  };
  int x = margin;
  int buttonWidth = textWidth(button_) + 4 * fontWidth_;
  place(button_, x, y, buttonWidth, rowHeight);
  x += buttonWidth + 2 * gap;
  int comboWidth = 14 * fontWidth_ + GetSystemMetrics(SM_CXVSCROLL);
  // The Port list as wide as its longest entry (a network address), within reason; its list shows
  // every entry whole.
  int longest = 0;
  for (size_t i = 0; i < cbPort_.Count(); ++i) {
    std::wstring item = WideFromUtf8(cbPort_.Item(i));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, item.c_str(), static_cast<int>(item.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    longest = std::max(longest, static_cast<int>(r.right));
  }
  int listed = longest + 2 * fontWidth_ + GetSystemMetrics(SM_CXVSCROLL);
  int portWidth = std::clamp(listed, comboWidth, 30 * fontWidth_ + GetSystemMetrics(SM_CXVSCROLL));
  SendMessageW(cbPort_.Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(listed, portWidth)), 0);
  int dropHeight = rowHeight + (fontHeight_ + 2) * std::max(cbPort_.DropDownCount(), 8);
  auto labelled = [&](HWND label, HWND combo, int comboW) {
    int w = textWidth(label);
    place(label, x, y, w, rowHeight);
    x += w + gap / 2;
    place(combo, x, y, comboW, dropHeight);
    x += comboW + 2 * gap;
  };
  labelled(portLabel_, cbPort_.Handle(), portWidth);
  labelled(speedLabel_, cbSpeed_.Handle(), comboWidth);
  place(progress_, x, y + rowHeight / 4, std::max(0, width - x - margin), rowHeight / 2);
  y += rowHeight + margin;

  if (!noticeText_.empty()) {
    int h = NoticeBarHeight(hwnd_, dc, noticeText_, width);
    place(notice_, 0, y, width, h);
    y += h;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);

  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT statusRect;
  GetWindowRect(status_, &statusRect);
  int statusHeight = statusRect.bottom - statusRect.top;
  LayoutStatusParts();
  place(view_->Handle(), 0, y, width, std::max(0, static_cast<int>(client.bottom) - statusHeight - y));

  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  HDWP defer = BeginDeferWindowPos(static_cast<int>(places.size()));
  for (const TPlace& p : places) {
    const RECT& r = p.Rect;
    if (defer) defer = DeferWindowPos(defer, p.Window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  }
  // Where the system could not move them at once: one by one.
  if (!defer || !EndDeferWindowPos(defer))
    for (const TPlace& p : places)
      SetWindowPos(p.Window, nullptr, p.Rect.left, p.Rect.top, p.Rect.right - p.Rect.left, p.Rect.bottom - p.Rect.top,
                   flags);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TMainWindow::LayoutStatusParts() {
  // The passing message takes what the counts and the zoom leave; those two are as wide as their
  // texts (the zoom's at its widest), the size grip's corner beside them.
  RECT client;
  GetClientRect(hwnd_, &client);
  HDC dc = GetDC(status_);
  // The status bar is asked for its font, as its texts are drawn in that one.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status_, WM_GETFONT, 0, 0)));
  auto width = [dc](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  int padding = 3 * fontWidth_;
  int zoom = std::max(width(zoomText_), width(L"Zoom 1000%")) + padding + GetSystemMetrics(SM_CXVSCROLL);
  int counts = width(countsText_) + padding;
  SelectObject(dc, old);
  ReleaseDC(status_, dc);
  // The values are the right edges of the parts, not their widths, and -1 reaches to the window's
  // edge. A client width of 800 with 120 for the zoom and 200 for the counts gives 480, 680 and
  // -1.
  int parts[] = {std::max(0, static_cast<int>(client.right) - zoom - counts),
                 std::max(0, static_cast<int>(client.right) - zoom), -1};
  SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(countsText_.c_str()));
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(zoomText_.c_str()));
}

void TMainWindow::Show(int showCommand, const std::vector<std::string>& filesToOpen) {
  // Where the user left it last time, grown or shrunk with the screen's scale since and pulled back
  // onto a screen that is there now; else the size it asks for at this screen's scale, at most the
  // free area, centred.
  std::vector<TScreenRect> areas = WorkAreas();
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  place.showCmd = showCommand;
  std::optional<TScreenRect> outer;
  if (std::string file = MemoryFile(); !file.empty()) {
    TIniFile ini(file);
    auto read = [&ini](const char* key) { return static_cast<long long>(ini.ReadInteger("Window", key, 0)); };
    auto pixels = [](long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2)); };
    TKeptPlace kept;
    kept.Outer = TScreenRect{pixels(read("Left")), pixels(read("Top")), pixels(read("Right") - read("Left")),
                             pixels(read("Bottom") - read("Top"))};
    // A file of a version before: pixels at 96 dpi.
    kept.Dpi = ini.ReadInteger("Window", "Dpi", kBaseDpi);
    RECT at{kept.Outer.Left, kept.Outer.Top, kept.Outer.Right(), kept.Outer.Bottom()};
    outer = RestoredRect(kept, static_cast<int>(MonitorDpi(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST))), areas);
    if (outer && read("Maximized")) place.showCmd = SW_SHOWMAXIMIZED;
  }
  if (!outer)
    outer = FirstWindowRect({Scale(hwnd_, kOuterWidth), Scale(hwnd_, kOuterHeight)},
                            {Scale(hwnd_, kMinWidth), Scale(hwnd_, kMinHeight)}, areas.front());
  place.rcNormalPosition = RECT{outer->Left, outer->Top, outer->Right(), outer->Bottom()};
  SetWindowPlacement(hwnd_, &place);
  Layout();
  UpdateWindow(hwnd_);
  SetFocus(button_);
  if (!filesToOpen.empty()) {
    pendingOpen_ = filesToOpen;
    PostMessageW(hwnd_, kOpenPending, 0, 0);
  }
}

bool TMainWindow::PreTranslate(MSG& msg) {
  if (findDialog_ && IsDialogMessageW(findDialog_, &msg)) return true;
  // Alt and a Latin letter in a translated window: the letter of the English text reaches the menu,
  // button or list as the text's own key does.
  if (msg.message == WM_SYSCHAR && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd))) {
    std::vector<TAccessText> texts = MainAccessTexts();
    int at = TextOfLatinKey(LatinAccessKeys(texts), static_cast<char32_t>(msg.wParam));
    if (char32_t own = at >= 0 ? AccessKey(texts[static_cast<size_t>(at)].Shown) : 0; own > 0 && own < 0x10000)
      msg.wParam = static_cast<WPARAM>(own);
  }
  if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, &msg)) return true;
  // Tab and the access keys between the controls of the main window.
  if (IsDialogMessageW(hwnd_, &msg)) return true;
  return false;
}

std::vector<TAccessText> TMainWindow::MenuAccessTexts(HMENU menu) const {
  std::vector<TAccessText> texts;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
    TAccessText t{Utf8FromWide(text), {}};
    // Items of no English text of their own (the recent files' numbers) are what they show.
    if (HMENU sub = GetSubMenu(menu, i)) {
      auto found = menuEnglish_.find(sub);
      t.English = found != menuEnglish_.end() ? found->second : t.Shown;
    } else {
      auto found = itemEnglish_.find(GetMenuItemID(menu, i));
      t.English = found != itemEnglish_.end() ? found->second : t.Shown;
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

std::vector<TAccessText> TMainWindow::MainAccessTexts() const {
  // Alt and a letter choose among the menu bar's menus (first, at their positions) and the panel's
  // button and labels.
  std::vector<TAccessText> texts = MenuAccessTexts(menu_);
  for (const auto& [control, english] : panelEnglish_) texts.push_back({Utf8FromWide(WindowText(control)), english});
  return texts;
}

void TMainWindow::ShowCounts() {
  if (!logic_ || !status_) return;
  countsText_ = WideFromUtf8(CountsText(
      view_->Counts(), [](const char* english) { return Tr("TMainStatusBar", english); },
      TRegionalSettings::User().ThousandSeparator));
  ShowZoom();
}

void TMainWindow::ShowZoom() {
  if (!status_ || !view_) return;
  zoomText_ = WideFromUtf8(FillArgs(Tr("TMainStatusBar", "Zoom %1%"), {std::to_string(ZoomPercent(view_->Zoom()))}));
  LayoutStatusParts();
}

// ---- Commands ----

void TMainWindow::Command(int id, int notifyCode) {
  if (window_ && window_->Rendering()) return;
  switch (id) {
    case kIdReadButton:
      if (notifyCode == BN_CLICKED) window_->Read();
      break;
    case kIdPortList:
      if (notifyCode == CBN_SELCHANGE) {
        window_->PortPicked();
        // An address taken makes the list wider (Layout repaints the window).
        Layout();
      }
      if (notifyCode == CBN_DROPDOWN) {
        logic_->Communication().FillPortList();
        logic_->Communication().ShowSettings();
      }
      break;
    case kIdSpeedList:
      if (notifyCode == CBN_SELCHANGE) logic_->Communication().cbSpeedChange();
      break;
    case kIdRead:
      window_->Read();
      break;
    case kIdNew:
      window_->New();
      break;
    case kIdOpen:
      window_->Open();
      break;
    case kIdSave:
      window_->Save();
      break;
    case kIdSaveAs:
      window_->SaveAs();
      break;
    case kIdExport:
      window_->Export();
      break;
    case kIdPrint:
      window_->Print();
      break;
    case kIdPrintPdf:
      window_->PrintPdf();
      break;
    case kIdClearRecent:
      window_->ClearRecent();
      break;
    case kIdExit:
      window_->Exit();
      break;
    case kIdCopy:
      view_->CopyToClipboard();
      break;
    case kIdSelectAll:
      view_->SelectAll();
      break;
    case kIdFind:
      FindCommand(false, true);
      break;
    case kIdFindNext:
      FindCommand(false, false);
      break;
    case kIdFindPrevious:
      FindCommand(true, false);
      break;
    case kIdZoomIn:
      window_->ZoomIn();
      break;
    case kIdZoomOut:
      window_->ZoomOut();
      break;
    case kIdZoomReset:
      window_->ZoomReset();
      break;
    case kIdOverview:
      window_->Overview();
      break;
    case kIdUserGuide:
      try {
        ShowUserGuide(hwnd_);
      } catch (const std::exception& e) {
        ShowError(UserMessage(e), ErrorHint(e));
      }
      break;
    case kIdAbout:
      ShowAbout(hwnd_, title_);
      break;
    default:
      if (id >= kIdRecentFirst && id <= kIdRecentLast) {
        size_t i = static_cast<size_t>(id - kIdRecentFirst);
        if (i < recent_.size()) window_->OpenFile(std::string(recent_[i]));
      }
      break;
  }
}

void TMainWindow::ShowOverview(const TJournalOverview& overview) {
  win32::ShowOverview(hwnd_, overview, [this, &overview] { window_->SaveOverview(overview); });
}

void TMainWindow::FindCommand(bool backward, bool ask) {
  if (ask || findText_.empty()) {
    if (findDialog_) {
      SetFocus(findDialog_);
      return;
    }
    static UINT findMessage = RegisterWindowMessageW(FINDMSGSTRINGW);
    findMessage_ = findMessage;
    findBuffer_.assign(256, L'\0');
    std::copy(findText_.begin(), findText_.begin() + static_cast<ptrdiff_t>(std::min<size_t>(findText_.size(), 255)),
              findBuffer_.begin());
    findReplace_ = FINDREPLACEW{};
    findReplace_.lStructSize = sizeof findReplace_;
    findReplace_.hwndOwner = hwnd_;
    findReplace_.lpstrFindWhat = findBuffer_.data();
    findReplace_.wFindWhatLen = static_cast<WORD>(findBuffer_.size());
    findReplace_.Flags = FR_DOWN | FR_HIDEWHOLEWORD | FR_HIDEMATCHCASE;
    findDialog_ = FindTextW(&findReplace_);
    return;
  }
  bool found = view_->Find(Utf8FromWide(findText_), backward);
  ShowWindow(progress_, SW_HIDE);
  if (!found) {
    std::wstring text = TrW("TFindBar", "Not found") + L": \"" + findText_ + L"\"";
    MessageBoxW(findDialog_ ? findDialog_ : hwnd_, text.c_str(), WideFromUtf8(title_).c_str(),
                MB_OK | MB_ICONINFORMATION);
  }
}

// ---- The window's messages ----

LRESULT CALLBACK TMainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The pointer given to CreateWindowExW is stored here, and hwnd_ is set at the same time,
  // because Handle needs it before that call has returned.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* self = static_cast<TMainWindow*>(cs->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TMainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, and others after the destructor has cleared the
  // pointer; there is no object for them.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // An exception must not leave a window procedure and pass through the system's code that called
  // it, so it ends here.
  try {
    return self->Handle(msg, wp, lp);
  } catch (const std::exception& e) {
    // A command's error that the logic did not take: shown, and the window goes on.
    LogException("TMainWindow", e);
    self->ShowError(UserMessage(e), ErrorHint(e));
    return 0;
  }
}

LRESULT TMainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (findMessage_ && msg == findMessage_) {
    auto* fr = reinterpret_cast<FINDREPLACEW*>(lp);
    if (fr->Flags & FR_DIALOGTERM) {
      findDialog_ = nullptr;
    } else if (fr->Flags & FR_FINDNEXT) {
      findText_ = fr->lpstrFindWhat;
      FindCommand((fr->Flags & FR_DOWN) == 0, false);
    }
    return 0;
  }
  switch (msg) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the size the system suggests, fonts and layout anew.
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      HFONT oldFont = uiFont_;
      uiFont_ = nullptr;
      MakeUiFont();
      for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != view_->Handle()) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), FALSE);
      if (oldFont) DeleteObject(oldFont);
      view_->SetZoom(view_->Zoom());
      SetProgramIcons(hwnd_);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x = Scale(hwnd_, kMinWidth);
      info->ptMinTrackSize.y = Scale(hwnd_, kMinHeight);
      return 0;
    }
    case WM_COMMAND:
      Command(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_INITMENUPOPUP:
      // The recent files are read when the menu opens: a file deleted meanwhile is not offered.
      if (reinterpret_cast<HMENU>(wp) == fileMenu_ && window_) window_->RefreshRecent();
      if (reinterpret_cast<HMENU>(wp) == editMenu_) {
        UINT copy = view_->HasSelection() ? MF_ENABLED : MF_GRAYED;
        EnableMenuItem(editMenu_, kIdCopy, MF_BYCOMMAND | copy);
      }
      return 0;
    case WM_MENUCHAR: {
      // A letter in an open menu (or the menu bar) that is no item's own key: the item whose English
      // text has it, in a translated window.
      auto menu = reinterpret_cast<HMENU>(lp);
      int at = TextOfLatinKey(LatinAccessKeys(menu == menu_ ? MainAccessTexts() : MenuAccessTexts(menu)),
                              static_cast<char32_t>(LOWORD(wp)));
      if (at >= 0 && at < GetMenuItemCount(menu)) return MAKELRESULT(at, MNC_EXECUTE);
      break;
    }
    case WM_MENUSELECT: {
      // A disabled item tells why in the status bar.
      UINT id = LOWORD(wp);
      std::wstring text;
      if (!(HIWORD(wp) & MF_POPUP) && window_) {
        for (size_t i = 0; i < kWindowCommandCount; ++i)
          if (CommandId(static_cast<TWindowCommand>(i)) == static_cast<int>(id) && !window_->Commands()[i].Enabled)
            text = TrW(window_->Commands()[i].Reason);
      }
      SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return 0;
    }
    case WM_SETCURSOR:
      if (busy_ > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_TIMER:
      if (wp == kStatusTimer) {
        KillTimer(hwnd_, kStatusTimer);
        SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L""));
      }
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wp);
      UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      // Several files dropped together are one journal.
      std::vector<std::string> files;
      for (UINT i = 0; i < n; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        if (!name.empty()) files.push_back(Utf8FromWide(name));
      }
      DragFinish(drop);
      // The drag's source waits until the drop returns: the files are opened once it has.
      if (!files.empty() && !(window_ && window_->Rendering())) {
        pendingOpen_ = std::move(files);
        PostMessageW(hwnd_, kOpenPending, 0, 0);
      }
      return 0;
    }
    case kOpenPending:
      if (!pendingOpen_.empty()) {
        std::vector<std::string> files = std::move(pendingOpen_);
        pendingOpen_.clear();
        window_->OpenFiles(files);
      }
      return 0;
    case WM_SETFOCUS:
      if (view_) SetFocus(lastFocus_ ? lastFocus_ : view_->Handle());
      return 0;
    case WM_NEXTDLGCTL: {
      // A label's access key (IsDialogMessage: "&Port:", "&Speed:") moves the focus as in a dialog box:
      // to the label, then on to the next control in the tab order, its list.
      HWND to = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd_, GetFocus(), wp != 0);
      if (to && IsChild(hwnd_, to)) SetFocus(to);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      }
      break;
    case WM_CLOSE:
      // Not in the middle of a render, nor with the journal lost unasked.
      if (!window_ || !window_->CanClose()) return 0;
      SavePlacement();
      DestroyWindow(hwnd_);
      return 0;
    case WM_QUERYENDSESSION:
      return window_ && window_->CanClose() ? TRUE : FALSE;
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void TMainWindow::SavePlacement() {
  std::string file = MemoryFile();
  if (file.empty()) return;
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  if (!GetWindowPlacement(hwnd_, &place)) return;
  try {
    TIniFile ini(file);
    ini.WriteInteger("Window", "Left", place.rcNormalPosition.left);
    ini.WriteInteger("Window", "Top", place.rcNormalPosition.top);
    ini.WriteInteger("Window", "Right", place.rcNormalPosition.right);
    ini.WriteInteger("Window", "Bottom", place.rcNormalPosition.bottom);
    ini.WriteInteger("Window", "Maximized", place.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
    // The pixels above are the screen's at its scale now: the next start grows or shrinks them to its own.
    ini.WriteInteger("Window", "Dpi", static_cast<int>(WindowDpi(hwnd_)));
  } catch (const std::exception& e) {
    // The place is a convenience: the window closes all the same.
    LogException("TMainWindow", e);
  }
}

int TMainWindow::CommandId(TWindowCommand command) {
  switch (command) {
    case TWindowCommand::Read:
      return kIdRead;
    case TWindowCommand::New:
      return kIdNew;
    case TWindowCommand::Open:
      return kIdOpen;
    case TWindowCommand::Save:
      return kIdSave;
    case TWindowCommand::SaveAs:
      return kIdSaveAs;
    case TWindowCommand::Export:
      return kIdExport;
    case TWindowCommand::Print:
      return kIdPrint;
    case TWindowCommand::PrintPdf:
      return kIdPrintPdf;
    case TWindowCommand::Overview:
      return kIdOverview;
    case TWindowCommand::ClearRecent:
      return kIdClearRecent;
    case TWindowCommand::Exit:
      return kIdExit;
  }
  return 0;
}

// ---- TMainHost ----

void TMainWindow::SetTitle(const std::string& title) {
  // Kept without the unsaved mark, as the message boxes use it for their title.
  title_ = title;
  SetCaption(title, false);
}

void TMainWindow::ShowError(const std::string& message) { ShowError(message, ErrorHint("", message)); }

// ---- TWindowFace ----

std::optional<std::string> TMainWindow::AskText(const TTextQuestion& question) {
  return AskTextQuestion(hwnd_, question);
}

std::string TMainWindow::Translate(const TUserText& text) {
  return Utf8FromWide(TrW(text));
}

TAnswer TMainWindow::Ask(const TQuestion& question) {
  if (busy_) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  return AskQuestion(hwnd_, question, WideFromUtf8(title_));
}

std::optional<std::string> TMainWindow::PickFile(const TFileDialogRequest& request) {
  std::optional<std::vector<std::string>> picked = RunFileDialog(request);
  if (!picked) return std::nullopt;
  return picked->front();
}

std::optional<std::vector<std::string>> TMainWindow::PickFiles(const TFileDialogRequest& request) {
  return RunFileDialog(request);
}

std::optional<std::vector<std::string>> TMainWindow::RunFileDialog(const TFileDialogRequest& request) {
  std::wstring filter = DialogFilter(request.Filter);
  std::wstring title = request.Title.empty() ? std::wstring() : TrW("TfmMain", request.Title);
  std::wstring folder = WideFromUtf8(request.InitialDir);
  std::wstring ext = WideFromUtf8(request.DefaultExt);
  // Long paths: the buffer holds the longest name the system allows.
  std::wstring name(32768, L'\0');
  std::wstring offered = WideFromUtf8(request.FileName);
  std::copy(offered.begin(), offered.begin() + static_cast<ptrdiff_t>(std::min<size_t>(offered.size(), 32767)),
            name.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(std::max(request.SelectedFilter, 0) + 1);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
  BOOL ok;
  if (request.Save) {
    if (request.ConfirmOverwrite) ofn.Flags |= OFN_OVERWRITEPROMPT;
    ok = GetSaveFileNameW(&ofn);
  } else {
    ofn.Flags |= OFN_FILEMUSTEXIST;
    if (request.Multiple) ofn.Flags |= OFN_ALLOWMULTISELECT;
    ok = GetOpenFileNameW(&ofn);
  }
  pickedFilter_ = ok ? static_cast<int>(ofn.nFilterIndex) - 1 : -1;
  if (!ok) {
    DWORD error = CommDlgExtendedError();
    if (error != 0) throw std::runtime_error("The file dialog failed (error " + std::to_string(error) + ")");
    return std::nullopt;
  }
  // One file: its whole name. Several: the folder, then each file's name, each ended by a NUL, and
  // a NUL after the last.
  std::vector<std::string> files;
  size_t first = wcsnlen(name.c_str(), name.size());
  if (first == 0) return std::nullopt;
  std::wstring head(name.data(), first);
  for (size_t at = first + 1; request.Multiple && at < name.size() && name[at] != L'\0';) {
    size_t length = wcsnlen(name.c_str() + at, name.size() - at);
    std::wstring file(name.data() + at, length);
    files.push_back(Utf8FromWide(head + (head.back() == L'\\' ? L"" : L"\\") + file));
    at += length + 1;
  }
  if (files.empty()) files.push_back(Utf8FromWide(head));
  // The dialog is gone and the window repainted before the file is read or written.
  UpdateWindow(hwnd_);
  return files;
}

void TMainWindow::ShowError(const std::string& message, const TUserText& hint) {
  std::wstring text = WideFromUtf8(message);
  if (!hint.Empty()) text += L"\n\n" + TrW(hint);
  // While a modal window is open the main window is disabled, and the box then belongs to the
  // active window, so that it does not come up behind it.
  HWND owner = hwnd_ && IsWindowEnabled(hwnd_) ? hwnd_ : GetActiveWindow();
  MessageBoxW(owner, text.c_str(), WideFromUtf8(title_.empty() ? std::string("Talonex") : title_).c_str(),
              MB_OK | MB_ICONSTOP);
}

void TMainWindow::SetCaption(const std::string& caption, bool unsaved) {
  // The unsaved mark before the name, as Windows programs show it.
  std::wstring text = WideFromUtf8(caption);
  if (unsaved) text = L"*" + text;
  if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

void TMainWindow::SetCommands(const TCommandStates& states) {
  // The position in the array is the value of the command, so the states have to stand in the
  // order of TWindowCommand.
  for (size_t i = 0; i < states.size(); ++i) {
    auto command = static_cast<TWindowCommand>(i);
    bool enabled = states[i].Enabled;
    // Reading can be started from the button as well as from the menu, so both change together.
    if (command == TWindowCommand::Read) EnableWindow(button_, enabled);
    EnableMenuItem(menu_, static_cast<UINT>(CommandId(command)), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  }
}

void TMainWindow::SetNotice(const TUserText& notice) {
  noticeText_ = notice.Empty() ? std::wstring() : TrW(notice);
  SetWindowTextW(notice_, noticeText_.c_str());
  // Placed first, then shown there (and hidden before the view takes its room back).
  if (notice.Empty()) ShowWindow(notice_, SW_HIDE);
  Layout();
  if (!notice.Empty()) ShowWindow(notice_, SW_SHOW);
}

void TMainWindow::SetRecentFiles(const std::vector<std::string>& files) {
  recent_ = files;
  while (GetMenuItemCount(recentMenu_) > 0) DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
  for (size_t i = 0; i < files.size() && kIdRecentFirst + i <= kIdRecentLast; ++i) {
    // A journal of several files: the first and how many more.
    std::wstring caption = WideFromUtf8(RecentEntryCaption(files[i]));
    // An & in a name is shown, not taken for an access key; the number is the access key.
    for (size_t at = caption.find(L'&'); at != std::wstring::npos; at = caption.find(L'&', at + 2))
      caption.insert(at, 1, L'&');
    if (i < 9) caption = L"&" + std::to_wstring(i + 1) + L" " + caption;
    AppendMenuW(recentMenu_, MF_STRING, kIdRecentFirst + i, caption.c_str());
  }
  if (!files.empty()) AppendMenuW(recentMenu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(recentMenu_, MF_STRING, kIdClearRecent, TrMain("&Clear list").c_str());
  // Open Recent is the fifth item of the File menu (after Read, a separator, New and Open).
  EnableMenuItem(fileMenu_, 4, MF_BYPOSITION | (files.empty() ? MF_GRAYED : MF_ENABLED));
}

void TMainWindow::SetZoom(int steps) {
  view_->SetZoom(steps);
  ShowZoom();
}

void TMainWindow::ShowStatus(const TUserText& text) {
  std::wstring shown = TrW(text);
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  // Setting a timer with the same id starts it again, so a new message stays its full time even
  // when an older one was about to be cleared.
  SetTimer(hwnd_, kStatusTimer, kStatusMilliseconds, nullptr);
}

void TMainWindow::ShowProgress(int permille) {
  if (permille < 0) {
    ShowWindow(progress_, SW_HIDE);
    return;
  }
  ShowWindow(progress_, SW_SHOW);
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
  // The window repaints (and shows the bar); the user's input waits until the render is done.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
  UpdateWindow(hwnd_);
}

void TMainWindow::Busy(bool busy) {
  if (busy) {
    // Counted, because one long task can call another; the arrow comes back only when the
    // outermost one ends. A Busy(false) too many is ignored, so the count does not go below 0.
    ++busy_;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else if (busy_ > 0) {
    if (--busy_ == 0) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
}

bool TMainWindow::PrintView(const TPrintHeaderFields& header) {
  return PrintWithDialog(hwnd_, *view_, header);
}

void TMainWindow::PrintViewToPdf(const std::string&, const TPrintHeaderFields&) {
  // The Windows window offers no Print to PDF of its own: the system's print dialog has the PDF
  // printer ("Microsoft Print to PDF").
  throw std::runtime_error("Print to PDF: choose the printer \"Microsoft Print to PDF\" in the Print dialog.");
}

TWindowMemory TMainWindow::LoadMemory() {
  TWindowMemory memory;
  std::string file = MemoryFile();
  if (file.empty()) return memory;
  TIniFile ini(file);
  for (size_t i = 0; i < TWindowLogic::kMaxRecentFiles; ++i) {
    std::string name = ini.ReadString("Recent", "File" + std::to_string(i + 1), "");
    // Empty slots are skipped, so a gap in the file closes up and the order of the others stays.
    if (!name.empty()) memory.RecentFiles.push_back(name);
  }
  memory.LastFolder = ini.ReadString("Folders", "Last", "");
  memory.LastExport = ini.ReadString("Folders", "LastExport", "");
  memory.Zoom = ini.ReadInteger("View", "Zoom", 0);
  return memory;
}

void TMainWindow::SaveMemory(const TWindowMemory& memory) {
  std::string file = MemoryFile();
  if (file.empty()) return;
  TIniFile ini(file);
  // All slots are written, the unused ones with an empty text; otherwise names from a longer list
  // saved earlier would come back at the next start.
  for (size_t i = 0; i < TWindowLogic::kMaxRecentFiles; ++i)
    ini.WriteString("Recent", "File" + std::to_string(i + 1), i < memory.RecentFiles.size() ? memory.RecentFiles[i] : "");
  ini.WriteString("Folders", "Last", memory.LastFolder);
  ini.WriteString("Folders", "LastExport", memory.LastExport);
  ini.WriteInteger("View", "Zoom", memory.Zoom);
}

void TMainWindow::CloseWindow() {
  // Takes the same way as the user's own closing, so CanClose can still refuse it. The message is
  // sent and not posted, so the window may already be destroyed when this returns.
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace talonex::win32
