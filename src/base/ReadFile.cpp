#include "ReadFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Exception.h"

namespace talonex {

void ThrowStreamTooLong(const std::string& fileName, uint64_t limit) {
  throw EFOpenError(Format("Cannot read file \"%s\". It holds more than %llu bytes; no register's journal is "
                           "that large.",
                           EscapeControlCharacters(fileName).c_str(), static_cast<unsigned long long>(limit)));
}

std::optional<TFileId> FileIdOf(const std::string& fileName) {
  std::optional<TFileStamp> stamp = FileStampOf(fileName);
  if (!stamp) return std::nullopt;
  return stamp->Id;
}

void TReadFile::ThrowStopped() const {
  ThrowOpenError(fileName_, "Stopped while waiting for its data.");
}

// ---- A file's bytes ----

TFileBytes::~TFileBytes() {
  Release();
}

TFileBytes::TFileBytes(TFileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)),
      inRoom_(std::exchange(other.inRoom_, false)) {}

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
    inRoom_ = std::exchange(other.inRoom_, false);
  }
  return *this;
}

void TFileBytes::Release() noexcept {
  if (mapped_) {
    TReadFile::Unmap(data_, size_, inRoom_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
  inRoom_ = false;
}

void TFileBytes::Grow(size_t capacity) {
  if (capacity <= capacity_) return;
  // realloc: a large block is moved by the system's page tables, not copied, and nothing is cleared.
  void* grown = std::realloc(data_, capacity);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(grown);
  capacity_ = capacity;
}

TFileBytes ReadFileBytes(TReadFile& file, const TReadOptions& options) {
  const uint64_t limit = options.Limit;
  if (options.RegularOnly && !file.IsRegular()) {
    ThrowOpenError(file.FileName(),
                   "It is no regular file but a FIFO, a pipe or a device, whose writer could keep the window "
                   "waiting.");
  }
  TFileBytes out;
  size_t head = 0;
  if (file.IsRegular()) {
    // Refused by its size before anything is taken; the rest of the file follows the head.
    if (file.Size() > limit) ThrowStreamTooLong(file.FileName(), limit);
    head = static_cast<size_t>(std::min<uint64_t>(options.HeadSize, file.Size()));
  } else {
    head = static_cast<size_t>(std::min<uint64_t>(options.HeadSize, limit));
  }
  if (options.CheckHead && head > 0) {
    out.Grow(head);
    out.size_ = file.Read(out.data_, head);
    if (out.size_ == 0) return out;  // an empty file has no head to check
    options.CheckHead(out.Bytes());
    if (out.size_ < head) return out;
  }
  if (file.IsRegular()) {
    auto size = static_cast<size_t>(file.Size());
    if (options.Map && size > out.size_) {
      if (const uint8_t* mapped = file.Map(size, options.Room)) {
        out.Release();
        out.data_ = const_cast<uint8_t*>(mapped);
        out.size_ = out.capacity_ = size;
        out.mapped_ = true;
        out.inRoom_ = options.Room && options.Room->Holds(mapped);
        return out;
      }
    }
    // One block of the file's size; a file that shrank meanwhile ends early, one that grew is read on.
    out.Grow(size);
    out.size_ += file.Read(out.data_ + out.size_, size - out.size_);
    if (out.size_ < size) return out;
  }
  // A stream (or what a regular file grew by): read in chunks into a block that doubles up to the
  // bound and no further; a byte past the bound refuses it. A full block grows only once another byte
  // has come.
  constexpr size_t kFirstChunk = 1 << 16;
  for (;;) {
    if (out.size_ == out.capacity_) {
      uint8_t next;
      if (file.Read(&next, 1) == 0) return out;
      if (out.size_ >= limit) ThrowStreamTooLong(file.FileName(), limit);
      out.Grow(static_cast<size_t>(std::min<uint64_t>(std::max(out.capacity_ * 2, kFirstChunk), limit)));
      out.data_[out.size_++] = next;
    }
    size_t n = file.Read(out.data_ + out.size_, out.capacity_ - out.size_);
    out.size_ += n;
    if (out.size_ < out.capacity_) return out;  // the end came before the block was full
  }
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, TReadOptions options) {
  TReadFile file(fileName);
  options.Map = true;  // copied at once and let go
  TFileBytes bytes = ReadFileBytes(file, options);
  return std::vector<uint8_t>(bytes.Bytes().begin(), bytes.Bytes().end());
}

}  // namespace talonex
