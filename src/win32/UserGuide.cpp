/*
 * Takes the guide's page out of the program's resources, writes it to a Talonex folder under the
 * temporary path and has the shell open it. A missing page, temporary path or program to show it
 * ends in an exception for the caller.
 */
#include "UserGuide.h"

#include <shellapi.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "AtomicFile.h"
#include "Platform.h"
#include "Translate.h"
#include "UserGuidePage.h"
#include "Win32Text.h"

namespace talonex::win32 {

namespace {

// The guide's page in the program's resources (type HTML, named by its file name), empty when missing.
std::string_view GuideResource(const std::wstring& name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(23));  // RT_HTML
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  // The view points into the loaded module itself: nothing is copied, and nothing has to be freed.
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

}  // namespace

void ShowUserGuide(HWND owner) {
  // The translation names the guide in its language (as the Qt window's resources do).
  std::string name = ExtractFileName(Tr("TUserGuide", ":/talonex/help/guide-en.html"));
  std::string_view page = GuideResource(WideFromUtf8(name));
  if (page.empty()) {
    // The name changes along with the page, as the file written below is called by it.
    name = "guide-en.html";
    page = GuideResource(L"guide-en.html");
  }
  if (page.empty()) throw std::runtime_error("The user guide is not part of this program.");
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // A result above MAX_PATH is the size needed, with no path written.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("The temporary folder cannot be found: " + Win32ErrorText(GetLastError()));
  std::wstring folder = std::wstring(temp) + L"Talonex";
  // This fails when an earlier call has already made the folder, so the result is not tested.
  CreateDirectoryW(folder.c_str(), nullptr);
  std::string file = Utf8FromWide(folder) + "\\" + name;
  WriteFileAtomic(file, GuidePageFor(page, kWindowsGuide));
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", WideFromUtf8(file).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success by a value above 32; it is a number, not a real handle.
  if (result <= 32)
    throw std::runtime_error("The user guide (" + file + ") cannot be shown: no program for web pages is set up.");
}

}  // namespace talonex::win32
