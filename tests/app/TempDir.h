// The temporary folder and file helpers of the test programs, and the log's time stamps as the
// application's tests match them.
#pragma once

#include <string>

#include "TestFiles.h"

namespace talonex::testing {

// Whether text is a time stamp of the log: " 5.03.2024 09:07:05" or "15.03.2024 09:07:05".
inline bool IsLogStamp(const std::string& text) {
  const char* form = "#d.dd.dddd dd:dd:dd";
  if (text.size() != 19) return false;
  for (size_t i = 0; i < 19; ++i) {
    char c = text[i];
    bool digit = c >= '0' && c <= '9';
    bool ok = form[i] == 'd' ? digit : form[i] == '#' ? (digit || c == ' ') : c == form[i];
    if (!ok) return false;
  }
  return true;
}

// The log with every time stamp and the prefix after it (" talonex: ") replaced by "@"; a stamp that
// is malformed stays, so a comparison shows it.
inline std::string StripStamps(const std::string& log, const std::string& prefix = " talonex: ") {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t at = log.find(prefix, pos);
    if (at == std::string::npos || at < pos + 19 || !IsLogStamp(log.substr(at - 19, 19))) {
      if (at == std::string::npos) break;
      out.append(log, pos, at + prefix.size() - pos);
      pos = at + prefix.size();
      continue;
    }
    out.append(log, pos, at - 19 - pos);
    out += '@';
    pos = at + prefix.size();
  }
  out.append(log, pos, std::string::npos);
  return out;
}

}  // namespace talonex::testing
