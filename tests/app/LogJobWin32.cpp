// One batch job's use of the error log, for the Windows test of jobs at once (the Windows counterpart
// of the forked jobs of LogFileTest.cpp):
//   talonex_log_job PROGRAM JOB ENTRIES READY GATE
// sets the named event READY, waits for the named event GATE, then starts the log as the program file
// PROGRAM would and writes ENTRIES entries "job JOB entry I" (as JobEntry of LogFileFixture.h has
// them). Exits 0 when every entry was written.
#include <windows.h>

#include <string>
#include <vector>

#include "LogFile.h"
#include "Platform.h"
#include "Win32Text.h"

int main(int argc, char** argv) {
  using namespace talonex;
  std::vector<std::string> args = SystemProgramArguments(argc, argv);
  if (args.size() != 5) return 2;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, WideFromUtf8(args[3]).c_str());
  HANDLE gate = OpenEventW(SYNCHRONIZE, FALSE, WideFromUtf8(args[4]).c_str());
  if (!ready || !gate || !SetEvent(ready) || WaitForSingleObject(gate, 60000) != WAIT_OBJECT_0) return 3;
  SetProgramFileName(args[0]);
  InitLogModule();
  int failed = 0;
  for (int i = 0, entries = std::stoi(args[2]); i < entries; ++i) {
    if (WriteLog("job " + args[1] + " entry " + std::to_string(i)) != LOG_OK) ++failed;
  }
  DoneLogModule();
  return failed == 0 ? 0 : 10 + failed;
}
