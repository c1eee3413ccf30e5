#include <windows.h>

#include "SystemTexts.h"
#include "Win32Text.h"

namespace talonex::testing {

std::string MissingFileReason() {
  return Win32ErrorText(ERROR_FILE_NOT_FOUND);
}

std::string EmptyNameReason() {
  return Win32ErrorText(ERROR_PATH_NOT_FOUND);
}

TPortInAnotherCase PortInAnotherCase() {
  return {{"COM1", "COM12"}, "com12", "COM12"};
}

std::string PortKeptFromSettings(const std::string& written, const std::string&) {
  return written;
}

}  // namespace talonex::testing
