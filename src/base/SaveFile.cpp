#include "SaveFile.h"

#include <cstring>
#include <utility>

namespace talonex {

namespace {
constexpr size_t kSaveBufferSize = 1 << 20;
// Pieces of at least this size go to the file as they are (after what is buffered): copying them into
// the buffer first would only add a pass over the bytes (the export hands over 256 KiB at a time).
constexpr size_t kDirectWriteSize = 1 << 16;
}

TSaveFile::TSaveFile(std::string fileName)
    : fileName_(std::move(fileName)), impl_(OpenSaveFile(fileName_)), buffer_(new char[kSaveBufferSize]) {}

TSaveFile::~TSaveFile() {
  if (impl_ && !committed_) DiscardSaveFile(*impl_);
}

void TSaveFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  if (size >= kDirectWriteSize) {
    Flush();
    WriteSaveFile(*impl_, fileName_, p, size);
    return;
  }
  if (kSaveBufferSize - used_ < size) Flush();
  std::memcpy(buffer_.get() + used_, p, size);
  used_ += size;
}

void TSaveFile::Flush() {
  if (used_ == 0) return;
  size_t n = used_;
  used_ = 0;
  WriteSaveFile(*impl_, fileName_, buffer_.get(), n);
}

void TSaveFile::Commit() {
  Flush();
  CommitSaveFile(*impl_, fileName_);
  committed_ = true;
}

void WriteFileAtomic(const std::string& fileName, std::span<const uint8_t> bytes) {
  TSaveFile file(fileName);
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  WriteFileAtomic(fileName,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace talonex
