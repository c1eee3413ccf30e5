// The program's Qt side: the application object, the status window as the runner of downloads, and
// the main window with its message loop. The program's entry (TalonexMain.cpp) calls it when a
// window can be shown; batch mode without a display never reaches it.
#pragma once

#include <string>
#include <vector>

class QLocale;

namespace talonex {

// Creates the application and the main window (whose creation runs a batch job of the command line)
// and runs the message loop unless the batch job ended the program, opening the files given (one
// journal, as the file manager's "Open with" gives them). Gives the exit status.
int RunWithWindow(const char* programPath, const std::vector<std::string>& filesToOpen = {});

// Installs the window's translation for `locale` where there is one (Bulgarian) and Qt's own for its
// dialogs where the system has it. The journal's messages stay as they are.
void InstallTranslations(const QLocale& locale);

// The command-line help's text in the user's language where the program has it (Bulgarian), read
// without an application object: the help runs before any.
std::string TranslateUsage(const char* sourceText);

// Whether the window has a display to go on, asked before Qt is started (Qt ends the program with a
// core dump when it cannot reach its display). The user's own QT_QPA_PLATFORM stands. Of DISPLAY and
// WAYLAND_DISPLAY, Qt is told to use only those that answer. False when none of those named answers,
// or none is named; `tried` then tells what was tried ("DISPLAY=:99", empty when nothing).
bool ReachWindowDisplay(std::string& tried);

// A batch job never shows the main window, so a display that cannot be reached (the stale DISPLAY of
// an ended ssh session, one a scheduler inherited) must not stop it: Qt then falls back to its
// offscreen platform instead of aborting before the job has logged anything. The user's own
// QT_QPA_PLATFORM stands.
void LetBatchRunWithoutReachableDisplay();

}  // namespace talonex
