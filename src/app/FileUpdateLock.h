// One program at a time reads and rewrites a file that several may use at once (the settings file of
// batch jobs that start and end together, and of the window): held while it lives, around the whole
// read-modify-write, so that no job fails on another's replacement and none writes back what it read
// before another's change. It waits for the holder a bounded time (a holder that hangs never stops a
// job for good) and goes on without it then. One file per platform: FileUpdateLockPosix.cpp (an
// exclusive lock on the file's folder) and FileUpdateLockWin32.cpp (a named mutex of its full path).
#pragma once

#include <cstdint>
#include <string>

namespace talonex {

class TFileUpdateLock {
 public:
  explicit TFileUpdateLock(const std::string& fileName) noexcept;
  ~TFileUpdateLock();
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;

  // Whether the lock was had (false when the wait ran out or the system has none to give).
  bool Held() const noexcept { return held_; }

  // How long it waits for another holder.
  static constexpr int kWaitMilliseconds = 10000;

 private:
  intptr_t handle_ = -1;
  bool held_ = false;
};

}  // namespace talonex
