/*
 * Derives the names of the settings file and the error log from the program's own path, and moves
 * both together to the user's folders when the program's folder cannot be written. Each call works
 * the answer out anew, and a user folder is created only when a name is asked for opening.
 */
#include "ProgramFiles.h"

#include "Platform.h"

namespace talonex {

TProgramFiles ProgramFiles() {
  TProgramFiles files;
  std::string program = ProgramFileName();
  if (program.empty()) return files;
  files.Settings = ChangeFileExt(program, ".INI");
  files.Log = ChangeFileExt(program, ".log");
  std::string folder = ExtractFileDir(program);
  // A program name without a folder part means the current folder.
  if (CanWriteFolder(folder.empty() ? "." : folder)) return files;
  std::string settingsFolder = UserSettingsFolder();
  std::string logFolder = UserLogFolder();
  // Without a home folder there is nowhere else: the files stay beside the program and fail there.
  if (settingsFolder.empty() || logFolder.empty()) return files;
  files.Settings = settingsFolder + ExtractFileName(files.Settings);
  files.Log = logFolder + ExtractFileName(files.Log);
  files.InUserFolders = true;
  return files;
}

namespace {

std::string Prepared(const std::string& fileName, bool inUserFolders) {
  if (inUserFolders) MakeUserFolder(ExtractFileDir(fileName));
  return fileName;
}

}  // namespace

std::string SettingsFileName() {
  TProgramFiles files = ProgramFiles();
  return Prepared(files.Settings, files.InUserFolders);
}

std::string ErrorLogFileName() {
  TProgramFiles files = ProgramFiles();
  return Prepared(files.Log, files.InUserFolders);
}

}  // namespace talonex
