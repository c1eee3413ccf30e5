#include "FileErrors.h"

#include <cstring>
#include <string_view>

#include "Exception.h"
#include "Platform.h"

namespace talonex {

std::string EscapeControlCharacters(const std::string& text, bool keepLineBreaks) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // C1 control characters in UTF-8 (U+0080 to U+009F) act on terminals as well.
    bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    if (keepLineBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
      continue;
    }
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        for (size_t k = 0; k < (c1 ? 2u : 1u); ++k) {
          auto b = static_cast<unsigned char>(text[i + k]);
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
        if (c1) ++i;
    }
  }
  return out;
}

void ThrowCreateError(const std::string& fileName, const std::string& reason) {
  throw EFCreateError(
      Format("Cannot create file \"%s\". %s", EscapeControlCharacters(fileName).c_str(), reason.c_str()));
}

void ThrowOpenError(const std::string& fileName, const std::string& reason) {
  throw EFOpenError(
      Format("Cannot open file \"%s\". %s", EscapeControlCharacters(fileName).c_str(), reason.c_str()));
}

void ThrowDeviceError(const std::string& fileName) {
  ThrowCreateError(fileName, "It is a device, not a file; choose another name.");
}

namespace {

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// COM, LPT, AUX or PRN: with one digit (or a superscript 1, 2 or 3) for a DOS name, with any number
// in the device namespace.
bool IsPortDevice(std::string_view name, bool anyNumber) {
  std::string upper = UpperCaseAscii(std::string(name));
  if (upper == "AUX" || upper == "PRN") return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
  std::string_view number = std::string_view(upper).substr(3);
  if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return true;
  if (!anyNumber && number.size() != 1) return false;
  return number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool IsReservedPortName(const std::string& fileName) {
  std::string_view name = fileName;
  // \\.\NAME and \\?\NAME (either separator): a device of the system's own, or a path below one.
  if (name.size() > 4 && IsPathSeparator(name[0]) && IsPathSeparator(name[1]) &&
      (name[2] == '.' || name[2] == '?') && IsPathSeparator(name[3])) {
    std::string_view rest = name.substr(4);
    size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    std::string_view device = rest.substr(0, end);
    if (IsPortDevice(device, true)) return true;
    if (end == rest.size()) {
      std::string upper = UpperCaseAscii(std::string(device));
      // A device alone: only the null device and the console are no port.
      return !(upper == "NUL" || upper == "CON" || upper == "CONOUT$" || upper == "CONERR$" ||
               (upper.size() == 2 && upper[1] == ':'));
    }
  }
  // The last part of the name, after its folder or its drive (C:COM1).
  size_t start = name.size();
  while (start > 0 && !IsPathSeparator(name[start - 1])) --start;
  std::string_view last = name.substr(start);
  if (start == 0 && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  // Windows reads the name up to its first dot or colon, and without the spaces before it.
  std::string_view base = last.substr(0, last.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return IsPortDevice(base, false);
}

void ThrowCreateError(const std::string& fileName, int err) {
  ThrowCreateError(fileName, std::string(std::strerror(err)));
}

void ThrowOpenError(const std::string& fileName, int err) {
  ThrowOpenError(fileName, std::string(std::strerror(err)));
}

}  // namespace talonex
