// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace talonex::testing {

class TTempDir {
 public:
  TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "talonex-app-XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& fileName) {
  return std::filesystem::exists(fileName);
}

}  // namespace talonex::testing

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
