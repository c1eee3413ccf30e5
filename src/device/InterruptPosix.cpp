#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "Interrupt.h"
#include "RunWithStatusWindow.h"

namespace talonex {

namespace {

// Written by the handler (lock-free, so safe there), read by the waiting thread.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int gDepth = 0;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  gSignal.compare_exchange_strong(none, signal);
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
  if (gDepth++ > 0) return;
  gSignal.store(0);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // Whatever call the signal lands in (the worker's read of the line) goes on.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

TInterruptGuard::~TInterruptGuard() {
  if (--gDepth > 0) return;
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

int InterruptSignal() noexcept {
  return gDepth > 0 ? gSignal.load() : 0;
}

void IgnoreBrokenPipe() noexcept {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool IsTerminal(std::FILE* stream) noexcept {
  return ::isatty(::fileno(stream)) != 0;
}

bool HaveGraphicalDisplay() {
#ifdef __APPLE__
  return true;
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#endif
}

}  // namespace talonex
