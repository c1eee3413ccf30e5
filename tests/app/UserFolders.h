// The user's folders of a test: XDG_CONFIG_HOME and XDG_STATE_HOME point into a folder of the test for
// its length, so that a program file in a folder that cannot be written never reaches the real home.
// The earlier values come back at the end.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace talonex::testing {

class TUserFolders {
 public:
  TUserFolders(const std::string& config, const std::string& state) {
    Set("XDG_CONFIG_HOME", config, savedConfig_);
    Set("XDG_STATE_HOME", state, savedState_);
  }
  ~TUserFolders() {
    Restore("XDG_CONFIG_HOME", savedConfig_);
    Restore("XDG_STATE_HOME", savedState_);
  }
  TUserFolders(const TUserFolders&) = delete;
  TUserFolders& operator=(const TUserFolders&) = delete;

 private:
  static void Set(const char* name, const std::string& value, std::optional<std::string>& saved) {
    if (const char* old = std::getenv(name)) saved = old;
    ::setenv(name, value.c_str(), 1);
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved)
      ::setenv(name, saved->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::optional<std::string> savedConfig_, savedState_;
};

}  // namespace talonex::testing
