// The user's folders of a test: XDG_CONFIG_HOME and XDG_STATE_HOME (APPDATA and LOCALAPPDATA on
// Windows) point into a folder of the test for its length, so that a program file in a folder that
// cannot be written never reaches the real home. The earlier values come back at the end.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "SystemTexts.h"

namespace talonex::testing {

class TUserFolders {
 public:
  TUserFolders(const std::string& config, const std::string& state) {
    Set(kUserConfigVariable, config, savedConfig_);
    Set(kUserStateVariable, state, savedState_);
  }
  ~TUserFolders() {
    Restore(kUserConfigVariable, savedConfig_);
    Restore(kUserStateVariable, savedState_);
  }
  TUserFolders(const TUserFolders&) = delete;
  TUserFolders& operator=(const TUserFolders&) = delete;

 private:
  static void Set(const char* name, const std::string& value, std::optional<std::string>& saved) {
    if (const char* old = std::getenv(name)) saved = old;
    SetEnvironment(name, value.c_str());
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    SetEnvironment(name, saved ? saved->c_str() : nullptr);
  }
  std::optional<std::string> savedConfig_, savedState_;
};

}  // namespace talonex::testing
