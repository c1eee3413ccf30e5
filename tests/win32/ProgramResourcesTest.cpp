// What Explorer, the taskbar and the installer read from the two programs' files: the icon in the
// sizes Windows shows (16 and 32 pixels in lists and captions, 48 in large icons, 256 in Explorer's
// largest views) and the version resource's numbers and texts, all of the build's version.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModalWindow.h"

namespace {

std::wstring ProgramPath(const wchar_t* program) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + program;
}

// The program file's first icon group (the one Explorer shows): the pixel sizes of its images, the
// largest only where it loads as an icon of that size.
std::set<int> IconSizes(const std::wstring& file) {
  std::set<int> sizes;
  HMODULE module =
      LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) {
    ADD_FAILURE() << "LoadLibraryEx: " << GetLastError();
    return sizes;
  }
  LPCWSTR first = talonex::win32::FirstIconGroup(module);
  HRSRC group = first ? FindResourceW(module, first, MAKEINTRESOURCEW(14)) : nullptr;
  const auto* bytes = group ? static_cast<const BYTE*>(LockResource(LoadResource(module, group))) : nullptr;
  const DWORD length = group ? SizeofResource(module, group) : 0;
  // The group's directory: reserved, type 1, count; then 14 bytes per image, its width first (0: 256).
  if (bytes && length >= 6 && bytes[2] == 1) {
    const int count = bytes[4] | (bytes[5] << 8);
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= length; ++i) {
      const int width = bytes[6 + 14 * i];
      sizes.insert(width == 0 ? 256 : width);
    }
  }
  // The largest as Explorer loads it (a PNG inside the icon).
  if (first) {
    HICON large = static_cast<HICON>(LoadImageW(module, first, IMAGE_ICON, 256, 256, LR_DEFAULTCOLOR));
    ICONINFO info{};
    BITMAP bitmap{};
    if (large && GetIconInfo(large, &info)) {
      GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    if (large) DestroyIcon(large);
    if (bitmap.bmWidth != 256) sizes.erase(256);
  }
  FreeLibrary(module);
  return sizes;
}

struct TVersion {
  unsigned Numbers[4] = {};
  std::wstring Text(const wchar_t* name) const {
    auto at = Texts.find(name);
    return at == Texts.end() ? L"" : at->second;
  }
  std::map<std::wstring, std::wstring> Texts;
};

TVersion VersionOf(const std::wstring& file) {
  TVersion version;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::vector<BYTE> data(size);
  if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
    ADD_FAILURE() << "no version resource";
    return version;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) && fixed) {
    version.Numbers[0] = HIWORD(fixed->dwFileVersionMS);
    version.Numbers[1] = LOWORD(fixed->dwFileVersionMS);
    version.Numbers[2] = HIWORD(fixed->dwFileVersionLS);
    version.Numbers[3] = LOWORD(fixed->dwFileVersionLS);
  }
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                              L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    UINT valueLength = 0;
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &valueLength) && value)
      version.Texts[name] = value;
  }
  return version;
}

class ProgramResources : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ProgramResources, CarryTheIconInEverySizeWindowsShows) {
  std::set<int> sizes = IconSizes(ProgramPath(GetParam()));
  for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.count(size)) << "no " << size << " pixel icon";
}

TEST_P(ProgramResources, CarryTheFullVersionResourceOfTheBuild) {
  TVersion version = VersionOf(ProgramPath(GetParam()));
  const std::wstring expected = L"" TALONEX_VERSION_TEXT;
  std::wstring numbers = std::to_wstring(version.Numbers[0]) + L"." + std::to_wstring(version.Numbers[1]) +
                         L"." + std::to_wstring(version.Numbers[2]) + L"." +
                         std::to_wstring(version.Numbers[3]);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(version.Text(L"FileVersion"), expected);
  EXPECT_EQ(version.Text(L"ProductVersion"), expected);
  EXPECT_EQ(version.Text(L"ProductName"), L"Talonex");
  EXPECT_EQ(version.Text(L"OriginalFilename"), GetParam());
  EXPECT_EQ(version.Text(L"CompanyName"), L"The Talonex developers");
  EXPECT_EQ(version.Text(L"LegalCopyright").rfind(L"Copyright \u00A9 2026 the Talonex developers.", 0), 0u);
  EXPECT_NE(version.Text(L"FileDescription"), L"");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::Values(L"talonex.exe", L"talonex.com"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& c) {
                           return std::wstring(c.param) == L"talonex.exe" ? std::string("Window")
                                                                          : std::string("ConsoleTwin");
                         });

}  // namespace
