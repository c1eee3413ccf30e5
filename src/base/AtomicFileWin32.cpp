// The program's files on Windows: the same contract with the C runtime and MoveFileEx semantics of
// rename.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"

namespace talonex {
void WriteFileAtomic(const std::string& fileName, std::span<const uint8_t> bytes) {
  std::string tmp = fileName + ".tmp~";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) ThrowCreateError(fileName, errno);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  int err = errno;
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, fileName, ec);
  if (!ok || ec) {
    std::remove(tmp.c_str());
    ThrowCreateError(fileName, ec ? ec.value() : err);
  }
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) ThrowOpenError(fileName, errno);
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace talonex
