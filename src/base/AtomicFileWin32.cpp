// The program's files on Windows: the wide-character file calls (names are UTF-8 inside the
// program), a temporary file with a name of its own in the target's folder, flushed to the disk and
// put in place of the target by one call. Errors carry the system's text for the Win32 error.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "AtomicFile.h"
#include "Win32Text.h"

namespace talonex {

struct TSaveFile::TImpl {
  HANDLE File = INVALID_HANDLE_VALUE;
  std::wstring TempName;
  std::wstring Target;
};

namespace {

[[noreturn]] void ThrowCreateWin32Error(const std::string& fileName, DWORD code) {
  ThrowCreateError(fileName, Win32ErrorText(code));
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/' || c == L':';
}

// "C:\data\" for "C:\data\day.rcp"; "" for a name without a folder (the current one).
std::wstring FolderPart(const std::wstring& name) {
  size_t i = name.size();
  while (i > 0 && !IsSeparator(name[i - 1])) --i;
  return name.substr(0, i);
}

// Six characters that differ from one call to the next and between processes.
std::wstring UniqueSuffix(unsigned attempt) {
  static volatile LONG counter = 0;
  unsigned long long mix = GetTickCount64() * 0x9E3779B97F4A7C15ull ^
                           (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                           static_cast<unsigned long long>(InterlockedIncrement(&counter)) * 7919u ^ attempt;
  static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring out;
  for (int i = 0; i < 6; ++i) {
    out.push_back(kDigits[mix % 36]);
    mix /= 36;
  }
  return out;
}

}  // namespace

TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName) {
  if (fileName.empty()) ThrowCreateWin32Error(fileName, ERROR_PATH_NOT_FOUND);
  TSaveFile::TImplPtr impl(new TSaveFile::TImpl);
  impl->Target = WideFromUtf8(fileName);
  std::wstring folder = FolderPart(impl->Target);
  std::wstring base = L"." + impl->Target.substr(folder.size()) + L".";
  // A fresh name of our own beside the target: CREATE_NEW fails when the name is taken.
  for (unsigned attempt = 0;; ++attempt) {
    std::wstring temp = folder + base + UniqueSuffix(attempt);
    HANDLE h =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      impl->File = h;
      impl->TempName = std::move(temp);
      return impl;
    }
    DWORD code = GetLastError();
    if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt >= 100)
      ThrowCreateWin32Error(fileName, code);
  }
}

void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(impl.File, data, chunk, &written, nullptr))
      ThrowCreateWin32Error(fileName, GetLastError());
    if (written == 0) ThrowCreateWin32Error(fileName, ERROR_WRITE_FAULT);
    data += written;
    size -= written;
  }
}

void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName) {
  if (!FlushFileBuffers(impl.File)) ThrowCreateWin32Error(fileName, GetLastError());
  if (!CloseHandle(std::exchange(impl.File, INVALID_HANDLE_VALUE)))
    ThrowCreateWin32Error(fileName, GetLastError());
  // The temporary file takes the target's place in one call, written through to the disk before it
  // returns. A folder of the target's name is refused as Windows itself does (Wine would replace it).
  DWORD attributes = GetFileAttributesW(impl.Target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowCreateWin32Error(fileName, ERROR_ACCESS_DENIED);
  if (!MoveFileExW(impl.TempName.c_str(), impl.Target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ThrowCreateWin32Error(fileName, GetLastError());
  impl.TempName.clear();
}

void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept {
  if (impl.File != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(impl.File, INVALID_HANDLE_VALUE));
  if (!impl.TempName.empty()) DeleteFileW(impl.TempName.c_str());
  impl.TempName.clear();
}

void TSaveFile::TImplDelete::operator()(TSaveFile::TImpl* impl) const noexcept {
  delete impl;
}

void SetUnnamedTemporaryFiles(bool) noexcept {}

namespace {

HANDLE OpenForReading(const std::string& fileName, DWORD access) {
  return CreateFileW(WideFromUtf8(fileName).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TFileId IdOf(HANDLE h, bool& ok) {
  BY_HANDLE_FILE_INFORMATION info{};
  ok = GetFileInformationByHandle(h, &info) != 0;
  return TFileId{info.dwVolumeSerialNumber,
                 (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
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
  HANDLE h = CreateFileW(WideFromUtf8(fileName_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowOpenError(fileName_, Win32ErrorText(GetLastError()));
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
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  bool pipe = GetFileType(h) == FILE_TYPE_PIPE;
  while (done < count) {
    // A pipe whose writer is silent: waited for here, where the stop check can end the wait.
    if (pipe && stop_) {
      DWORD available = 0;
      if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
        ThrowOpenError(fileName_, Win32ErrorText(error));
      }
      if (available == 0) {
        if (stop_()) ThrowStopped();
        Sleep(50);
        continue;
      }
    }
    DWORD chunk = count - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count - done);
    DWORD got = 0;
    if (!ReadFile(h, p + done, chunk, &got, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      ThrowOpenError(fileName_, Win32ErrorText(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// The file is read into memory that is not cleared first (ReadFileBytes).
const uint8_t* TReadFile::Map(size_t) {
  return nullptr;
}

void TReadFile::Unmap(const uint8_t*, size_t) noexcept {}

}  // namespace talonex
