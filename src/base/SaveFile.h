// Files of the program are written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target. A failed write (disk
// full, folder gone, no permission) leaves the previous file exactly as it was. One header, a file per
// platform: SaveFilePosix.cpp and SaveFileWin32.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "FileErrors.h"

namespace talonex {

// The one save routine, as a stream: every file the program writes goes through it.
// - The target is resolved first: a symbolic link is followed, and the file it names is replaced (the
//   link stays a link).
// - A name of one of the program's own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N, or a link to one) is written through that descriptor, at its offset and in its
//   mode (appending where it appends), as a shell command would; what it has open is never replaced.
// - A target that exists and is no regular file (a device such as /dev/null, a FIFO) is opened without
//   blocking and written directly, never replaced. A port is refused before anything is opened: the
//   program never sends anything down a line ("... It is a device, not a file; choose another name."):
//   a serial line on POSIX systems, whatever name or link leads to it (not a terminal nor a
//   pseudo-terminal, nor the program's own descriptors); on Windows the serial, parallel and auxiliary
//   ports by the names the system keeps for them (IsReservedPortName), NUL and CON staying devices
//   written in place.
// - A regular file (or a new one) is written to an unnamed temporary file in the target's folder where
//   the file system offers one, else to a short hidden name; Commit() flushes it to disk and renames it
//   over the target. The replacement keeps the earlier file's mode, owner and group where the process
//   may set them (set-user-ID and set-group-ID only for the same owner). A file that the user could not
//   open for writing is not replaced ("Permission denied").
// - SIGINT, SIGTERM or SIGHUP that end the program during a save leave no temporary file behind.
// Destroyed without Commit() (an error, an exception on the way), it leaves the target as it was and
// no temporary file behind. Write() buffers; errors raise EFCreateError naming the target.
class TSaveFile {
 public:
  explicit TSaveFile(std::string fileName);
  ~TSaveFile();
  TSaveFile(const TSaveFile&) = delete;
  TSaveFile& operator=(const TSaveFile&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  void Commit();
  const std::string& FileName() const noexcept { return fileName_; }

  // The platform's part (SaveFilePosix.cpp, SaveFileWin32.cpp).
  struct TImpl;
  struct TImplDelete {
    void operator()(TImpl* impl) const noexcept;
  };
  using TImplPtr = std::unique_ptr<TImpl, TImplDelete>;

 private:
  void Flush();

  std::string fileName_;
  TImplPtr impl_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool committed_ = false;
};

// The whole content through TSaveFile.
// Raises EFCreateError: "Cannot create file \"<name>\". <system reason>".
void WriteFileAtomic(const std::string& fileName, std::span<const uint8_t> bytes);
void WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// For the tests of the save routine: false makes it use a named temporary file, as on file systems
// without unnamed ones (on Windows: one that the system does not remove by itself once it is closed).
// True by default.
void SetUnnamedTemporaryFiles(bool allowed) noexcept;

// The save routine's calls to the system, one entry a step, as the platform file makes them; each gives
// 0, or the system's error code (errno; GetLastError() on Windows) that the save then reports. Only
// the tests of the routine's own failures replace an entry (a step failing as on a full disk, a network
// share or a failing stick) and put the table back.
struct TSaveSteps {
  // Writes up to size bytes into the temporary file (or the device), giving how many went.
  int (*Write)(TSaveFile::TImpl& impl, const char* data, size_t size, size_t& written);
  // The temporary file's bytes to the disk.
  int (*Sync)(TSaveFile::TImpl& impl);
  // Closes the temporary file (or the device); the handle is gone either way.
  int (*Close)(TSaveFile::TImpl& impl);
  // Puts the temporary file in the target's place.
  int (*Rename)(TSaveFile::TImpl& impl);
};
TSaveSteps& SaveSteps() noexcept;

// What the platform file provides to TSaveFile.
TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName);
void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size);
void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName);
void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept;

}  // namespace talonex
