// Runs a worker behind a status display with Cancel, then raises the worker's failure on the
// caller's thread. The display is replaceable: by default the console (status texts on standard
// error, Ctrl-C cancels); a program with a display installs the status window at start
// (InstallQtStatusWindowRunner in SmallProgressForm.h). Callers stay free of any window toolkit.
#pragma once

#include <cstdio>
#include <string>

#include "SmProgressThread.h"

namespace talonex {

// Shows the status for `worker` (not yet started) under `caption`, starts the worker, and returns
// only when the worker's thread has ended: by itself, or after the user cancelled (then the
// worker's captured error, if any, is forgotten).
using TStatusWindowRunner = void (*)(TSmProgressThread& worker, const std::string& caption);

// Runs `worker` (not yet started) with the installed runner, waits for its end, and raises its
// captured error ("Exception: <class>\r\n<message>") if it has one. A cancelled run returns
// normally. The caller keeps ownership of the worker.
void RunWithStatusWindow(TSmProgressThread& worker, const std::string& caption);

// Installs the runner that RunWithStatusWindow uses (nullptr: the console runner). Returns the
// previous one. Install it at start, before any worker runs.
TStatusWindowRunner SetStatusWindowRunner(TStatusWindowRunner runner);

// The console runner: each status text is written to `out` (standard error by default) after the
// caption; on a terminal one line is rewritten in place, otherwise one line per text. Ctrl-C
// (SIGINT) and SIGTERM act as Cancel (InterruptSignal tells which came); the previous handling is
// restored afterwards.
void RunWithConsoleStatus(TSmProgressThread& worker, const std::string& caption);
void RunWithConsoleStatus(TSmProgressThread& worker, const std::string& caption, std::FILE* out);

// Whether a graphical display is available: false for a job started by a scheduler, over ssh or as
// a service (neither DISPLAY nor WAYLAND_DISPLAY set); always true on Windows. In the Interrupt pair
// of files, with the rest of what the console is.
bool HaveGraphicalDisplay();

// The display servers that the environment names (DISPLAY: X11, WAYLAND_DISPLAY: Wayland) and whether
// each accepts a connection on its socket (a server on another host is given two seconds). Windows has
// its desktop (Native) and names none.
struct TDisplayServers {
  bool Native = false;
  bool X11Named = false;
  bool X11Reachable = false;
  bool WaylandNamed = false;
  bool WaylandReachable = false;
};
TDisplayServers FindDisplayServers();

}  // namespace talonex
