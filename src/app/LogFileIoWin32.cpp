// The error log's file calls on Windows.
#include <windows.h>

#include "LogFileIo.h"

namespace talonex {

namespace {
HANDLE Win(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}
}  // namespace

bool TLogFileHandle::OpenAppend(const std::string& fileName) noexcept {
  Close();
  // Others may read the log while it is open, and a rotation may rename it.
  HANDLE h = CreateFileA(fileName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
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

std::tm LocalTimeNow() noexcept {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &now);
  return tm;
}

}  // namespace talonex
