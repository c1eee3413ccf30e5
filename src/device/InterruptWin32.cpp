#include <io.h>

#include <atomic>
#include <csignal>

#include "Interrupt.h"
#include "RunWithStatusWindow.h"

namespace talonex {

namespace {

// Written by the handler (lock-free, so safe there), read by the waiting thread.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int gDepth = 0;
void (*gPreviousInt)(int) = SIG_DFL;
void (*gPreviousTerm)(int) = SIG_DFL;

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  gSignal.compare_exchange_strong(none, signal);
  // The C runtime resets the handling to the default before it calls a handler.
  std::signal(signal, OnInterrupt);
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
  if (gDepth++ > 0) return;
  gSignal.store(0);
  gPreviousInt = std::signal(SIGINT, OnInterrupt);
  gPreviousTerm = std::signal(SIGTERM, OnInterrupt);
}

TInterruptGuard::~TInterruptGuard() {
  if (--gDepth > 0) return;
  std::signal(SIGINT, gPreviousInt);
  std::signal(SIGTERM, gPreviousTerm);
}

int InterruptSignal() noexcept {
  return gDepth > 0 ? gSignal.load() : 0;
}

// Windows raises no signal for a broken pipe: the write fails.
void IgnoreBrokenPipe() noexcept {}

bool IsTerminal(std::FILE* stream) noexcept {
  return _isatty(_fileno(stream)) != 0;
}

// The desktop is always there for a program started on Windows.
bool HaveGraphicalDisplay() {
  return true;
}

TDisplayServers FindDisplayServers() {
  TDisplayServers servers;
  servers.Native = true;
  return servers;
}

}  // namespace talonex
