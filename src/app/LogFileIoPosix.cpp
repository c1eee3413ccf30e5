// The error log's file calls on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "LogFileIo.h"

namespace talonex {

bool TLogFileHandle::OpenAppend(const std::string& fileName) noexcept {
  // Drops the descriptor held so far, and any lock with it, so LockCurrentLog can reopen through
  // the same handle.
  Close();
  // Never through a symbolic link, never blocking (a FIFO), and only a regular file.
  int fd = ::open(fileName.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Non-blocking mode served only the opening; later writes are to wait normally. A failure here
  // is ignored.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
    // A write may take only part: of 100 bytes with 60 written, the next round sends the remaining
    // 40.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::fsync(fd) == 0 || errno == EINVAL;  // a device without a disk behind it has nothing to sync
}

bool TLogFileHandle::Close() noexcept {
  if (!IsOpen()) return true;
  int fd = static_cast<int>(handle_);
  // Cleared before the close, so a failed close is never repeated on a number the system may have
  // given to another file.
  handle_ = kInvalid;
  return ::close(fd) == 0;
}

bool TLogFileHandle::Lock() noexcept {
  if (!IsOpen()) return false;
  // A signal can interrupt the wait for another process's lock; only then is it tried again.
  while (::flock(static_cast<int>(handle_), LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void TLogFileHandle::Unlock() noexcept {
  if (IsOpen()) ::flock(static_cast<int>(handle_), LOCK_UN);
}

int64_t TLogFileHandle::Size() const noexcept {
  struct stat st {};
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool TLogFileHandle::IsNamed(const std::string& fileName) const noexcept {
  struct stat mine {
  }, named{};
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &mine) != 0) return false;
  // lstat examines a link itself, so a link put at the log's name does not match.
  if (::lstat(fileName.c_str(), &named) != 0) return false;
  // Inode numbers are unique only within one device, so both must agree.
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

std::tm LocalTimeNow() noexcept {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace talonex
