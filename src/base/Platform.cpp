/*
 * Splits file names into folder, name and extension, upper-cases text, and holds the program's own
 * file name for the whole process. The splitting functions rest on two position helpers, which
 * leave the choice of separators to the platform's IsPathDelimiter. The program's name is looked
 * up on first use and then kept under a mutex, unless a caller has set one. Upper-casing handles
 * ASCII here and hands other valid characters to the system.
 */
#include "Platform.h"

#include <mutex>

#include "Cp1251.h"

namespace talonex {
namespace {

std::mutex gProgramMutex;
std::string gProgramFileName;
// A separate flag, because an empty name is a valid answer: a failed lookup is kept and not
// repeated.
bool gProgramFileNameSet = false;

// Position just past the folder part (0 when there is none).
size_t NameStart(const std::string& fileName) {
  for (size_t i = fileName.size(); i > 0; --i) {
    if (IsPathDelimiter(fileName[i - 1])) return i;
  }
  return 0;
}

// Position of the extension's dot, or npos.
size_t ExtStart(const std::string& fileName) {
  size_t start = NameStart(fileName);
  size_t dot = fileName.rfind('.');
  // A dot in the folder does not count: in "/conf.d/app" the dot is at 5 but the name starts at 8.
  if (dot == std::string::npos || dot < start) return std::string::npos;
  return dot;
}

}  // namespace

std::string ProgramFileName() {
  std::lock_guard lock(gProgramMutex);
  if (!gProgramFileNameSet) {
    gProgramFileName = SystemProgramFileName();
    gProgramFileNameSet = true;
  }
  return gProgramFileName;
}

void SetProgramFileName(std::string fileName) {
  std::lock_guard lock(gProgramMutex);
  gProgramFileName = std::move(fileName);
  gProgramFileNameSet = true;
}

std::string ExtractFileExt(const std::string& fileName) {
  size_t dot = ExtStart(fileName);
  return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string ExtractFileName(const std::string& fileName) {
  return fileName.substr(NameStart(fileName));
}

std::string ExtractFileDir(const std::string& fileName) {
  size_t start = NameStart(fileName);
  if (start == 0) return {};
  // The root folder keeps its separator, and so does a drive's on Windows ("C:\", "C:").
  bool drive = IsPathDelimiter(':') && (fileName[start - 1] == ':' || (start >= 2 && fileName[start - 2] == ':'));
  // "/app" gives "/", and on Windows "C:\a" has start 3 with the colon at 1, so "C:\" stays whole.
  if (start == 1 || drive) return fileName.substr(0, start);
  return fileName.substr(0, start - 1);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  size_t dot = ExtStart(fileName);
  return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
}

std::filesystem::path FilePath(const std::string& fileName) {
  // The char8_t string makes the path constructor read the bytes as UTF-8 on every system.
  return std::filesystem::path(std::u8string(fileName.begin(), fileName.end()));
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string UpperCaseText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    bool valid = true;
    char32_t cp = DecodeUtf8(text, i, &valid);
    if (!valid) {
      // Bytes that are no valid UTF-8 stay as they are.
      out += text[start];
    } else if (cp < 0x80) {
      out += static_cast<char>(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp);
    } else {
      // The original bytes go along with cp, so the system's part can append them unchanged if it
      // has no case table.
      AppendSystemUpperCase(out, std::string_view(text).substr(start, i - start), cp);
    }
  }
  return out;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

}  // namespace talonex
