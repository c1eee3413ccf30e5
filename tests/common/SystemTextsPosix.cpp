#include <cerrno>
#include <cstring>

#include "SystemTexts.h"

namespace talonex::testing {

std::string MissingFileReason() {
  return std::strerror(ENOENT);
}

std::string EmptyNameReason() {
  return std::strerror(ENOENT);
}

TPortInAnotherCase PortInAnotherCase() {
  return {{"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyusb0", "/dev/ttyUSB0"};
}

std::string PortKeptFromSettings(const std::string&, const std::string& listed) {
  return listed;
}

}  // namespace talonex::testing
