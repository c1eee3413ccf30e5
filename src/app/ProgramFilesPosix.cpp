// The user's folders on Linux and other POSIX systems, after the XDG base directory rules.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "ProgramFiles.h"

namespace talonex {
namespace {

constexpr char kFolderName[] = "talonex";

// The home folder: $HOME, or the user database's entry when it is unset.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

// $variable when it holds an absolute path (the rules ignore a relative one), else home + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string base;
  if (value && value[0] == '/') {
    base = value;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + "/" + fallback;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + kFolderName + "/";
}

}  // namespace

bool CanWriteFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserSettingsFolder() {
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string UserLogFolder() {
  return BaseFolder("XDG_STATE_HOME", ".local/state");
}

bool MakeUserFolder(const std::string& folder) noexcept {
  if (folder.empty()) return false;
  // Each missing folder on the way is made for the user alone, as the XDG rules ask.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos < folder.size() && folder[pos] != '/') continue;
    std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace talonex
