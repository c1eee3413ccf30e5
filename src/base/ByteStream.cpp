/*
 * Keeps a byte sequence and a position, and reads through one view whether the bytes sit in the
 * stream's own vector, a shared file buffer or someone else's memory. Writing, resizing or
 * reserving first calls MakeOwn, which brings the content into the vector. Whatever may move or
 * resize that vector must set the view again, and the position must stay within the view's size.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "AtomicFile.h"
#include "Exception.h"

namespace talonex {

// The view is taken from file_, which works because the header declares file_ before view_.
TByteStream::TByteStream(TFileBytes bytes)
    : file_(std::make_shared<const TFileBytes>(std::move(bytes))), view_(file_->Bytes()) {}

TByteStream TByteStream::Borrowing(std::span<const uint8_t> bytes) {
  TByteStream stream;
  stream.view_ = bytes;
  stream.borrowed_ = true;
  return stream;
}

// A copy shares the file buffer or the borrowed bytes, but owned bytes are duplicated, so the view
// must point at the new vector.
TByteStream::TByteStream(const TByteStream& other)
    : data_(other.data_),
      file_(other.file_),
      view_(file_ ? file_->Bytes() : other.borrowed_ ? other.view_ : data_),
      pos_(other.pos_),
      borrowed_(other.borrowed_) {}

TByteStream& TByteStream::operator=(const TByteStream& other) {
  if (this != &other) *this = TByteStream(other);
  return *this;
}

// A vector's storage stays where it is when the vector is moved.
TByteStream::TByteStream(TByteStream&& other) noexcept
    : data_(std::move(other.data_)),
      file_(std::move(other.file_)),
      view_(std::exchange(other.view_, {})),
      pos_(std::exchange(other.pos_, 0)),
      borrowed_(std::exchange(other.borrowed_, false)) {
  other.data_.clear();
}

TByteStream& TByteStream::operator=(TByteStream&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    file_ = std::move(other.file_);
    view_ = std::exchange(other.view_, {});
    pos_ = std::exchange(other.pos_, 0);
    borrowed_ = std::exchange(other.borrowed_, false);
    other.data_.clear();
  }
  return *this;
}

TByteStream::~TByteStream() = default;

// Copies before file_ is released, since the view may point into that buffer.
void TByteStream::MakeOwn() {
  if (file_ || borrowed_) {
    data_.assign(view_.begin(), view_.end());
    file_.reset();
    borrowed_ = false;
  }
  view_ = data_;
}

size_t TByteStream::Seek(int64_t offset, TSeekOrigin origin) noexcept {
  int64_t base = 0;
  switch (origin) {
    case TSeekOrigin::Beginning:
      base = 0;
      break;
    case TSeekOrigin::Current:
      base = static_cast<int64_t>(pos_);
      break;
    case TSeekOrigin::End:
      base = static_cast<int64_t>(view_.size());
      break;
  }
  int64_t target;
  // A sum too large for int64_t saturates, then is clamped to the size below.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) > view_.size()) target = static_cast<int64_t>(view_.size());
  pos_ = static_cast<size_t>(target);
  return pos_;
}

void TByteStream::SetSize(size_t size) {
  MakeOwn();
  data_.resize(size);
  view_ = data_;
  if (pos_ > size) pos_ = size;
}

void TByteStream::Reserve(size_t capacity) {
  MakeOwn();
  data_.reserve(capacity);
  view_ = data_;
}

void TByteStream::Clear() noexcept {
  file_.reset();
  borrowed_ = false;
  data_.clear();
  view_ = data_;
  pos_ = 0;
}

size_t TByteStream::Read(void* buffer, size_t count) noexcept {
  // The subtraction can't wrap because pos_ never exceeds the size; at the end it gives 0.
  size_t n = std::min(count, view_.size() - pos_);
  if (n) std::memcpy(buffer, view_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t TByteStream::Write(const void* buffer, size_t count) {
  if (!count) return 0;
  MakeOwn();
  const auto* src = static_cast<const uint8_t*>(buffer);
  // With size 10, position 8 and count 5, 2 bytes are overwritten and 3 appended, so size and
  // position become 13.
  size_t overlap = std::min(count, data_.size() - pos_);
  if (overlap) std::memcpy(data_.data() + pos_, src, overlap);  // an empty vector's data() may be null
  data_.insert(data_.end(), src + overlap, src + count);
  view_ = data_;
  pos_ += count;
  return count;
}

void TByteStream::LoadFromFile(const std::string& fileName) {
  // The assignment comes last, so a failed open or read leaves the old content and position.
  TReadFile file(fileName);
  *this = TByteStream(ReadFileBytes(file));
}

void TByteStream::SaveToFile(const std::string& fileName) const {
  WriteFileAtomic(fileName, view_);
}

}  // namespace talonex
