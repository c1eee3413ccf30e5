// bench_win32_view: the Windows window's journal view with large journals, in a shown window of the
// main window's size (the view 780 by 480 pixels), under Wine. Goals for 2,000,000 records: the
// journal shown (its lines made from the archive as they are painted) with the first screen painted
// in <= 0.3 s; <= 16 bytes per record beside the archive; the jump to the end painted in <= 16 ms; a
// find that looks at every line <= 1 s; Select All + Copy <= 2 s. Also 100,000 and 500,000.
//   bench_win32_view [records...] [--repeat=N] [--hold]
// (default: 100000 500000 2000000, 3 runs each; --hold keeps the window open at the end, to look at).
// Each figure is the best and the median of the runs, wall-clock (steady_clock).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchJournal.h"
#include "BenchTiming.h"
#include "JournalLineSource.h"
#include "JournalView.h"

namespace talonex::win32 {
namespace {

using bench::Time;

// The messages waiting (the view's and the window's), handled now.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Until the screen shows the view's content: its WM_PAINT runs now and the drawing reaches the screen.
void FirstPaint(TJournalView& view) {
  UpdateWindow(view.Handle());
  GdiFlush();
}

int Run(const std::vector<int64_t>& sizes, int repeat, bool hold) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TalonexViewBench";
  RegisterClassW(&wc);
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"bench_win32_view", WS_OVERLAPPEDWINDOW, 0, 0, 800, 560,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!host) {
    std::fprintf(stderr, "bench_win32_view: no window can be made (no display?)\n");
    return 1;
  }
  TJournalView view(host, 1006);
  MoveWindow(view.Handle(), 0, 0, 780, 480, TRUE);
  ShowWindow(host, SW_SHOWNOACTIVATE);
  UpdateWindow(host);
  Pump();

  std::printf("%-34s %9s %10s %10s %12s\n", "", "records", "best ms", "median ms", "");
  for (int64_t records : sizes) {
    TByteStream archive(bench::Archive(records));  // built before the clock runs
    std::shared_ptr<TJournalLineSource> source;
    auto [best, median] = Time(
        repeat,
        [&] {
          view.Clear();
          source.reset();
          Pump();
        },
        [&] {
          // As the window shows an opened journal: its lines made from the archive as they show.
          source = std::make_shared<TJournalLineSource>(archive, archive.Size(), bench::Settings());
          view.ShowLines(source);
          FirstPaint(view);
        });
    Pump();
    std::printf("%-34s %9lld %10.1f %10.1f   lines %zu, %.2f B/record beside the archive\n",
                "journal shown + first paint", static_cast<long long>(records), best, median, view.LineCount(),
                static_cast<double>(source->MemoryBytes()) / static_cast<double>(records));

    std::tie(best, median) = Time(
        repeat,
        [&] {
          SendMessageW(view.Handle(), WM_VSCROLL, SB_TOP, 0);
          FirstPaint(view);
        },
        [&] {
          SendMessageW(view.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
          FirstPaint(view);
        });
    std::printf("%-34s %9lld %10.1f %10.1f   top line %zu\n", "jump to the end + paint",
                static_cast<long long>(records), best, median, view.TopLine());

    bool found = true;
    std::tie(best, median) = Time(
        repeat, [&] { view.CaretToStart(); }, [&] { found = view.Find("хляб бял", false); });
    std::printf("%-34s %9lld %10.1f %10.1f   %s\n", "find over all lines (no hit)",
                static_cast<long long>(records), best, median, found ? "found?!" : "not found");

    size_t bytes = 0;
    std::tie(best, median) = Time(
        repeat, [&] { view.CaretToStart(); },
        [&] {
          view.SelectAll();
          bytes = view.SelectedText().size();
        });
    std::printf("%-34s %9lld %10.1f %10.1f   %.1f MiB\n", "select all + selected text",
                static_cast<long long>(records), best, median, static_cast<double>(bytes) / (1 << 20));
    std::tie(best, median) = Time(
        repeat, [&] { view.CaretToStart(); },
        [&] {
          view.SelectAll();
          view.CopyToClipboard();
        });
    std::printf("%-34s %9lld %10.1f %10.1f\n", "select all + copy", static_cast<long long>(records), best,
                median);
    std::fflush(stdout);
  }
  if (hold) {
    view.CaretToStart();
    view.Find("хляб", false);
    SetFocus(view.Handle());
    MSG msg;
    while (IsWindow(host) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return 0;
}

}  // namespace
}  // namespace talonex::win32

int main(int argc, char** argv) {
  std::vector<int64_t> sizes;
  int repeat = 3;
  bool hold = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--repeat=", 9) == 0)
      repeat = std::max(1, std::atoi(argv[i] + 9));
    else if (std::strcmp(argv[i], "--hold") == 0)
      hold = true;
    else
      sizes.push_back(std::atoll(argv[i]));
  }
  if (sizes.empty()) sizes = {100'000, 500'000, 2'000'000};
  int rc = talonex::win32::Run(sizes, repeat, hold);
  // The shown window is left to the end of the process: under Wine without a window manager, closing
  // it first waits two seconds.
  std::fflush(stdout);
  ExitProcess(static_cast<UINT>(rc));
}
