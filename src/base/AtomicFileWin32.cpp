// The program's files on Windows: the same contract with the C runtime and MoveFileEx semantics of
// rename.
#include <windows.h>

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

void SetUnnamedTemporaryFiles(bool) noexcept {}

namespace {
HANDLE OpenForReading(const std::string& fileName, DWORD access) {
  return CreateFileA(fileName.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TFileId IdOf(HANDLE h, bool& ok) {
  BY_HANDLE_FILE_INFORMATION info{};
  ok = GetFileInformationByHandle(h, &info) != 0;
  return TFileId{info.dwVolumeSerialNumber,
                 (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}
}  // namespace

std::optional<TFileId> FileIdOf(const std::string& fileName) {
  HANDLE h = OpenForReading(fileName, 0);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  bool ok = false;
  TFileId id = IdOf(h, ok);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return id;
}

TReadFile::TReadFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Others may read the file while we do, but not write it.
  HANDLE h = CreateFileA(fileName_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowOpenError(fileName_, ErrnoOf(GetLastError()));
  handle_ = reinterpret_cast<intptr_t>(h);
  DWORD type = GetFileType(h);
  regular_ = type == FILE_TYPE_DISK;
  terminal_ = type == FILE_TYPE_CHAR;
  LARGE_INTEGER size{};
  if (regular_ && GetFileSizeEx(h, &size)) size_ = static_cast<uint64_t>(size.QuadPart);
  bool ok = false;
  id_ = IdOf(h, ok);
}

TReadFile::~TReadFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

size_t TReadFile::Read(void* buffer, size_t count) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD chunk = count - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count - done);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), p + done, chunk, &got, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      ThrowOpenError(fileName_, ErrnoOf(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace talonex
