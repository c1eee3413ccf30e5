// The user's folders on Windows: the roaming application data for the settings, the local one for
// the log.
#include <windows.h>

#include <cstdlib>

#include "ProgramFiles.h"

namespace talonex {
namespace {

constexpr char kFolderName[] = "Talonex";

std::string BaseFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !value[0]) return {};
  std::string base = value;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\" + kFolderName + "\\";
}

}  // namespace

bool CanWriteFolder(const std::string& folder) {
  DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // The rights on a folder are read reliably only by trying: a probe file that vanishes when closed.
  std::string probe = folder + "\\talonex-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string UserSettingsFolder() {
  return BaseFolder("APPDATA");
}

std::string UserLogFolder() {
  return BaseFolder("LOCALAPPDATA");
}

bool MakeUserFolder(const std::string& folder) noexcept {
  if (folder.empty()) return false;
  for (size_t pos = 0; pos <= folder.size(); ++pos) {
    if (pos < folder.size() && folder[pos] != '\\' && folder[pos] != '/') continue;
    if (pos == 0 || folder[pos - 1] == ':') continue;  // a drive or the root of a share
    CreateDirectoryA(folder.substr(0, pos).c_str(), nullptr);
  }
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace talonex
