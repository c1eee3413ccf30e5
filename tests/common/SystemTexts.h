// What differs by system in the tests' expectations: the system's reason in a file error as the
// program's messages quote it, how a port named in another case is taken, and where the user's
// folders are. One file per platform: SystemTextsPosix.cpp and SystemTextsWin32.cpp.
#pragma once

#include <string>
#include <vector>

namespace talonex::testing {

// Reading a file that is not there.
std::string MissingFileReason();
// Creating a file with an empty name.
std::string EmptyNameReason();

// An error code of the system's calls (errno; a Win32 error on Windows) for a failure made by a test:
// an input/output error, and the reason the program's messages give for it.
int InjectedIoError();
std::string IoErrorReason();

// The system's ports, a port as the user types it in another case, and the name the program takes.
// POSIX device paths are case-sensitive: the list's spelling. Windows port names are not: the name in
// upper case.
struct TPortInAnotherCase {
  std::vector<std::string> List;
  std::string Given;
  std::string Taken;
};
TPortInAnotherCase PortInAnotherCase();
// The port the settings take from their file when the file writes a listed port in another case:
// the listed spelling on POSIX, the written one on Windows.
std::string PortKeptFromSettings(const std::string& written, const std::string& listed);

// The environment variables that name the user's folders for settings and for the log
// (XDG_CONFIG_HOME and XDG_STATE_HOME; APPDATA and LOCALAPPDATA on Windows), and a change of the
// environment (nullptr removes the variable).
extern const char* const kUserConfigVariable;
extern const char* const kUserStateVariable;
void SetEnvironment(const char* name, const char* value);
// A program file's name in the program's own folder below such a base folder.
std::string InUserFolder(const std::string& base, const std::string& fileName);

}  // namespace talonex::testing
