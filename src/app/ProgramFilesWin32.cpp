// The user's folders on Windows: the roaming application data for the settings, the local one for
// the log. Names are UTF-8 inside the program; the wide-character calls meet the system.
#include <windows.h>

#include <cstdlib>

#include "ProgramFiles.h"
#include "Win32Text.h"

namespace talonex {
namespace {

constexpr char kFolderName[] = "Talonex";

std::string BaseFolder(const wchar_t* variable) {
  // The wide environment: the ANSI one cannot hold every user name.
  const wchar_t* value = _wgetenv(variable);
  if (!value || !value[0]) return {};
  std::string base = Utf8FromWide(value);
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\" + kFolderName + "\\";
}

}  // namespace

bool CanWriteFolder(const std::string& folder) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // The rights on a folder are read reliably only by trying: a probe file that vanishes when closed.
  std::string probe = folder + "\\talonex-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  HANDLE h = CreateFileW(WideFromUtf8(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string UserSettingsFolder() {
  return BaseFolder(L"APPDATA");
}

std::string UserLogFolder() {
  return BaseFolder(L"LOCALAPPDATA");
}

bool MakeUserFolder(const std::string& folder) noexcept {
  if (folder.empty()) return false;
  for (size_t pos = 0; pos <= folder.size(); ++pos) {
    if (pos < folder.size() && folder[pos] != '\\' && folder[pos] != '/') continue;
    if (pos == 0 || folder[pos - 1] == ':') continue;  // a drive or the root of a share
    CreateDirectoryW(WideFromUtf8(folder.substr(0, pos)).c_str(), nullptr);
  }
  DWORD attributes = GetFileAttributesW(WideFromUtf8(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace talonex
