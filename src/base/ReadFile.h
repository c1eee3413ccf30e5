// Files are read without ever blocking in the opening, and with a bound; a regular file may be mapped
// into memory instead. One header, a file per platform: ReadFilePosix.cpp and ReadFileWin32.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FileErrors.h"

namespace talonex {

// A file's identity: two names lead to the same file when these agree (device and inode; volume and
// file index on Windows).
struct TFileId {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  friend bool operator==(const TFileId&, const TFileId&) = default;
};

// The identity of the file that the name leads to (symbolic links followed); nullopt when there is
// none or it cannot be examined.
std::optional<TFileId> FileIdOf(const std::string& fileName);

// What tells whether a file changed: its identity, its size and the times of its last changes (of its
// content; on POSIX systems of its inode too, which no program can set back), in the system's units.
struct TFileStamp {
  TFileId Id;
  uint64_t Size = 0;
  int64_t Modified = 0;
  int64_t Changed = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of the file that the name leads to now; nullopt when there is none or it cannot be
// examined.
std::optional<TFileStamp> FileStampOf(const std::string& fileName);

// Room in the address space where the files one job maps lie one after the other (the files of a
// journal of several): the system gives them back all at once when the room goes, rather than one by
// one, which costs as much as mapping each. Nothing is taken for the room itself. Where the system
// does not map files (Windows here), it holds nothing. It must outlive the bytes mapped into it.
class TMappingRoom {
 public:
  // Room for files of `size` bytes in all, each taking whole pages.
  explicit TMappingRoom(uint64_t size);
  ~TMappingRoom();
  TMappingRoom(const TMappingRoom&) = delete;
  TMappingRoom& operator=(const TMappingRoom&) = delete;
  // Whether the bytes lie in the room (a file that found no space there was mapped on its own).
  bool Holds(const void* data) const noexcept {
    auto* p = static_cast<const uint8_t*>(data);
    return base_ && p >= base_ && p < base_ + size_;
  }

 private:
  friend class TReadFile;
  uint8_t* base_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
};

// A file opened for reading only. The opening never blocks (a FIFO without writer, a serial line
// without carrier); reads then wait for data as usual, and a wait for a FIFO or pipe can be stopped
// (SetStop). Others may read the file meanwhile.
// Raises EFOpenError: "Cannot open file \"<name>\". <system reason>" (a folder gives "Is a directory").
class TReadFile {
 public:
  explicit TReadFile(std::string fileName);
  ~TReadFile();
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;

  const std::string& FileName() const noexcept { return fileName_; }
  // A regular file has a size; anything else (a device, a FIFO, a pipe) is a stream of unknown length.
  bool IsRegular() const noexcept { return regular_; }
  // A terminal or serial line.
  bool IsTerminal() const noexcept { return terminal_; }
  // The size at the opening (regular files; 0 for others).
  uint64_t Size() const noexcept { return stamp_.Size; }
  const TFileId& Id() const noexcept { return stamp_.Id; }
  // The file's stamp at the opening: a reader that is done with the file later (a mapping read by a
  // long export) compares it with FileStampOf then, to tell that nobody changed the file meanwhile.
  const TFileStamp& Stamp() const noexcept { return stamp_; }

  // Up to count bytes; fewer only at the end of the file (0 there). Raises EFOpenError.
  size_t Read(void* buffer, size_t count);
  // While a read of what is no regular file waits for data, stop is asked a few times a second (and
  // at once when a signal arrives); true ends the wait with EFOpenError ("... Stopped while waiting
  // for its data.").
  void SetStop(std::function<bool()> stop) { stop_ = std::move(stop); }

  // The first size bytes of a regular file mapped read-only into memory; nullptr where the system
  // cannot map it (the caller reads it then). Should another program shorten the file meanwhile, what
  // lay past its new end reads as zeros (the program is not ended by SIGBUS). Unmap gives it back.
  // With a room that has space, the file is mapped there; Unmap then only forgets the mapping (the room
  // gives it back).
  const uint8_t* Map(size_t size, TMappingRoom* room = nullptr);
  static void Unmap(const uint8_t* data, size_t size, bool inRoom = false) noexcept;

 private:
  [[noreturn]] void ThrowStopped() const;

  std::string fileName_;
  intptr_t handle_ = -1;
  bool regular_ = false;
  bool terminal_ = false;
  TFileStamp stamp_;  // the size only for a regular file
  std::function<bool()> stop_;
};

struct TReadOptions;

// A file's bytes, read-only: the file mapped into memory where the reader asked for it and the system
// offers it (nothing is copied: the pages are the system's cache), else read into memory that is not
// cleared first.
class TFileBytes {
 public:
  TFileBytes() = default;
  ~TFileBytes();
  TFileBytes(TFileBytes&& other) noexcept;
  TFileBytes& operator=(TFileBytes&& other) noexcept;

  const uint8_t* Data() const noexcept { return data_; }
  size_t Size() const noexcept { return size_; }
  std::span<const uint8_t> Bytes() const noexcept { return {data_, size_}; }

 private:
  friend TFileBytes ReadFileBytes(TReadFile& file, const TReadOptions& options);
  void Release() noexcept;
  // Room for at least capacity bytes, kept; grown without clearing and, for large blocks, without
  // copying (the system moves the pages).
  void Grow(size_t capacity);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
  bool inRoom_ = false;  // mapped into a TMappingRoom
};

// The most the program reads of one file: no register's journal comes near it.
inline constexpr uint64_t kStreamReadLimit = uint64_t{1} << 30;

struct TReadOptions {
  // More than this many bytes raise ThrowStreamTooLong: a regular file before anything of it is read,
  // a stream as soon as it passes the bound (the memory taken never exceeds the bound).
  uint64_t Limit = kStreamReadLimit;
  // A regular file mapped rather than read: for readers that are done with it before anybody would
  // change the file (the mapping shows such changes).
  bool Map = false;
  // Where the mapping goes; none: a mapping of its own.
  TMappingRoom* Room = nullptr;
  // Given the first HeadSize bytes (fewer if the file is shorter; not called for an empty file) before
  // the rest is read: raising there refuses a file at once, whatever its size.
  size_t HeadSize = 0;
  std::function<void(std::span<const uint8_t>)> CheckHead;
  // What is no regular file refused before anything is read, for readers that cannot wait (the
  // window): "Cannot open file \"<name>\". It is no regular file but a FIFO, a pipe or a device, whose
  // writer could keep the window waiting."
  bool RegularOnly = false;
};

// The whole file from its start (a stream from where it is), bounded. The one reading of a whole file:
// the archive, the view's files, ReadWholeFile.
TFileBytes ReadFileBytes(TReadFile& file, const TReadOptions& options = {});

// The whole file, read through ReadFileBytes (and copied once). Raises EFOpenError: "Cannot open file
// \"<name>\". <system reason>", or that of ThrowStreamTooLong.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, TReadOptions options = {});
// The error for a file that holds more than limit bytes.
[[noreturn]] void ThrowStreamTooLong(const std::string& fileName, uint64_t limit);

}  // namespace talonex
