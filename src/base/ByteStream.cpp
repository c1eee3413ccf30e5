#include "ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "Exception.h"

namespace talonex {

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
      base = static_cast<int64_t>(data_.size());
      break;
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) > data_.size()) target = static_cast<int64_t>(data_.size());
  pos_ = static_cast<size_t>(target);
  return pos_;
}

void TByteStream::SetSize(size_t size) {
  data_.resize(size);
  if (pos_ > size) pos_ = size;
}

void TByteStream::Clear() noexcept {
  data_.clear();
  pos_ = 0;
}

size_t TByteStream::Read(void* buffer, size_t count) noexcept {
  size_t n = std::min(count, data_.size() - pos_);
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t TByteStream::Write(const void* buffer, size_t count) {
  if (!count) return 0;
  const auto* src = static_cast<const uint8_t*>(buffer);
  size_t overlap = std::min(count, data_.size() - pos_);
  if (overlap) std::memcpy(data_.data() + pos_, src, overlap);  // an empty vector's data() may be null
  data_.insert(data_.end(), src + overlap, src + count);
  pos_ += count;
  return count;
}

void TByteStream::LoadFromFile(const std::string& fileName) {
  data_ = ReadWholeFile(fileName);
  pos_ = 0;
}

bool TByteStream::AppendFromFile(TReadFile& file, uint64_t limit) {
  if (file.IsRegular() && file.Size() > data_.size()) {
    if (file.Size() > limit) return false;
    size_t start = data_.size();
    data_.resize(static_cast<size_t>(file.Size()));
    data_.resize(start + file.Read(data_.data() + start, data_.size() - start));
    if (data_.size() < file.Size()) return true;  // it shrank meanwhile: its end is reached
  }
  uint8_t buf[65536];
  for (;;) {
    size_t n = file.Read(buf, sizeof buf);
    if (n == 0) return true;
    if (data_.size() + n > limit) {
      data_.insert(data_.end(), buf, buf + (limit - data_.size()));
      return false;
    }
    data_.insert(data_.end(), buf, buf + n);
  }
}

void TByteStream::SaveToFile(const std::string& fileName) const {
  WriteFileAtomic(fileName, data_);
}

}  // namespace talonex
