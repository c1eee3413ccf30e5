/*
 * Supplies the Windows answers the tests compare with: system texts for fixed Win32 error codes,
 * port names taken in upper case and the application data variables.
 */
#include <windows.h>

#include <cstdlib>

#include "SystemTexts.h"
#include "Win32Text.h"

namespace talonex::testing {

std::string MissingFileReason() {
  return Win32ErrorText(ERROR_FILE_NOT_FOUND);
}

std::string EmptyNameReason() {
  return Win32ErrorText(ERROR_PATH_NOT_FOUND);
}

int InjectedIoError() {
  return ERROR_WRITE_FAULT;
}

std::string IoErrorReason() {
  return Win32ErrorText(ERROR_WRITE_FAULT);
}

TPortInAnotherCase PortInAnotherCase() {
  return {{"COM1", "COM12"}, "com12", "COM12"};
}

std::string PortKeptFromSettings(const std::string& written, const std::string&) {
  return written;
}

const char* const kUserConfigVariable = "APPDATA";
const char* const kUserStateVariable = "LOCALAPPDATA";

// A null value is passed on as an empty one, which makes _wputenv_s remove the variable.
void SetEnvironment(const char* name, const char* value) {
  // The program reads the wide environment; the C runtime keeps both in step.
  ::_wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value ? value : "").c_str());
}

std::string InUserFolder(const std::string& base, const std::string& fileName) {
  // Either kind of separator may end the base, so "C:\data\/" gives "C:\data\Talonex\" plus the
  // name.
  std::string folder = base;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder + "\\Talonex\\" + fileName;
}

}  // namespace talonex::testing
