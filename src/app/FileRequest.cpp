/*
 * Works out the filter a file dialog starts with and the extension a saved name ends in. A filter
 * string is split into pairs, each pattern is reduced to its single extension, and that is
 * compared with the extension of the offered name or the default one.
 */
#include "FileRequest.h"

#include <algorithm>

#include "Platform.h"

namespace talonex {

TFileDialogRequest OverviewSaveRequest() {
  TFileDialogRequest request;
  request.Save = true;
  request.Title = "Save journal overview to file";
  request.DefaultExt = "txt";
  request.Filter = kOverviewSaveFilter;
  request.ConfirmOverwrite = true;
  request.Kind = TFileDialogKind::SaveAs;
  // Comes last, since InitialFilter reads the Filter and DefaultExt set above.
  request.SelectedFilter = InitialFilter(request);
  return request;
}

std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // With <=, an empty part after a final bar still counts.
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // A last description without a pattern is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

std::string AddDefaultExt(const std::string& fileName, const std::string& defaultExt) {
  if (fileName.empty() || defaultExt.empty() || !ExtractFileExt(fileName).empty()) return fileName;
  return fileName + "." + defaultExt;
}

int FilterIndexOfExt(const std::string& filter, const std::string& ext) {
  if (ext.empty()) return -1;
  std::vector<std::pair<std::string, std::string>> pairs = SplitFilter(filter);
  // A joined pattern yields an empty extension and never matches, so "bin" in kOpenFilter finds
  // pair 1, not pair 0.
  for (size_t i = 0; i < pairs.size(); ++i)
    if (UpperCaseAscii(ExtOfPattern(pairs[i].second)) == UpperCaseAscii(ext)) return static_cast<int>(i);
  return -1;
}

int InitialFilter(const TFileDialogRequest& request) {
  std::string offered = ExtractFileExt(ExtractFileName(request.FileName));
  int index = offered.size() > 1 ? FilterIndexOfExt(request.Filter, offered.substr(1)) : -1;
  if (index < 0) index = FilterIndexOfExt(request.Filter, request.DefaultExt);
  // Turns the -1 of no match into the first pair.
  return std::max(index, 0);
}

std::string ExtOfPattern(const std::string& pattern) {
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return "";
  std::string ext = pattern.substr(2);
  // Rejects "*.*" and lists such as "*.bin;*.rtf".
  if (ext.find_first_of("*?;. ") != std::string::npos) return "";
  return ext;
}

std::string FinalSaveName(const std::string& fileName, const std::string& defaultExt) {
  if (fileName.empty() || defaultExt.empty()) return fileName;
  std::string ext = ExtractFileExt(fileName);
  bool letters = false;
  // Bytes from 0x80 up, the non-ASCII characters of UTF-8, count as letters.
  for (char c : ext) letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               static_cast<unsigned char>(c) >= 0x80;
  // "a." and "15.12.2024" end in no extension; "a.doc" does.
  if (ext.size() > 1 && letters) return fileName;
  // The dot is already there: "a." with "bin" gives "a.bin", while "15.12.2024" with "txt" gives
  // "15.12.2024.txt" below.
  if (!ext.empty() && ext.size() == 1) return fileName + defaultExt;
  return fileName + "." + defaultExt;
}

}  // namespace talonex
