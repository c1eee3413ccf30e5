#include <atomic>
#include <csignal>

#include "Interrupt.h"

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

}  // namespace talonex
