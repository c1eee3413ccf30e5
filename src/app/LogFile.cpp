#include "LogFile.h"

#include <filesystem>

#include "Exception.h"
#include "FileErrors.h"
#include "LogFileIo.h"
#include "Platform.h"
#include "ProgramFiles.h"

namespace talonex {
namespace {

// Module-wide state; all operations run on the user-interface thread. Other processes (batch jobs run
// at the same time) share the file: every entry, and every rotation, happens under an exclusive
// advisory lock on the log, and the size that decides a rotation is the file's own, read under it.
bool gOpen = false;
std::string gLogFileName;
std::string gLogPrefix;
int64_t gLogSize = 0;
TLogFileHandle gFile;

// Locks the log that the name leads to now: another process may have rotated it away meanwhile, and
// the entry then belongs into the new one. False when no log can be locked.
bool LockCurrentLog() noexcept {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!gFile.Lock()) return false;
    if (gFile.IsNamed(gLogFileName)) return true;
    gFile.Unlock();
    if (!gFile.OpenAppend(gLogFileName)) return false;
  }
  return false;
}

// With the log locked: the log becomes the backup (the rename replaces an older backup in one step)
// and a new, empty log is opened and locked. When the rename fails the old log stays in use.
int RotateLocked() noexcept {
  try {
    std::string backup = ChangeFileExt(gLogFileName, ".LO0");
    std::error_code ec;
    std::filesystem::rename(FilePath(gLogFileName), FilePath(backup), ec);
    if (ec) return LOG_ROTATE_FAILED;
    TLogFileHandle fresh;
    if (!fresh.OpenAppend(gLogFileName)) {
      gFile.Unlock();
      gFile.Close();
      gOpen = false;
      return LOG_CANNOT_OPEN;
    }
    fresh.Lock();
    gFile.Unlock();
    gFile.Swap(fresh);
    gLogSize = gFile.Size();
  } catch (...) {
    return LOG_ROTATE_FAILED;
  }
  return LOG_OK;
}

}  // namespace

std::string LogTimeStamp() {
  std::tm tm = LocalTimeNow();
  return Format("%2d.%.2d.%.4d %.2d:%.2d:%.2d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
}

std::string EscapeLogText(const std::string& text) {
  return EscapeControlCharacters(text, true);
}

int OpenLog() noexcept {
  if (gOpen) return LOG_ALREADY_OPEN;
  try {
    std::string program = ProgramFileName();
    if (program.empty()) return LOG_NO_NAMES;
    gLogFileName = ErrorLogFileName();
    std::string name = ExtractFileName(gLogFileName);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    gLogPrefix = " " + name + ": ";
  } catch (...) {
    return LOG_NO_NAMES;
  }
  // Appending creates the file when it is missing. A log that is no regular file (a FIFO, a device) or
  // a symbolic link is left alone: the log stays closed.
  if (!gFile.OpenAppend(gLogFileName)) return LOG_CANNOT_OPEN;
  gLogSize = gFile.Size();
  if (gLogSize < 0) gLogSize = 0;
  gOpen = true;
  return LOG_OK;
}

int CloseLog() noexcept {
  if (!gOpen) return LOG_NOT_OPEN;
  // The file is closed whatever the system reports; the flag stays set as the caller expects.
  if (!gFile.Close()) return LOG_CLOSE_FAILED;
  gOpen = false;
  return LOG_OK;
}

int RotateLog() noexcept {
  if (!gOpen) {
    try {
      std::error_code ec;
      std::filesystem::rename(FilePath(gLogFileName), FilePath(ChangeFileExt(gLogFileName, ".LO0")), ec);
    } catch (...) {
      return LOG_ROTATE_FAILED;
    }
    return OpenLog();
  }
  if (!LockCurrentLog()) return LOG_ROTATE_FAILED;
  int result = RotateLocked();
  gFile.Unlock();
  return result == LOG_ROTATE_FAILED ? LOG_OK : result;  // a failed rename leaves the old log in use
}

int WriteLog(const std::string& text) noexcept {
  if (!gOpen) return LOG_NOT_OPEN;
  try {
    if (!LockCurrentLog()) {
      // The log vanished and no new one can be made.
      if (!gFile.IsOpen()) gOpen = false;
      return LOG_WRITE_FAILED;
    }
    int64_t size = gFile.Size();
    if (size >= 0) gLogSize = size;
    if (gLogSize >= kLogSizeLimit) RotateLocked();
    if (!gOpen || !gFile.IsOpen()) {
      gFile.Unlock();
      return LOG_WRITE_FAILED;
    }
    std::string line = LogTimeStamp() + gLogPrefix + text + "\r\n";
    bool written = gFile.Write(line);
    gFile.Unlock();
    if (!written) return LOG_WRITE_FAILED;
    gLogSize += static_cast<int64_t>(line.size());
  } catch (...) {
    gFile.Unlock();
    return LOG_WRITE_FAILED;
  }
  return LOG_OK;
}

int LogException(const std::string& context, const std::exception& error) noexcept {
  try {
    // The entry's own line breaks stay; those inside the texts (a file name with CR LF or escape
    // sequences) are shown escaped, so no entry can forge another.
    return WriteLog("EXCEPTION in " + EscapeLogText(context) + " - " +
                    EscapeLogText(ExceptionClassName(error)) + ":\r\n" +
                    EscapeLogText(ExceptionMessage(error)) + "\r\n");
  } catch (...) {
    return LOG_WRITE_FAILED;
  }
}

void InitLogModule() noexcept {
  gOpen = false;
  OpenLog();
}

void DoneLogModule() noexcept {
  CloseLog();
  gLogFileName.clear();
  gLogPrefix.clear();
}

std::string LogFileName() {
  return gLogFileName;
}
std::string LogPrefix() {
  return gLogPrefix;
}
int64_t LogSize() {
  return gLogSize;
}

}  // namespace talonex
