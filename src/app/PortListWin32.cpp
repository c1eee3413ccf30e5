// The serial ports of a Windows system, from the registry.
#include <windows.h>

#include <iterator>
#include <string_view>

#include "PortList.h"
#include "Win32Text.h"

namespace talonex {

std::string KeptPortName(const std::string& given, const std::string&) {
  return given;
}

TPortAccess PortAccess(const std::string&) {
  return TPortAccess::Present;
}

std::vector<std::string> TSystemPortList::Ports() {
  std::vector<std::string> ports;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLen = static_cast<DWORD>(std::size(name));
    wchar_t data[256];
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    LONG rc =
        RegEnumValueW(key, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    // The value's text may or may not end in a null.
    std::wstring_view port(data, dataBytes / sizeof(wchar_t));
    while (!port.empty() && port.back() == L'\0') port.remove_suffix(1);
    if (!port.empty()) ports.push_back(Utf8FromWide(port));
  }
  RegCloseKey(key);
  return ports;
}

// The registry names the ports only; what each one is stays unknown here.
std::string TSystemPortList::Description(const std::string&) {
  return {};
}

}  // namespace talonex
