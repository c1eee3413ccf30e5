// The error log's own calls to the system: the log file opened for appending, entries written through
// to the disk, and the local time of the time stamp. One file per platform: LogFileIoPosix.cpp and
// LogFileIoWin32.cpp.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace talonex {

class TLogFileHandle {
 public:
  TLogFileHandle() = default;
  ~TLogFileHandle() { Close(); }
  TLogFileHandle(const TLogFileHandle&) = delete;
  TLogFileHandle& operator=(const TLogFileHandle&) = delete;

  // Opens the file for appending at its end, creating it when it is missing. False when it cannot, and
  // when the name is a symbolic link or leads to no regular file (the opening never blocks).
  bool OpenAppend(const std::string& fileName) noexcept;
  // Writes all the bytes at the end and makes them durable before it returns. False on failure.
  bool Write(std::string_view bytes) noexcept;
  // False when closing failed; the handle is closed either way.
  bool Close() noexcept;
  bool IsOpen() const noexcept { return handle_ != kInvalid; }

  // An exclusive advisory lock on the whole file, shared with other processes; waits for it.
  bool Lock() noexcept;
  void Unlock() noexcept;
  // The file's size now; -1 when it cannot be told.
  int64_t Size() const noexcept;
  // Whether the name leads to this very file (and not to one that replaced it, nor through a link).
  bool IsNamed(const std::string& fileName) const noexcept;
  void Swap(TLogFileHandle& other) noexcept { std::swap(handle_, other.handle_); }

 private:
  static constexpr intptr_t kInvalid = -1;
  intptr_t handle_ = kInvalid;
};

// The local date and time now.
std::tm LocalTimeNow() noexcept;

}  // namespace talonex
