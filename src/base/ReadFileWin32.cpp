// Reading files on Windows: the wide-character file calls (names are UTF-8 inside the program), the
// file shared with readers only while it is read, a pipe's silent writer waited for where the stop
// check can end the wait. Errors carry the system's text for the Win32 error.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "ReadFile.h"
#include "Win32Text.h"

namespace talonex {

namespace {

HANDLE OpenForReading(const std::string& fileName, DWORD access) {
  return CreateFileW(WideFromUtf8(fileName).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file's stamp (its size only for a file on a disk); ok tells whether the system gave it.
TFileStamp StampOf(HANDLE h, bool& ok) {
  BY_HANDLE_FILE_INFORMATION info{};
  ok = GetFileInformationByHandle(h, &info) != 0;
  TFileStamp stamp;
  stamp.Id = TFileId{info.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  if (GetFileType(h) == FILE_TYPE_DISK)
    stamp.Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.Modified = static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                        info.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

}  // namespace

std::optional<TFileStamp> FileStampOf(const std::string& fileName) {
  // A port is not opened to be looked at (the opening alone reaches the line), and is no file.
  if (IsReservedPortName(fileName)) return std::nullopt;
  HANDLE h = OpenForReading(fileName, 0);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  bool ok = false;
  TFileStamp stamp = StampOf(h, ok);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return stamp;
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
  bool ok = false;
  stamp_ = StampOf(h, ok);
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
const uint8_t* TReadFile::Map(size_t, TMappingRoom*) {
  return nullptr;
}

void TReadFile::Unmap(const uint8_t*, size_t, bool) noexcept {}

TMappingRoom::TMappingRoom(uint64_t) {}

TMappingRoom::~TMappingRoom() = default;

}  // namespace talonex
