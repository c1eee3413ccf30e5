// The settings file: a Windows-style INI file read and written as the Windows profile functions do.
// Section and key names are matched without regard to case; everything a write does not touch
// (other sections, keys, comments, blank lines) stays as it was. Every read sees the file as it is
// on disk; a write that changes its content rewrites the file whole through a temporary file and a
// rename, flushed to disk, and one that changes nothing leaves it alone. Programs that use the file at
// once (batch jobs, the window) take turns at every read and write (TFileUpdateLock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talonex {

class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

  // The value of the key; def (nullopt) when the file, the section or the key is missing. Surrounding
  // blanks and one pair of enclosing quotes are dropped.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;
  // The values of the keys (each nullopt where missing), from one read of the file.
  std::vector<std::optional<std::string>> ReadValues(const std::string& section,
                                                     const std::vector<std::string>& keys) const;
  // The value read as a decimal 32-bit integer; def when the key is missing or its value is no integer.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;

  // Sets the key to value, creating the file, the section and the key where they are missing.
  // Raises "Unable to write to %s" (the file's name) when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  // Sets each key (first) to its value (second) in one rewrite, which is left out where the file's
  // content would stay the same; whether the file was written.
  bool WriteValues(const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& values);

  // Makes the written values durable. Every write already is; kept for the callers' sake.
  void UpdateFile() {}

 private:
  std::string fileName_;
};

// The whole text read as a decimal integer of 32 bits (an optional sign, digits); false otherwise.
bool TryStrToInt(const std::string& text, int32_t& value);

}  // namespace talonex
