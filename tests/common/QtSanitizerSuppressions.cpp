// Linked into every test program that starts Qt (talonex_add_test ... QT). Read by the sanitizers at
// start, and by nothing else.

// Fontconfig keeps a little memory for the life of the process (Qt's font database asks it once);
// the leak checker of the sanitizer build is told so here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// Qt is not built with ThreadSanitizer: the locks inside its thread-safe QCoreApplication::postEvent
// (the status window's worker posts the close message and its status wake-ups) are invisible to it,
// so the event queue's own bookkeeping would show up as races. Our own code between the threads is
// checked without Qt by talonex_device_test. Qt Gui hands work to a pool of its own threads (the
// status window's busy bar and icons are drawn through it), whose hand-over is just as invisible; our
// worker never calls into Qt Gui.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so.6\nrace:libQt6Gui.so.6\n";
}
