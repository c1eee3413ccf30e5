// The file version of an executable and the application title made from it.
//
// On Windows the version is the file version of the version resource. On Linux an executable carries it
// in a section of its own, ".talonex_version": an 8-byte magic followed by the four numbers as 16-bit
// values in the file's byte order. A program puts it there with TALONEX_EMBED_FILE_VERSION.
#pragma once

#include <cstdint>
#include <string>

namespace talonex {

struct TrsFileVersion {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;

  // Fills the numbers from the file; all 0 and false when it has no readable version.
  bool ReadVersion(const std::string& fileName);
};

// Whether the file's version could be read; each number is handed out where a place is given.
bool GetFileVersion(const std::string& fileName, uint16_t* major = nullptr, uint16_t* minor = nullptr,
                    uint16_t* release = nullptr, uint16_t* build = nullptr);
// "v1.0.5.0"; "v0.0.0.0" for a file without a readable version.
std::string GetVersionString(const std::string& fileName);
std::string FormatVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);
// "Talonex v1.0.5": the product name and the version string of the file without its last number.
std::string ApplicationTitle(const std::string& fileName);

constexpr char kProductName[] = "Talonex";

// The layout of the version record in the ".talonex_version" section.
struct TEmbeddedFileVersion {
  char Magic[8];
  uint16_t Numbers[4];
};
constexpr char kFileVersionMagic[8] = {'T', 'L', 'X', 'F', 'V', 'E', 'R', '1'};
constexpr char kFileVersionSection[] = ".talonex_version";

}  // namespace talonex

#if defined(__ELF__)
// Embeds the file version in the executable; use once, in a source file of the program itself.
#define TALONEX_EMBED_FILE_VERSION(major, minor, release, build)                                          \
  extern "C" {                                                                                            \
  __attribute__((section(".talonex_version"), used))                                                      \
  const ::talonex::TEmbeddedFileVersion talonex_file_version = {{'T', 'L', 'X', 'F', 'V', 'E', 'R', '1'}, \
                                                                {major, minor, release, build}};          \
  }
#else
// Windows keeps the version in the version resource of the build.
#define TALONEX_EMBED_FILE_VERSION(major, minor, release, build)
#endif
