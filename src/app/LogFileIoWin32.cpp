// The error log's file calls on Windows.
#include <windows.h>

#include "LogFileIo.h"
#include "Win32Text.h"

namespace talonex {

namespace {
HANDLE Win(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}
}  // namespace

bool TLogFileHandle::OpenAppend(const std::string& fileName) noexcept {
  Close();
  // Batch jobs run at the same time share the log: each may read, append to and rename it (a rotation)
  // while the others hold it open; the lock serializes their entries. Windows locks a range only
  // through a handle with read or write access, so read access comes with the appending one (which
  // alone puts every write at the end of the file).
  HANDLE h = CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // A device name (NUL, CON) or a pipe is no log.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

bool TLogFileHandle::Write(std::string_view bytes) noexcept {
  if (!IsOpen()) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(Win(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(Win(handle_)) != 0;
}

bool TLogFileHandle::Close() noexcept {
  if (!IsOpen()) return true;
  HANDLE h = Win(handle_);
  handle_ = kInvalid;
  return CloseHandle(h) != 0;
}

bool TLogFileHandle::Lock() noexcept {
  if (!IsOpen()) return false;
  OVERLAPPED at{};
  return LockFileEx(Win(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

void TLogFileHandle::Unlock() noexcept {
  if (!IsOpen()) return;
  OVERLAPPED at{};
  UnlockFileEx(Win(handle_), 0, MAXDWORD, MAXDWORD, &at);
}

int64_t TLogFileHandle::Size() const noexcept {
  LARGE_INTEGER size{};
  if (!IsOpen() || !GetFileSizeEx(Win(handle_), &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

bool TLogFileHandle::IsNamed(const std::string& fileName) const noexcept {
  if (!IsOpen()) return false;
  HANDLE named =
      CreateFileW(WideFromUtf8(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  bool same = GetFileInformationByHandle(Win(handle_), &a) && GetFileInformationByHandle(named, &b) &&
              a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
              a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(named);
  return same;
}

std::tm LocalTimeNow() noexcept {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &now);
  return tm;
}

}  // namespace talonex
