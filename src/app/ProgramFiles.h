// Where the program keeps its settings file and its error log.
//
// Beside the program, as the program's path with the extension ".INI" and ".log" (the log's backup
// ".LO0" beside it), whenever the user may write into the program's folder: a copy in the user's own
// folder, the build folder. An installed copy in a folder the user cannot write keeps them in the
// user's own folders instead, under the same names and in the same format:
//   Linux:   $XDG_CONFIG_HOME/talonex/ (default ~/.config/talonex/) for the settings,
//            $XDG_STATE_HOME/talonex/ (default ~/.local/state/talonex/) for the log;
//   Windows: %APPDATA%\Talonex\ for the settings, %LOCALAPPDATA%\Talonex\ for the log.
#pragma once

#include <string>

namespace talonex {

struct TProgramFiles {
  std::string Settings;  // full name of the settings file
  std::string Log;       // full name of the error log
  bool InUserFolders = false;
};

// Where they are for the program file of this run (ProgramFileName). Both names are empty when the
// program's own path is unknown. Creates nothing, so it can be asked for a help text.
TProgramFiles ProgramFiles();

// The names the settings file object and the log open: as ProgramFiles, and a user folder they live
// in is created first (readable by the user only). A folder that cannot be created is no error here:
// the file then fails as any unwritable file does.
std::string SettingsFileName();
std::string ErrorLogFileName();

// The system's part (one file per platform).
// Whether the user may create files in the folder (an existing folder, checked with the rights the
// program runs with).
bool CanWriteFolder(const std::string& folder);
// The user's folders for the settings and for the log, with a trailing separator; empty when the
// system names none (no home folder).
std::string UserSettingsFolder();
std::string UserLogFolder();
// Creates the folder and the folders above it that are missing; false when it is not there after.
bool MakeUserFolder(const std::string& folder) noexcept;

}  // namespace talonex
