/*
 * Turns the version numbers of an executable into display text; a file without a readable version
 * yields zeros, so the string functions still return a text.
 */
#include "uFileVersion.h"

#include "Exception.h"

namespace talonex {

bool TrsFileVersion::ReadVersion(const std::string& fileName) {
  uint16_t v[4] = {};
  if (!GetFileVersion(fileName, &v[0], &v[1], &v[2], &v[3])) {
    // Clears what an earlier read of another file may have left.
    Major = Minor = Release = Build = 0;
    return false;
  }
  Major = v[0];
  Minor = v[1];
  Release = v[2];
  Build = v[3];
  return true;
}

std::string FormatVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
  return Format("v%u.%u.%u.%u", unsigned{major}, unsigned{minor}, unsigned{release}, unsigned{build});
}

std::string GetVersionString(const std::string& fileName) {
  std::string result = "v0.0.0.0";
  TrsFileVersion version;
  if (version.ReadVersion(fileName)) {
    result = FormatVersion(version.Major, version.Minor, version.Release, version.Build);
  }
  return result;
}

std::string ApplicationTitle(const std::string& fileName) {
  std::string version = GetVersionString(fileName);
  size_t dot = version.rfind('.');
  if (dot != std::string::npos) version.resize(dot);
  return Format("%s %s", kProductName, version.c_str());
}

}  // namespace talonex
