// The error log's file calls on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "LogFileIo.h"

namespace talonex {

bool TLogFileHandle::OpenAppend(const std::string& fileName) noexcept {
  Close();
  int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool TLogFileHandle::Write(std::string_view bytes) noexcept {
  if (!IsOpen()) return false;
  int fd = static_cast<int>(handle_);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::fsync(fd) == 0 || errno == EINVAL;  // a device without a disk behind it has nothing to sync
}

bool TLogFileHandle::Close() noexcept {
  if (!IsOpen()) return true;
  int fd = static_cast<int>(handle_);
  handle_ = kInvalid;
  return ::close(fd) == 0;
}

std::tm LocalTimeNow() noexcept {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace talonex
