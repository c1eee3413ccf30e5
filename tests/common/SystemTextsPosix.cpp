/*
 * Supplies the POSIX answers the tests compare with: strerror texts for fixed errno values,
 * case-sensitive device paths and the XDG folder variables.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "SystemTexts.h"

namespace talonex::testing {

std::string MissingFileReason() {
  return std::strerror(ENOENT);
}

std::string EmptyNameReason() {
  // POSIX reports an empty name as ENOENT too.
  return std::strerror(ENOENT);
}

int InjectedIoError() {
  return EIO;
}

std::string IoErrorReason() {
  return std::strerror(EIO);
}

TPortInAnotherCase PortInAnotherCase() {
  return {{"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyusb0", "/dev/ttyUSB0"};
}

std::string PortKeptFromSettings(const std::string&, const std::string& listed) {
  return listed;
}

const char* const kUserConfigVariable = "XDG_CONFIG_HOME";
const char* const kUserStateVariable = "XDG_STATE_HOME";

void SetEnvironment(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

std::string InUserFolder(const std::string& base, const std::string& fileName) {
  // Trailing slashes go first, so "/tmp/x//" gives "/tmp/x/talonex/" plus the name, and "/" gives
  // "/talonex/".
  std::string folder = base;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/talonex/" + fileName;
}

}  // namespace talonex::testing
