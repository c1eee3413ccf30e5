#include "RunWithStatusWindow.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "Interrupt.h"

namespace talonex {

namespace {

void RunConsole(TSmProgressThread& worker, const std::string& caption) {
  RunWithConsoleStatus(worker, caption, stderr);
}

std::atomic<TStatusWindowRunner> gRunner{&RunConsole};

// The status line on the console.
class TConsoleStatus {
 public:
  TConsoleStatus(std::FILE* out, const std::string& caption)
      : out_(out), caption_(caption), terminal_(IsTerminal(out)) {}

  // A text that cannot be written (standard error closed, its reader gone) is dropped; the work
  // goes on.
  void Show(const std::string& text) {
    std::string line = caption_.empty() ? text : caption_ + ": " + text;
    if (terminal_) {
      // Back to the start of the line; blanks wipe what is left of a longer previous text.
      std::string shown = "\r" + line;
      if (line.size() < width_) shown.append(width_ - line.size(), ' ');
      width_ = line.size();
      std::fputs(shown.c_str(), out_);
    } else {
      std::fputs((line + "\n").c_str(), out_);
    }
    std::fflush(out_);
  }

  // Ends the line that a terminal keeps rewriting.
  void Finish() {
    if (terminal_ && width_ > 0) {
      std::fputs("\n", out_);
      std::fflush(out_);
    }
  }

 private:
  std::FILE* out_;
  std::string caption_;
  bool terminal_;
  size_t width_ = 0;
};

// Stops and waits for a worker whose runner failed, so that no thread outlives its display.
void EndAfterFailure(TSmProgressThread& worker) noexcept {
  worker.Stop();
  worker.WaitFor();
}

}  // namespace

TStatusWindowRunner SetStatusWindowRunner(TStatusWindowRunner runner) {
  return gRunner.exchange(runner ? runner : &RunConsole);
}

void RunWithStatusWindow(TSmProgressThread& worker, const std::string& caption) {
  TStatusWindowRunner runner = gRunner.load();
  try {
    runner(worker, caption);
  } catch (...) {
    EndAfterFailure(worker);
    throw;
  }
  worker.WaitFor();
  if (std::unique_ptr<Exception> error = worker.TakeCapturedError()) throw Exception(error->Message());
}

void RunWithConsoleStatus(TSmProgressThread& worker, const std::string& caption) {
  RunWithConsoleStatus(worker, caption, stderr);
}

void RunWithConsoleStatus(TSmProgressThread& worker, const std::string& caption, std::FILE* out) {
  if (worker.Started()) throw std::logic_error("worker started twice");
  TConsoleStatus status(out, caption);
  worker.SetOnStatus([&status](TSmProgressThread&, const std::string& text) { status.Show(text); });
  TInterruptGuard interrupt;
  worker.Start();
  bool cancelled = false;
  while (!worker.WaitFor(std::chrono::milliseconds(50))) {
    if (!cancelled && InterruptSignal() != 0 && !worker.Done()) {
      cancelled = true;
      worker.Stop();
    }
  }
  // A failure of a cancelled work is not reported.
  if (cancelled) worker.ClearCapturedError();
  status.Finish();
}

}  // namespace talonex
