// The program: with parameters it runs the batch job of its command line and ends without showing a
// window; without, it shows the main window. The file version lives in the executable itself.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Exception.h"
#include "LogFile.h"
#include "Main.h"
#include "MemoryRichView.h"
#include "PrmProc.h"
#include "RunWithStatusWindow.h"
#include "uFileVersion.h"

#ifndef TALONEX_NO_GUI
#include "Application.h"
#include "MainForm.h"
#include "SmallProgressForm.h"
#endif

TALONEX_EMBED_FILE_VERSION(TALONEX_VERSION_MAJOR, TALONEX_VERSION_MINOR, TALONEX_VERSION_RELEASE,
                           TALONEX_VERSION_BUILD)

namespace talonex {
namespace {

// The application without a display: errors go to standard error.
class TConsoleHost : public TMainHost {
 public:
  void SetTitle(const std::string& title) override { title_ = title; }
  void Terminate() override {}
  void ShowError(const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), message.c_str());
  }

 private:
  std::string title_;
};

// A batch job started by a scheduler, over ssh or as a service: no window at all; a download reports
// on standard error.
int RunWithoutDisplay() {
  TMemoryRichView view;
  TMemorySettingList speeds, ports;
  TSystemPortList portList;
  TConsoleHost host;
  TMainLogic logic(view, speeds, ports, portList, host);
  logic.FormCreate();
  logic.FormDestroy();
  return logic.ExitCode();
}

#ifndef TALONEX_NO_GUI
// A batch job never shows the main window, so a display that cannot be reached (the stale DISPLAY of
// an ended ssh session, one a scheduler inherited) must not stop it: the job then runs as without a
// display instead of aborting inside Qt before it has logged anything. The user's own
// QT_QPA_PLATFORM stands.
void LetBatchRunWithoutReachableDisplay() {
#ifndef _WIN32
  if (std::getenv("QT_QPA_PLATFORM")) return;
  std::string platforms;
  if (std::getenv("DISPLAY")) platforms += "xcb;";
  if (std::getenv("WAYLAND_DISPLAY")) platforms += "wayland;";
  platforms += "offscreen";
  ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
#endif
}

int RunWithWindow(const char* programPath) {
  // Qt sees no arguments: the command line is the batch job's alone.
  static int qtArgc = 1;
  static char* qtArgv[] = {const_cast<char*>(programPath), nullptr};
  TApplication app(qtArgc, qtArgv);
  TApplication::setWindowIcon(ApplicationIcon());
  // Desktops match the window to the launcher entry (data/talonex.desktop) by this name.
  TApplication::setDesktopFileName(QStringLiteral("talonex"));
  InstallQtStatusWindowRunner();
  int code;
  {
    TfmMain form;
    if (!form.Terminated()) {
      form.show();
      TApplication::exec();
    }
    code = form.Logic().ExitCode();
  }
  return code;
}
#endif

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  using namespace talonex;
  TLogModule log;
  ParamList.ParseCommandLine(argc, argv);
  try {
#ifdef TALONEX_NO_GUI
    if (ParamList.Count() > 0) return RunWithoutDisplay();
    std::fprintf(stderr,
                 "talonex: built without windows. Give the job on the command line: talonex "
                 "[LOADFROM:archive.bin] SAVETO:export.rcp\n");
    return 1;
#else
    bool display = HaveGraphicalDisplay() || std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (ParamList.Count() > 0 && !HaveGraphicalDisplay()) return RunWithoutDisplay();
    if (ParamList.Count() > 0) LetBatchRunWithoutReachableDisplay();
    if (!display) {
      std::fprintf(stderr,
                   "talonex: no display to show the window on. Without one, give the job on the command "
                   "line: talonex [LOADFROM:archive.bin] SAVETO:export.rcp\n");
      return 1;
    }
    return RunWithWindow(argc > 0 ? argv[0] : "talonex");
#endif
  } catch (const std::exception& e) {
    LogException("main", e);
    std::fprintf(stderr, "talonex: %s\n", ExceptionMessage(e).c_str());
    return 1;
  }
}
