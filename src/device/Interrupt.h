// Ctrl-C (SIGINT) and the system's request to end (SIGTERM) during a job that must not leave half of
// its work behind: while a TInterruptGuard exists, such a signal no longer ends the program; it is
// recorded, and whoever runs the job (the status display, the batch job) sees it and stops cleanly.
// Also: status output to a pipe or terminal that has gone away must not end the program; and what
// the console is (a terminal, a display). One file per platform: InterruptPosix.cpp and
// InterruptWin32.cpp.
#pragma once

#include <cstdio>

namespace talonex {

class TInterruptGuard {
 public:
  // The outermost guard installs the handlers and forgets any earlier signal; a nested one only
  // shares its record. Made and destroyed on one thread (the user-interface thread).
  TInterruptGuard();
  // The outermost guard puts the previous handling back.
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;
};

// The first signal recorded since the outermost guard was made (SIGINT or SIGTERM); 0 when none
// came or no guard exists. Read it on the thread that made the guard.
int InterruptSignal() noexcept;

// A write to a pipe whose reader is gone, or to a closed terminal, fails with an error the writer
// can drop, instead of ending the program with SIGPIPE. Call once at start.
void IgnoreBrokenPipe() noexcept;

// Whether the stream writes to a terminal (a console window on Windows), where a status line can be
// rewritten in place.
bool IsTerminal(std::FILE* stream) noexcept;

}  // namespace talonex
