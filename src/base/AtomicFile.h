// Files of the program are written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target. A failed write (disk
// full, folder gone, no permission) leaves the previous file exactly as it was. One header, a file
// per platform: AtomicFilePosix.cpp and AtomicFileWin32.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talonex {

// The one save routine, as a stream: every file the program writes goes through it. The bytes go to a
// temporary file beside the target; Commit() flushes it to disk and puts it in place of the target.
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

  // The platform's part (AtomicFilePosix.cpp, AtomicFileWin32.cpp).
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

// Raises EFOpenError: "Cannot open file \"<name>\". <system reason>".
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

// What the platform file provides to TSaveFile.
TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName);
void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size);
void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName);
void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept;

// The errors above with the system's reason, as text or as an errno value; for the platform files.
[[noreturn]] void ThrowCreateError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowOpenError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowCreateError(const std::string& fileName, int err);
[[noreturn]] void ThrowOpenError(const std::string& fileName, int err);

}  // namespace talonex
