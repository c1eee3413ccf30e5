#include "FilePattern.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Cp1251.h"
#include "Exception.h"
#include "ReadFile.h"

namespace talonex {
namespace {

// The characters of a UTF-8 text, upper-cased where case is ignored; a byte that is no valid UTF-8
// stands for itself, beyond every character.
std::u32string Characters(std::string_view text, bool upper) {
  std::string cased = upper ? UpperCaseText(std::string(text)) : std::string(text);
  std::u32string out;
  for (size_t i = 0; i < cased.size();) {
    size_t start = i;
    bool valid = true;
    char32_t c = DecodeUtf8(cased, i, &valid);
    out.push_back(valid ? c : 0x110000 + static_cast<uint8_t>(cased[start]));
  }
  return out;
}

// Where the last part of the name begins.
size_t LastPartStart(const std::string& name) {
  return name.size() - ExtractFileName(name).size();
}

}  // namespace

bool HasWildcards(const std::string& name) {
  return ExtractFileName(name).find_first_of("*?") != std::string::npos;
}

bool MatchesPattern(std::string_view name, std::string_view pattern, const TFileNameRules& rules) {
  if (rules.LeadingDotHidden && !name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.'))
    return false;
  const std::u32string n = Characters(name, rules.IgnoreCase);
  const std::u32string p = Characters(pattern, rules.IgnoreCase);
  // The usual walk: on a mismatch after a *, that * takes one character more.
  size_t i = 0, j = 0, star = std::u32string::npos, resume = 0;
  while (i < n.size()) {
    if (j < p.size() && p[j] == U'*') {
      star = j++;
      resume = i;
    } else if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (star != std::u32string::npos) {
      j = star + 1;
      i = ++resume;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == U'*') ++j;
  return j == p.size();
}

bool NameBefore(const std::string& a, const std::string& b, const TFileNameRules& rules) {
  if (rules.IgnoreCase) {
    std::string ua = UpperCaseText(a), ub = UpperCaseText(b);
    if (ua != ub) return ua < ub;
  }
  return a < b;
}

std::vector<std::string> ExpandFileNames(const std::string& name, const std::string& folderExt,
                                         const TFileNameRules& rules) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(FilePath(name), ec);
  const bool exists = !ec && fs::exists(status);
  if (exists && !fs::is_directory(status)) return {name};
  if (!exists && !HasWildcards(name)) return {name};

  // The folder to list, the names' beginning (the folder as given, with its separator) and the pattern.
  std::string folder, prefix, pattern, shown;
  TFileNameRules match = rules;
  if (exists) {
    folder = name;
    prefix = name;
    if (prefix.empty() || !IsPathDelimiter(prefix.back()))
      prefix += static_cast<char>(fs::path::preferred_separator);
    pattern = "*" + folderExt;
    match.IgnoreCase = true;  // DAY1.BIN is a journal as day1.bin is
    shown = prefix + pattern;
  } else {
    prefix = name.substr(0, LastPartStart(name));
    folder = prefix.empty() ? "." : prefix;
    pattern = name.substr(prefix.size());
    shown = name;
  }
  auto noMatch = [&] {
    throw EFOpenError(Format("No file matches \"%s\".", EscapeControlCharacters(shown).c_str()));
  };

  std::vector<std::string> names;
  fs::directory_iterator it(FilePath(folder), ec);
  // A folder that is not there holds no match; one that cannot be read says why.
  std::error_code folderError;
  if (ec && !fs::is_directory(FilePath(folder), folderError)) noMatch();
  while (!ec && it != fs::directory_iterator()) {
    std::u8string own = it->path().filename().u8string();
    std::string entry(own.begin(), own.end());
    std::error_code typeError;
    if (MatchesPattern(entry, pattern, match) && it->is_regular_file(typeError)) names.push_back(entry);
    it.increment(ec);
  }
  if (ec) ThrowOpenError(folder, ec.message());
  if (names.empty()) noMatch();
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return NameBefore(a, b, rules); });
  for (std::string& entry : names) entry = prefix + entry;
  return names;
}

}  // namespace talonex
