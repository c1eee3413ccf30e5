#include "IniFile.h"

#include <charconv>
#include <vector>

#include "Exception.h"
#include "FileUpdateLock.h"
#include "Platform.h"
#include "ReadFile.h"
#include "SaveFile.h"

namespace talonex {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// The file's lines, each with its own line end ("\r\n" or "\n"; "" or a lone "\r" for a last line
// without LF; "" for new lines), and the line end of new lines ("\r\n" for a new file, as the Windows
// functions write it). A file without any LF has its lines ended by CR alone (as old Mac editors
// write), and new lines get CR too. A UTF-8 byte-order mark is no part of the first line and is kept.
struct TIniText {
  std::string content;  // the file as it was read
  std::vector<std::string> lines;
  std::vector<std::string> ends;
  const char* eol = "\r\n";
  bool endsWithEol = true;
  bool bom = false;
};

enum class TLoad { Loaded, Missing, Unreadable };

// A settings file that is no regular file (a FIFO, a device) is not read, and counts as unreadable: it
// is never written either. A missing one (also the missing file of a symbolic link) is no error.
TLoad LoadText(const std::string& fileName, TIniText& text) {
  std::string all;
  try {
    TReadFile file(fileName);
    if (!file.IsRegular()) return TLoad::Unreadable;
    all.resize(static_cast<size_t>(file.Size()));
    all.resize(file.Read(all.data(), all.size()));
  } catch (const EFOpenError&) {
    return FileIdOf(fileName) ? TLoad::Unreadable : TLoad::Missing;
  }
  text.content = all;
  if (all.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.bom = true;
    all.erase(0, 3);
  }
  char sep = '\n';
  if (all.find('\n') == std::string::npos && all.find('\r') != std::string::npos) {
    sep = '\r';
    text.eol = "\r";
  }
  size_t firstLf = all.find('\n');
  if (firstLf != std::string::npos && (firstLf == 0 || all[firstLf - 1] != '\r')) text.eol = "\n";
  size_t pos = 0;
  while (pos < all.size()) {
    size_t lf = all.find(sep, pos);
    size_t end = lf == std::string::npos ? all.size() : lf;
    size_t cut = sep == '\n' && end > pos && all[end - 1] == '\r' ? end - 1 : end;
    text.lines.push_back(all.substr(pos, cut - pos));
    text.ends.push_back(all.substr(cut, (lf == std::string::npos ? end : lf + 1) - cut));
    if (lf == std::string::npos) {
      text.endsWithEol = false;
      break;
    }
    pos = lf + 1;
  }
  return TLoad::Loaded;
}

// "[name]" (trailing text after the bracket is ignored, as Windows does).
bool SectionName(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  name = Trim(close == std::string::npos ? t.substr(1) : t.substr(1, close - 1));
  return true;
}

// "key=value"; comments (";") and lines without "=" are no keys.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// Index range [begin, end) of the section's body, or false when the section is missing. end is just
// past its last non-blank line, so new keys go there.
bool FindSection(const TIniText& text, const std::string& section, size_t& header, size_t& end) {
  std::string name;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    if (!SectionName(text.lines[i], name) || !SameTextAscii(name, section)) continue;
    header = i;
    end = i + 1;
    for (size_t k = i + 1; k < text.lines.size() && !SectionName(text.lines[k], name); ++k) {
      if (!Trim(text.lines[k]).empty()) end = k + 1;
    }
    return true;
  }
  return false;
}

bool FindKey(const TIniText& text, size_t header, size_t end, const std::string& key, size_t& index,
             std::string& value) {
  std::string k;
  for (size_t i = header + 1; i < end; ++i) {
    if (KeyValue(text.lines[i], k, value) && SameTextAscii(k, key)) {
      index = i;
      return true;
    }
  }
  return false;
}

// Sets the key in the text, creating the section and the key where they are missing.
void SetValue(TIniText& text, const std::string& section, const std::string& key, const std::string& value) {
  size_t header, end, index;
  std::string old;
  if (!FindSection(text, section, header, end)) {
    if (!text.lines.empty() && !text.endsWithEol) text.endsWithEol = true;
    text.lines.push_back("[" + section + "]");
    text.lines.push_back(key + "=" + value);
    text.ends.resize(text.lines.size());
  } else if (FindKey(text, header, end, key, index, old)) {
    // The key keeps its own spelling; only its value changes.
    const std::string& line = text.lines[index];
    size_t eq = line.find('=');
    text.lines[index] = line.substr(0, eq + 1) + value;
  } else {
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + value);
    text.ends.insert(text.ends.begin() + static_cast<std::ptrdiff_t>(end), std::string());
    if (end == text.lines.size() - 1) text.endsWithEol = true;
  }
}

// The file's content for the text's lines.
std::string Compose(const TIniText& text) {
  std::string out = text.bom ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < text.lines.size(); ++i) {
    out += text.lines[i];
    const std::string& lineEnd = text.ends[i];
    if (lineEnd.find('\n') != std::string::npos) {
      out += lineEnd;
    } else if (i + 1 < text.lines.size() || text.endsWithEol) {
      // A new line end; the reader takes one CR before the LF as part of it, so a line that itself
      // ends in CR needs CR LF.
      bool endsInCr = !text.lines[i].empty() && text.lines[i].back() == '\r';
      out += endsInCr ? "\r\n" : text.eol;
    } else {
      out += lineEnd;
    }
  }
  return out;
}

}  // namespace

bool TryStrToInt(const std::string& text, int32_t& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') {
    ++b;
    if (b != e && *b == '-') return false;
  }
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(b, e, v, 10);
  if (ec != std::errc() || ptr != e) return false;
  value = v;
  return true;
}

std::vector<std::optional<std::string>> TIniFile::ReadValues(const std::string& section,
                                                            const std::vector<std::string>& keys) const {
  std::vector<std::optional<std::string>> values(keys.size());
  // One read of the file, while no other program rewrites it: the values of one version of it.
  TFileUpdateLock lock(fileName_);
  TIniText text;
  size_t header, end, index;
  if (LoadText(fileName_, text) != TLoad::Loaded || !FindSection(text, section, header, end)) return values;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string value;
    if (!FindKey(text, header, end, keys[i], index, value)) continue;
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'');
    if (quoted && value.back() == value.front()) value = value.substr(1, value.size() - 2);
    values[i] = std::move(value);
  }
  return values;
}

std::optional<std::string> TIniFile::ReadValue(const std::string& section, const std::string& key) const {
  return ReadValues(section, {key}).front();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  return ReadValue(section, key).value_or(def);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  int32_t value;
  return TryStrToInt(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::WriteValues(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& values) {
  // Read, changed and written back while no other program does the same.
  TFileUpdateLock lock(fileName_);
  TIniText text;
  // A file that exists but cannot be read is never replaced by one holding only what is written here.
  TLoad load = LoadText(fileName_, text);
  if (load == TLoad::Unreadable) throw Exception(Format("Unable to write to %s", fileName_.c_str()));
  for (const auto& [key, value] : values) SetValue(text, section, key, value);
  std::string out = Compose(text);
  if (load == TLoad::Loaded && out == text.content) return false;
  try {
    WriteFileAtomic(fileName_, out);
  } catch (const Exception&) {
    throw Exception(Format("Unable to write to %s", fileName_.c_str()));
  }
  return true;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  WriteValues(section, {{key, value}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

}  // namespace talonex
