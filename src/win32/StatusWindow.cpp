#include "StatusWindow.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "CommandIds.h"
#include "DownloadWords.h"
#include "ModalWindow.h"
#include "ReadBytes.h"
#include "RegionalSettings.h"
#include "RunWithStatusWindow.h"
#include "Translate.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

// The window's own messages, posted by the worker's thread: a status step waits to be run here, and
// the work has ended.
constexpr UINT kStepMessage = WM_APP + 1;
constexpr UINT kDoneMessage = WM_APP + 2;
// The time waited, shown anew four times a second during a download.
constexpr UINT_PTR kTickTimer = 1;
// After Cancel: looks for the end of the worker's thread (a stopped worker does not announce it).
constexpr UINT_PTR kStopTimer = 2;

enum : int { kIdInstruction = 101, kIdStatusLabel, kIdStatus, kIdBusy, kIdWait };

constexpr char kContext[] = "TSmallProgressForm";

std::string T(std::string_view source) {
  return Tr(kContext, source);
}

std::wstring W(const std::string& text) {
  return WideFromUtf8(text);
}

HWND gOwner = nullptr;

class TStatusWindow {
 public:
  TStatusWindow(TSmProgressThread& worker, HWND owner) : worker_(worker), owner_(owner) {}
  ~TStatusWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
    if (bold_) DeleteObject(bold_);
  }
  TStatusWindow(const TStatusWindow&) = delete;
  TStatusWindow& operator=(const TStatusWindow&) = delete;

  void Run(const std::string& caption);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Create(const std::string& caption);
  void ShowStatus(const std::string& text);
  void UpdateWait();
  void Cancel();
  void WatchEnd();
  void End();

  TSmProgressThread& worker_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HFONT bold_ = nullptr;
  HWND instruction_ = nullptr, status_ = nullptr, busy_ = nullptr, wait_ = nullptr, cancel_ = nullptr;
  // The waits of a download (none for other work).
  std::optional<TReadBytesTimings> waits_;
  std::chrono::steady_clock::time_point started_;
  bool cancelling_ = false;
  // Whether Cancel stopped an unfinished worker: its failure is then forgotten.
  bool stoppedUnfinished_ = false;
  bool ended_ = false;
};

LRESULT CALLBACK TStatusWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = WindowObject<TStatusWindow>(hwnd, msg, lp);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCCREATE) self->hwnd_ = hwnd;
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->Handle(msg, wp, lp);
}

LRESULT TStatusWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kStepMessage:
      worker_.RunPendingStep();
      if (cancelling_) WatchEnd();
      return 0;
    case kDoneMessage:
      // The work ended by itself: what is left of its thread ends at once.
      worker_.WaitFor();
      End();
      return 0;
    case WM_TIMER:
      if (wp == kTickTimer) UpdateWait();
      if (wp == kStopTimer) WatchEnd();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) Cancel();
      return 0;
    case WM_CLOSE:
      Cancel();
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void TStatusWindow::Create(const std::string& caption) {
  RegisterOwnClass(kStatusWindowClass, &TStatusWindow::WindowProc);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  font_ = CreateMessageFont(owner_);
  bold_ = CreateMessageFont(owner_, true);
  if (const auto* download = dynamic_cast<const TReadBytes*>(&worker_)) waits_ = download->Timings();

  // The caller's caption ("Read receipt archive") in the window's language.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kStatusWindowClass, W(T(caption)).c_str(),
                       style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner_, nullptr, GetModuleHandleW(nullptr),
                       this))
    throw Exception("The status window could not be created: " + Win32ErrorText(GetLastError()));
  SetProgramIcons(hwnd_);

  // Laid out in dialog units of the system's font: some forty-eight characters wide.
  const TFontCell cell = MeasureFont(font_);
  const TFontCell boldCell = MeasureFont(bold_);
  const int margin = cell.X(7), top = cell.Y(7);
  int width = cell.Width * 48;
  // Wide enough for the whole caption beside the window's icon and close box (a Bulgarian caption is
  // longer than the English one).
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    if (HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont)) {
      const int captionWidth = TextWidth(captionFont, W(T(caption))) + 3 * metrics.iCaptionWidth +
                               4 * GetSystemMetrics(SM_CXFRAME);
      DeleteObject(captionFont);
      width = std::max(width, captionWidth - 2 * margin);
    }
  }
  int y = top;
  if (waits_) {
    // As high as the longer of the two things it says.
    const int h = std::max(WrappedTextHeight(font_, W(T("Start the journal transmission on the register now.")), width),
                           WrappedTextHeight(font_, W(T("The register is sending the journal.")), width));
    instruction_ = CreateChild(hwnd_, L"STATIC", W(T("Start the journal transmission on the register now.")),
                               SS_LEFT | SS_NOPREFIX, kIdInstruction, font_, margin, y, width, h);
    y += h + cell.Y(4);
  }
  CreateChild(hwnd_, L"STATIC", W(T("Status:")), SS_LEFT, kIdStatusLabel, bold_, margin, y, width, boldCell.Height);
  y += boldCell.Height + cell.Y(2);
  status_ = CreateChild(hwnd_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kIdStatus, bold_, margin, y,
                        width, boldCell.Height);
  y += boldCell.Height + cell.Y(4);
  if (waits_) {
    const int h = cell.Y(10);
    busy_ = CreateChild(hwnd_, PROGRESS_CLASSW, L"", PBS_MARQUEE, kIdBusy, font_, margin, y, width, h);
    SendMessageW(busy_, PBM_SETMARQUEE, TRUE, 30);
    y += h + cell.Y(4);
    const std::string longest = FillArgs(T("Waiting %1 s; the register has %2 s to start sending."), {"999", "999"});
    const int waitHeight = WrappedTextHeight(font_, W(longest), width);
    wait_ = CreateChild(hwnd_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdWait, font_, margin, y, width, waitHeight);
    y += waitHeight + cell.Y(4);
  }
  y += cell.Y(3);
  const std::wstring cancelText = W(T("Cancel"));
  const int buttonWidth = std::max(cell.X(50), TextWidth(font_, cancelText) + cell.X(8));
  const int buttonHeight = cell.Y(14);
  cancel_ = CreateChild(hwnd_, L"BUTTON", cancelText, BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, font_,
                        margin + width - buttonWidth, y, buttonWidth, buttonHeight);
  y += buttonHeight + top;
  SetClientSize(hwnd_, width + 2 * margin, y);
  CentreOver(hwnd_, owner_);
}

void TStatusWindow::Run(const std::string& caption) {
  TModalScope modal(owner_);
  Create(caption);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(cancel_);
  UpdateWindow(hwnd_);

  HWND target = hwnd_;
  worker_.SetOnStatus([this](TSmProgressThread&, const std::string& text) { ShowStatus(text); });
  // These two run on the worker's thread: they only post, never touch the window.
  worker_.SetStepNotifier([target] { PostMessageW(target, kStepMessage, 0, 0); });
  worker_.SetOnDone([target](TSmProgressThread&) { PostMessageW(target, kDoneMessage, 0, 0); });
  started_ = std::chrono::steady_clock::now();
  if (waits_) {
    UpdateWait();
    SetTimer(hwnd_, kTickTimer, 250, nullptr);
  }
  worker_.Start();

  int quitCode = 0;
  bool quit = false;
  try {
    quit = !RunModalLoop(hwnd_, [this] { return ended_; }, &quitCode);
  } catch (...) {
    // The worker never outlives its window.
    worker_.Stop();
    worker_.WaitFor();
    throw;
  }
  if (quit) {
    // The program is ending: the work is cancelled, and the quit goes on to the main loop.
    if (!worker_.Done()) stoppedUnfinished_ = true;
    worker_.Stop();
    worker_.WaitFor();
    if (stoppedUnfinished_) worker_.ClearCapturedError();
    PostQuitMessage(quitCode);
  }
  KillTimer(hwnd_, kTickTimer);
  KillTimer(hwnd_, kStopTimer);
  // The owner is enabled (TModalScope) before the window goes, so that it is active again after.
}

void TStatusWindow::ShowStatus(const std::string& text) {
  if (!hwnd_) return;
  // A download says what it stands at; other work shows its status text.
  if (waits_)
    UpdateWait();
  else
    SetWindowTextW(status_, W(T(text)).c_str());
}

void TStatusWindow::UpdateWait() {
  const auto* download = dynamic_cast<const TReadBytes*>(&worker_);
  if (!waits_ || !download || !hwnd_) return;
  TDownloadWords words = DownloadWords(download->Progress(), [](const char* english) { return T(english); },
                                       TRegionalSettings::User().DecimalSeparator);
  if (instruction_) SetWindowTextW(instruction_, W(words.Instruction).c_str());
  SetWindowTextW(status_, W(words.Status).c_str());
  if (wait_) SetWindowTextW(wait_, W(words.Wait).c_str());
  if (busy_ && !words.Busy && IsWindowVisible(busy_)) {
    SendMessageW(busy_, PBM_SETMARQUEE, FALSE, 0);
    ShowWindow(busy_, SW_HIDE);
  }
}

void TStatusWindow::Cancel() {
  if (ended_ || cancelling_) return;
  cancelling_ = true;
  stoppedUnfinished_ = !worker_.Done();
  worker_.Stop();
  EnableWindow(cancel_, FALSE);
  WatchEnd();
  if (!ended_) SetTimer(hwnd_, kStopTimer, 20, nullptr);
}

void TStatusWindow::WatchEnd() {
  if (ended_) return;
  // Runs a step the worker waits on, if any: else it could never reach its stop test.
  if (!worker_.WaitFor(std::chrono::milliseconds(0))) return;
  if (stoppedUnfinished_) worker_.ClearCapturedError();
  End();
}

void TStatusWindow::End() {
  ended_ = true;
  if (hwnd_) {
    KillTimer(hwnd_, kTickTimer);
    KillTimer(hwnd_, kStopTimer);
  }
}

}  // namespace

void InstallStatusWindowRunner(HWND owner) {
  gOwner = owner;
  SetStatusWindowRunner(&RunWithStatusWindow);
}

void RunWithStatusWindow(TSmProgressThread& worker, const std::string& caption) {
  TStatusWindow window(worker, gOwner);
  window.Run(caption);
}

}  // namespace talonex::win32
