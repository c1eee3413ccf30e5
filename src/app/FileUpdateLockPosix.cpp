// The update lock on POSIX systems: an exclusive advisory lock on the file's folder, which the file's
// replacement (a new file renamed over it) leaves in place. Released by the system when the holder ends,
// whatever way.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "FileUpdateLock.h"
#include "Platform.h"

namespace talonex {

TFileUpdateLock::TFileUpdateLock(const std::string& fileName) noexcept {
  std::string folder = ExtractFileDir(fileName);
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    // A file system without such locks (some network ones) has nothing to wait for.
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TFileUpdateLock::~TFileUpdateLock() {
  // Closing the folder lets the lock go.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace talonex
