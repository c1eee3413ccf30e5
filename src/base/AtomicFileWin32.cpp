// The program's files on Windows: the same contract with the C runtime and MoveFileEx semantics of
// rename.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"

namespace talonex {
struct TSaveFile::TImpl {
  FILE* File = nullptr;
  std::string TempName;
};

TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName) {
  TSaveFile::TImplPtr impl(new TSaveFile::TImpl);
  impl->TempName = fileName + ".tmp~";
  impl->File = std::fopen(impl->TempName.c_str(), "wb");
  if (!impl->File) ThrowCreateError(fileName, errno);
  return impl;
}

void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size) {
  if (std::fwrite(data, 1, size, impl.File) != size) ThrowCreateError(fileName, errno);
}

void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName) {
  bool ok = std::fflush(impl.File) == 0;
  int err = errno;
  ok = std::fclose(impl.File) == 0 && ok;
  impl.File = nullptr;
  if (!ok) ThrowCreateError(fileName, err);
  std::error_code ec;
  std::filesystem::rename(impl.TempName, fileName, ec);
  if (ec) ThrowCreateError(fileName, ec.message());
  impl.TempName.clear();
}

void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept {
  if (impl.File) std::fclose(impl.File);
  impl.File = nullptr;
  if (!impl.TempName.empty()) std::remove(impl.TempName.c_str());
  impl.TempName.clear();
}

void TSaveFile::TImplDelete::operator()(TSaveFile::TImpl* impl) const noexcept {
  delete impl;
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
