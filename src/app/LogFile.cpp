#include "LogFile.h"

#include <filesystem>

#include "Exception.h"
#include "LogFileIo.h"
#include "Platform.h"

namespace talonex {
namespace {

// Module-wide state; all operations run on the user-interface thread.
bool gOpen = false;
std::string gLogFileName;
std::string gLogPrefix;
int64_t gLogSize = 0;
TLogFileHandle gFile;

}  // namespace

std::string LogTimeStamp() {
  std::tm tm = LocalTimeNow();
  return Format("%2d.%.2d.%.4d %.2d:%.2d:%.2d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
}

int OpenLog() noexcept {
  if (gOpen) return LOG_ALREADY_OPEN;
  try {
    std::string program = ProgramFileName();
    if (program.empty()) return LOG_NO_NAMES;
    gLogFileName = ChangeFileExt(program, ".log");
    std::string name = ExtractFileName(gLogFileName);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    gLogPrefix = " " + name + ": ";
  } catch (...) {
    return LOG_NO_NAMES;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(gLogFileName, ec);
  gLogSize = ec ? 0 : static_cast<int64_t>(size);
  // Appending creates the file when it is missing.
  if (!gFile.OpenAppend(gLogFileName)) return LOG_CANNOT_OPEN;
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
  try {
    std::string backup = ChangeFileExt(gLogFileName, ".LO0");
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    CloseLog();
    std::filesystem::rename(gLogFileName, backup, ec);
  } catch (...) {
    return LOG_ROTATE_FAILED;
  }
  return OpenLog();
}

int WriteLog(const std::string& text) noexcept {
  if (!gOpen) return LOG_NOT_OPEN;
  if (gLogSize >= kLogSizeLimit) RotateLog();
  try {
    if (!gOpen || !gFile.IsOpen()) return LOG_WRITE_FAILED;
    std::string line = LogTimeStamp() + gLogPrefix + text + "\r\n";
    if (!gFile.Write(line)) return LOG_WRITE_FAILED;
    gLogSize += static_cast<int64_t>(line.size());
  } catch (...) {
    return LOG_WRITE_FAILED;
  }
  return LOG_OK;
}

int LogException(const std::string& context, const std::exception& error) noexcept {
  try {
    return WriteLog("EXCEPTION in " + context + " - " + ExceptionClassName(error) + ":\r\n" +
                    ExceptionMessage(error) + "\r\n");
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
