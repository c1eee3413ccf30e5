// The file version of a Windows executable, from its version resource.
#include <windows.h>

#include <vector>

#include "Win32Text.h"
#include "uFileVersion.h"

namespace talonex {

// Loads the file's version resource into a buffer and splits its fixed block into four 16-bit
// parts; on false the outputs stay untouched, and a null output is skipped.
bool GetFileVersion(const std::string& fileName, uint16_t* major, uint16_t* minor, uint16_t* release,
                    uint16_t* build) {
  std::wstring name = WideFromUtf8(fileName);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> buffer(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, buffer.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  // The root block is not copied out: info points into buffer and is valid only while that lives.
  if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info ||
      len < sizeof(VS_FIXEDFILEINFO))
    return false;
  // Each DWORD packs two parts, high word first: 0x00020005 gives major 2, minor 5.
  if (major) *major = HIWORD(info->dwFileVersionMS);
  if (minor) *minor = LOWORD(info->dwFileVersionMS);
  if (release) *release = HIWORD(info->dwFileVersionLS);
  if (build) *build = LOWORD(info->dwFileVersionLS);
  return true;
}

}  // namespace talonex
