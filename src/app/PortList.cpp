#include "PortList.h"

#include <algorithm>
#include <fstream>

#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace talonex {

void SortPortNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCaseAscii(a) < UpperCaseAscii(b);
  });
}

#ifdef _WIN32

std::vector<std::string> TSystemPortList::Ports() {
  std::vector<std::string> ports;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "hardware\\devicemap\\serialcomm", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameLen = sizeof name;
    BYTE data[256];
    DWORD dataLen = sizeof data - 1;
    DWORD type = 0;
    LONG rc = RegEnumValueA(key, i, name, &nameLen, nullptr, &type, data, &dataLen);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataLen] = 0;
    ports.emplace_back(reinterpret_cast<const char*>(data));
  }
  RegCloseKey(key);
  return ports;
}

#else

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
  return ports;
}

#endif

}  // namespace talonex
