// The program's own file, its arguments, path separators and upper case on Windows. Text is UTF-8
// inside the program; the wide-character calls meet the system.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "Platform.h"
#include "Win32Text.h"

namespace talonex {
namespace {

// Whether the C runtime's stream writes somewhere: the process was given a console, a file or a pipe
// for it. A program of the graphical subsystem started without one has none (its descriptor is -2).
bool Given(FILE* stream) {
  int fd = _fileno(stream);
  if (fd < 0) return false;
  intptr_t handle = _get_osfhandle(fd);
  if (handle == 0 || handle == -1 || handle == -2) return false;
  SetLastError(NO_ERROR);
  return GetFileType(reinterpret_cast<HANDLE>(handle)) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// The stream, and the standard handle under it, opened on the console. The runtime's stream cannot
// be reopened (freopen) where it never had a file to close: a stream opened on the console takes its
// place, as the runtime's documentation of consoles for windowed programs shows.
void OpenOnConsole(DWORD which, FILE* stream) {
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (fd < 0) {
    CloseHandle(console);
    return;
  }
  FILE* opened = _fdopen(fd, "w");
  if (!opened) {
    _close(fd);
    return;
  }
  *stream = *opened;
  // Error lines appear as they are written, as on a console program's standard error.
  if (stream == stderr) std::setvbuf(stream, nullptr, _IONBF, 0);
  SetStdHandle(which, console);
}

}  // namespace

void ReserveStandardDescriptors() noexcept {}

void UseParentConsole() noexcept {
  // A console program, or one given both streams (redirected, piped): they stay as they are. The
  // streams are looked at before attaching, which sets the standard handles but not the runtime's.
  bool output = Given(stdout), error = Given(stderr);
  if (output && error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) OpenOnConsole(STD_OUTPUT_HANDLE, stdout);
  if (!error) OpenOnConsole(STD_ERROR_HANDLE, stderr);
}

bool IsPathDelimiter(char c) {
  return c == '\\' || c == '/' || c == ':';
}

TFileNameRules SystemFileNameRules() {
  return {.IgnoreCase = true, .LeadingDotHidden = false};
}

std::string ProgramTwinFileName(const std::string& program) {
  std::string ext = UpperCaseAscii(ExtractFileExt(program));
  if (ext == ".EXE") return ChangeFileExt(program, ".com");
  if (ext == ".COM") return ChangeFileExt(program, ".exe");
  return {};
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
