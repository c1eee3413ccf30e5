// The program: with parameters it runs the batch job of its command line and ends without showing a
// window; without, it shows the main window. Alone, --help or --version print their text and end. The
// file version lives in the executable itself.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Exception.h"
#include "Interrupt.h"
#include "LogFile.h"
#include "Main.h"
#include "MemoryRichView.h"
#include "Platform.h"
#include "PrmProc.h"
#include "RunWithStatusWindow.h"
#include "uFileVersion.h"

#ifndef TALONEX_NO_GUI
#include "QtProgram.h"
#endif
#ifdef TALONEX_WIN32_WINDOW
#include "Win32Program.h"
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

}  // namespace
}  // namespace talonex

int main(int argc, char** argv) {
  using namespace talonex;
  ReserveStandardDescriptors();
  std::vector<std::string> args = SystemProgramArguments(argc, argv);
  // Files given alone (the file manager's "Open with") are opened in the window.
  std::vector<std::string> filesToOpen = FilesToOpen(args);
  // Anything else on the command line is a job, or asks for the help or the version: its messages go
  // to the console it was typed in, where the window's program (Windows) has none of its own.
  if (!args.empty() && filesToOpen.empty()) UseParentConsole();
  // The help and the version come before the log is opened: they write no file.
  switch (InfoRequest(args)) {
    case TInfoRequest::Help:
#ifdef TALONEX_NO_GUI
      std::fputs(UsageText(ProgramFiles()).c_str(), stdout);
#else
      std::fputs(UsageText(ProgramFiles(), TranslateUsage).c_str(), stdout);
#endif
      return std::fflush(stdout) == 0 ? kExitSucceeded : kExitJobFailed;
    case TInfoRequest::Version:
      std::printf("%s\n",
                  VersionText(TALONEX_VERSION_MAJOR, TALONEX_VERSION_MINOR, TALONEX_VERSION_RELEASE).c_str());
      return std::fflush(stdout) == 0 ? kExitSucceeded : kExitJobFailed;
    case TInfoRequest::NearMiss:
      std::fprintf(stderr, "talonex: unknown option \"%s\"; \"talonex --help\" shows how to use the program.\n",
                   args.front().c_str());
      return kExitUsageError;
    case TInfoRequest::None:
      break;
  }
  if (!filesToOpen.empty()) args.clear();
  // Status and error texts to a standard error that is gone are dropped; the job goes on.
  IgnoreBrokenPipe();
  TLogModule log;
  ParamList.ParseCommandLine(args);
  try {
#if defined(TALONEX_WIN32_WINDOW)
    if (ParamList.Count() > 0) return RunWithoutDisplay();
    return win32::RunWindow(filesToOpen);
#elif defined(TALONEX_NO_GUI)
    if (!filesToOpen.empty()) {
      std::fprintf(stderr, "talonex: built without windows: \"%s\" cannot be shown. To export it: talonex "
                           "LOADFROM:\"%s\" SAVETO:export.rcp\n",
                   filesToOpen.front().c_str(), filesToOpen.front().c_str());
      return kExitUsageError;
    }
    if (ParamList.Count() > 0) return RunWithoutDisplay();
    std::fprintf(stderr,
                 "talonex: built without windows. Give the job on the command line: talonex "
                 "[LOADFROM:archive.bin] SAVETO:export.rcp\n");
    return kExitUsageError;
#else
    if (ParamList.Count() > 0) {
      if (!HaveGraphicalDisplay()) return RunWithoutDisplay();
      LetBatchRunWithoutReachableDisplay();
    } else if (std::string tried; !ReachWindowDisplay(tried)) {
      std::string none = tried.empty() ? "no display to show the window on"
                                       : "no display can be reached to show the window on (" + tried + ")";
      std::fprintf(stderr,
                   "talonex: %s. Without one, give the job on the command line: talonex "
                   "[LOADFROM:archive.bin] SAVETO:export.rcp (talonex --help tells more)\n",
                   none.c_str());
      return kExitUsageError;
    }
    return RunWithWindow(argc > 0 ? argv[0] : "talonex", filesToOpen);
#endif
  } catch (const std::exception& e) {
    LogException("main", e);
    std::fprintf(stderr, "talonex: %s\n", ExceptionMessage(e).c_str());
    return kExitJobFailed;
  }
}
