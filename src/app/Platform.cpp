/*
 * Path and text helpers: the program's own path, the splitting of file names, and upper-casing.
 * The program path is looked up on first use, or set by a caller, and kept behind a mutex. The
 * file-name functions share one rule for where the folder ends, so they agree on a name's parts.
 * Upper-casing comes in an ASCII form that is the same on every platform and a text form that
 * differs by platform.
 */
#include "Platform.h"

#include <algorithm>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <unistd.h>
#include <wctype.h>
#endif

namespace talonex {
namespace {

std::mutex gProgramMutex;
std::string gProgramFileName;
// Kept apart from the string, since an empty path is also a result: a failed lookup is not
// repeated.
bool gProgramFileNameSet = false;

bool IsPathDelimiter(char c) {
#ifdef _WIN32
  // A colon counts too, so the name in C:a.txt starts at 2.
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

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
  // A dot inside the folder part is no extension: in /a.b/c it is at 2, before the name's start at
  // 5.
  if (dot == std::string::npos || dot < start) return std::string::npos;
  return dot;
}

std::string SystemProgramFileName() {
#ifdef _WIN32
  char buf[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  // A count of MAX_PATH means the path was cut off, so it gives an empty result like a failure.
  return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string();
#else
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path silently, so a count that fills the buffer may mean a partial
    // path; it is read again into twice the room.
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
#endif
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
  // The root folder keeps its separator.
  if (start == 1) return fileName.substr(0, 1);
  // Drops the separator: in /usr/bin the name starts at 5, which gives /usr.
  return fileName.substr(0, start - 1);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  size_t dot = ExtStart(fileName);
  return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    // Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

#ifdef _WIN32

std::string UpperCaseText(const std::string& text) {
  std::string out = text;
  if (!out.empty()) CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

#else

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is no valid sequence.
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // For C3 A9, 3 shifted left by 6 and joined with 0x29 gives 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: C0 AF decodes to 0x2F, below
  // the 0x80 that two bytes need.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The character classes of the Unicode locale, without touching the process-wide locale.
locale_t UnicodeCType() {
  // Created on the first call and kept for the whole run; null when the system has neither name,
  // which the caller must handle.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

}  // namespace

std::string UpperCaseText(const std::string& text) {
  locale_t loc = UnicodeCType();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      // An invalid byte is copied as it is and the scan moves on by one, so no input is lost and
      // decoding can resume.
      out += text[i++];
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp);
    } else if (loc) {
      EncodeUtf8(static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc)), out);
    } else {
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

#endif

}  // namespace talonex
