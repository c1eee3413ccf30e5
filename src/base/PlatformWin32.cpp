// The program's own file, its arguments, path separators and upper case on Windows. Text is UTF-8
// inside the program; the wide-character calls meet the system.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <io.h>

#include <cstdio>

#include "Platform.h"
#include "Win32Text.h"

namespace talonex {
namespace {

// Whether the process was given this standard handle: a console, a file or a pipe.
bool HaveStandardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// The stream (and the standard handle under it) opened on the console, unless it was given.
void OpenOnConsole(DWORD which, FILE* stream) {
  if (HaveStandardHandle(which)) return;
  if (!std::freopen("CONOUT$", "w", stream)) return;
  // Error lines appear as they are written, as on a console program's standard error.
  if (stream == stderr) std::setvbuf(stream, nullptr, _IONBF, 0);
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

}  // namespace

void ReserveStandardDescriptors() noexcept {}

void UseParentConsole() noexcept {
  // A console program, or one given both streams: they stay as they are.
  if (HaveStandardHandle(STD_OUTPUT_HANDLE) && HaveStandardHandle(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  OpenOnConsole(STD_OUTPUT_HANDLE, stdout);
  OpenOnConsole(STD_ERROR_HANDLE, stderr);
}

bool IsPathDelimiter(char c) {
  return c == '\\' || c == '/' || c == ':';
}

std::string SystemProgramFileName() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // A name that fills the buffer may have been cut: try a larger one.
    if (n < buf.size()) return Utf8FromWide(std::wstring_view(buf.data(), n));
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> SystemProgramArguments(int argc, char** argv) {
  // The C runtime's argv is in the ANSI code page, which cannot hold every name: the wide command
  // line instead, split by the system's rules.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
  }
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

void AppendSystemUpperCase(std::string& out, std::string_view utf8Char, char32_t) {
  // The system's upper case of the character, as UTF-16 (one unit or a surrogate pair).
  std::wstring unit = WideFromUtf8(utf8Char);
  CharUpperBuffW(unit.data(), static_cast<DWORD>(unit.size()));
  out += Utf8FromWide(unit);
}

}  // namespace talonex
