// Files for the test programs: a fresh folder under the system's temporary folder, removed with
// everything in it at the end, and whole files read and written as bytes. Names are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace talonex::testing {

// File names are UTF-8 inside the program on every system; these turn them into the system's paths
// and back (on Windows a std::string path would be read in the ANSI code page).
inline std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class TTempDir {
 public:
  // A fresh folder with a random name (creating it fails when the name is taken: try another).
  TTempDir() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(static_cast<uint64_t>(seed()) << 32 ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[17];
      std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
      std::filesystem::path candidate = base / ("talonex-test-" + std::string(suffix));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) {
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, ec);
        path_ = Utf8FromPath(candidate);
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  // A test may have taken the folder's permissions away; they come back so that it can be removed.
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::permissions(PathFromUtf8(path_), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(PathFromUtf8(path_), ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& fileName) {
  std::ifstream in(PathFromUtf8(fileName), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(PathFromUtf8(fileName), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& fileName) {
  return std::filesystem::exists(PathFromUtf8(fileName));
}

}  // namespace talonex::testing
