// The error log: a text file beside the program into which failures are written with a time stamp,
// for runs in which nobody watches the screen. It never raises: every operation gives a small result
// code, and a log that cannot be written stays silent.
//
// The log file is the program's path with its extension replaced by ".log" (one backup, ".LO0"), or
// the same name in the user's folder where the program's folder is not writable (ProgramFiles.h),
// rotated before an entry once it has reached 5,242,880 bytes. Every entry reads: time stamp,
// " <program name>: ", the text, CR LF. Several processes may log at once: entries and rotations are
// serialized by an advisory lock on the log. A log name that leads to a symbolic link or to no regular
// file is left alone (the log stays off).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace talonex {

enum : int {
  LOG_OK = 0,
  LOG_NOT_OPEN = 1,       // CloseLog, WriteLog: the log is not open
  LOG_ALREADY_OPEN = 2,   // OpenLog
  LOG_CANNOT_OPEN = 4,    // OpenLog: the file cannot be opened or created
  LOG_CLOSE_FAILED = 5,   // CloseLog
  LOG_WRITE_FAILED = 6,   // WriteLog
  LOG_ROTATE_FAILED = 7,  // RotateLog: a step before the reopening failed
  LOG_NO_NAMES = 8,       // OpenLog: the file names cannot be formed
};

constexpr int64_t kLogSizeLimit = 5242880;

int OpenLog() noexcept;
int CloseLog() noexcept;
int RotateLog() noexcept;
int WriteLog(const std::string& text) noexcept;
// "EXCEPTION in <context> - <class name>:\r\n<message>\r\n" written as one entry.
int LogException(const std::string& context, const std::exception& error) noexcept;
// The text with its control characters shown escaped (\r, \n, \t, \x1b; C1 characters in UTF-8 as
// \xc2\x9b), so that a file name with line breaks or terminal escapes cannot forge an entry.
std::string EscapeLogText(const std::string& text);
// The local time as " 5.03.2024 09:07:05" (19 characters).
std::string LogTimeStamp();

// Module start and end: the program opens the log before anything else runs and closes it last.
void InitLogModule() noexcept;
void DoneLogModule() noexcept;

// The current state, for the program's own checks and its tests.
std::string LogFileName();
std::string LogPrefix();
int64_t LogSize();

// Keeps the log open for the lifetime of the object (module start and end of the program).
class TLogModule {
 public:
  TLogModule() noexcept { InitLogModule(); }
  ~TLogModule() { DoneLogModule(); }
  TLogModule(const TLogModule&) = delete;
  TLogModule& operator=(const TLogModule&) = delete;
};

}  // namespace talonex
