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
  // The system checks the right to add a file to the folder when the folder is opened for it (the
  // folder's permissions, a volume that is read-only); nothing is created.
  HANDLE h = CreateFileW(WideFromUtf8(folder).c_str(), FILE_ADD_FILE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool folderOpened =
      GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return folderOpened;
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
