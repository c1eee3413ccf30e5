// The error log's own calls to the system: the log file opened for appending, entries written through
// to the disk, and the local time of the time stamp. One file per platform: LogFileIoPosix.cpp and
// LogFileIoWin32.cpp.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace talonex {

class TLogFileHandle {
 public:
  TLogFileHandle() = default;
  ~TLogFileHandle() { Close(); }
  TLogFileHandle(const TLogFileHandle&) = delete;
  TLogFileHandle& operator=(const TLogFileHandle&) = delete;

  // Opens the file for appending at its end, creating it when it is missing. False when it cannot.
  bool OpenAppend(const std::string& fileName) noexcept;
  // Writes all the bytes at the end and makes them durable before it returns. False on failure.
  bool Write(std::string_view bytes) noexcept;
  // False when closing failed; the handle is closed either way.
  bool Close() noexcept;
  bool IsOpen() const noexcept { return handle_ != kInvalid; }

 private:
  static constexpr intptr_t kInvalid = -1;
  intptr_t handle_ = kInvalid;
};

// The local date and time now.
std::tm LocalTimeNow() noexcept;

}  // namespace talonex
