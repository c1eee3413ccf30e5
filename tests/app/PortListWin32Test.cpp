// The serial ports of a Windows system, from the registry: a port that a driver has registered is
// listed, with a name beyond ASCII arriving as UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "PortList.h"

namespace talonex {
namespace {

TEST(PortList, ListsThePortsOfTheRegistry) {
  HKEY key;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (rc == ERROR_ACCESS_DENIED) GTEST_SKIP() << "registering a port needs administrator rights";
  ASSERT_EQ(rc, ERROR_SUCCESS);
  const wchar_t port[] = L"COM27";
  const wchar_t named[] = L"Порт7";
  RegSetValueExW(key, L"\\Device\\TalonexTest0", 0, REG_SZ, reinterpret_cast<const BYTE*>(port), sizeof port);
  RegSetValueExW(key, L"\\Device\\TalonexTest1", 0, REG_SZ, reinterpret_cast<const BYTE*>(named),
                 sizeof named);
  std::vector<std::string> ports = TSystemPortList().Ports();
  RegDeleteValueW(key, L"\\Device\\TalonexTest0");
  RegDeleteValueW(key, L"\\Device\\TalonexTest1");
  RegCloseKey(key);
  EXPECT_NE(std::find(ports.begin(), ports.end(), "COM27"), ports.end());
  EXPECT_NE(std::find(ports.begin(), ports.end(), "Порт7"), ports.end());
}

}  // namespace
}  // namespace talonex
