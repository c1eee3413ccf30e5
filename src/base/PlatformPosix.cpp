// The program's own file, path separators and upper case on POSIX systems.
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>

#include "Cp1251.h"
#include "Platform.h"

namespace talonex {
namespace {

// The character classes of the Unicode locale, without touching the process-wide locale.
locale_t UnicodeCType() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

}  // namespace

bool IsPathDelimiter(char c) {
  return c == '/';
}

TFileNameRules SystemFileNameRules() {
  return {.IgnoreCase = false, .LeadingDotHidden = true};
}

void ReserveStandardDescriptors() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, since those below are open.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void UseParentConsole() noexcept {}

std::string ProgramTwinFileName(const std::string&) {
  return {};
}

std::string SystemProgramFileName() {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> SystemProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

void AppendSystemUpperCase(std::string& out, std::string_view utf8Char, char32_t cp) {
  if (locale_t loc = UnicodeCType())
    AppendUtf8(out, static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc)));
  else
    out.append(utf8Char);
}

}  // namespace talonex
