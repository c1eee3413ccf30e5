// The program's own file, path separators and upper case on Windows.
#include <windows.h>

#include "Platform.h"

namespace talonex {

bool IsPathDelimiter(char c) {
  return c == '\\' || c == '/' || c == ':';
}

std::string SystemProgramFileName() {
  char buf[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string();
}

std::string UpperCaseText(const std::string& text) {
  std::string out = text;
  if (!out.empty()) CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

}  // namespace talonex
