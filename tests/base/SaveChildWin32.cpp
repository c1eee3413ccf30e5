// A save that never ends, for the Windows test of a program ended by force during a save:
//   talonex_save_child FILE READY
// writes 2 MiB into a save of FILE (they reach its temporary file), sets the named event READY and
// waits to be ended.
#include <windows.h>

#include <string>
#include <vector>

#include "Platform.h"
#include "SaveFile.h"
#include "Win32Text.h"

int main(int argc, char** argv) {
  using namespace talonex;
  std::vector<std::string> args = SystemProgramArguments(argc, argv);
  if (args.size() != 2) return 2;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, WideFromUtf8(args[1]).c_str());
  if (!ready) return 3;
  TSaveFile file(args[0]);
  file.Write(std::string(2 << 20, 'n'));
  SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}
