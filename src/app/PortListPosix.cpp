// The serial ports of a Linux system, from sysfs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "PortList.h"

namespace talonex {

namespace {

// The first line of a small sysfs attribute, or nothing when it cannot be read.
bool ReadAttribute(const std::string& path, std::string& value) {
  std::ifstream in(path);
  if (!in) return false;
  std::getline(in, value);
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ' || value.back() == '\r'))
    value.pop_back();
  return !in.bad();
}

}  // namespace

std::string KeptPortName(const std::string&, const std::string& listed) {
  return listed;
}

std::vector<std::string> TSystemPortList::Ports() {
  std::vector<std::string> ports;
  DIR* dir = ::opendir(sysClassTty_.c_str());
  if (!dir) return ports;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    std::string base = sysClassTty_ + "/" + name;
    // Virtual terminals, consoles and pseudo-terminals have no device behind them.
    struct stat st {};
    if (::stat((base + "/device").c_str(), &st) != 0) continue;
    // A UART slot of the serial core without a UART found in it reads type 0.
    std::string type;
    if (ReadAttribute(base + "/type", type) && type == "0") continue;
    ports.push_back(devRoot_ + "/" + name);
  }
  ::closedir(dir);
  // The stable names of the ports found, beside their device paths.
  std::vector<std::string> stable;
  std::string byId = devRoot_ + "/serial/by-id";
  if (DIR* links = ::opendir(byId.c_str())) {
    while (dirent* entry = ::readdir(links)) {
      std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      std::string link = byId + "/" + name;
      char target[4096];
      if (!::realpath(link.c_str(), target)) continue;
      for (const std::string& port : ports)
        if (port == target) stable.push_back(link);
    }
    ::closedir(links);
  }
  ports.insert(ports.end(), stable.begin(), stable.end());
  return ports;
}

// The USB device above the tty's device (a few folders up: the interface, the device) carries
// "product" and "manufacturer". Built-in UARTs have no such tree: no description.
std::string TSystemPortList::Description(const std::string& port) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path device = fs::canonical(fs::path(port), ec);
  std::string name = (ec ? fs::path(port) : device).filename().string();
  if (name.empty()) return {};
  fs::path dir = fs::canonical(fs::path(sysClassTty_) / name / "device", ec);
  if (ec) return {};
  for (int up = 0; up < 4 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
    std::string product, maker;
    if (!ReadAttribute((dir / "product").string(), product) || product.empty()) continue;
    ReadAttribute((dir / "manufacturer").string(), maker);
    return maker.empty() || product.find(maker) != std::string::npos ? product : product + ", " + maker;
  }
  return {};
}

TPortAccess PortAccess(const std::string& port) {
  struct stat st {};
  if (port.empty() || ::stat(port.c_str(), &st) != 0) return TPortAccess::Missing;
  if (::faccessat(AT_FDCWD, port.c_str(), R_OK | W_OK, AT_EACCESS) != 0) return TPortAccess::NoPermission;
  return TPortAccess::Present;
}

}  // namespace talonex
