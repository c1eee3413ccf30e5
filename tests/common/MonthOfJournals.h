// The month of daily downloads of tests/common/month (its README tells what it holds): the archives
// made from their descriptions, written into a folder under their .bin names.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "TestFiles.h"

namespace talonex::testing {

// The names of the month's files, in name order.
inline std::vector<std::string> MonthFileNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(TALONEX_SOURCE_DIR "/tests/common/month")))
    if (entry.path().extension() == ".txt") names.push_back(Utf8FromPath(entry.path().stem()) + ".bin");
  std::sort(names.begin(), names.end());
  return names;
}

// The archive of one of them.
inline std::string MonthArchive(const std::string& name) {
  std::string description =
      ReadFile(TALONEX_SOURCE_DIR "/tests/common/month/" + name.substr(0, name.size() - 4) + ".txt");
  std::vector<uint8_t> bytes = BuildArchive(description);
  return std::string(bytes.begin(), bytes.end());
}

// Writes the month's 30 files into the folder; gives their names in name order.
inline std::vector<std::string> WriteMonth(const std::string& folder) {
  std::vector<std::string> names = MonthFileNames();
  for (const std::string& name : names) WriteFile(folder + "/" + name, MonthArchive(name));
  return names;
}

}  // namespace talonex::testing
