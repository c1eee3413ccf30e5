// A growable in-memory byte stream with a position: the receipt archive and the export buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talonex {

class TReadFile;

enum class TSeekOrigin { Beginning, Current, End };

class TByteStream {
 public:
  TByteStream() = default;
  explicit TByteStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  size_t Size() const noexcept { return data_.size(); }
  size_t Position() const noexcept { return pos_; }
  bool Empty() const noexcept { return data_.empty(); }

  // Moves the position; it is clamped to 0..Size(). Returns the new position.
  size_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Beginning) noexcept;
  // New size; a grown stream is zero-filled, and the position never stays past the end.
  void SetSize(size_t size);
  void Reserve(size_t capacity) { data_.reserve(capacity); }
  // Size 0, position 0; the reserved room is kept.
  void Clear() noexcept;

  // Reads up to count bytes at the position; returns how many were read.
  size_t Read(void* buffer, size_t count) noexcept;
  // Writes count bytes at the position (overwriting, then growing); returns count.
  size_t Write(const void* buffer, size_t count);
  size_t Write(std::string_view text) { return Write(text.data(), text.size()); }

  std::span<const uint8_t> Bytes() const noexcept { return data_; }
  const uint8_t* Data() const noexcept { return data_.data(); }

  // The whole file becomes the content; position 0. Raises EFOpenError naming the file and the
  // system's reason. The file is read through one handle and never written.
  void LoadFromFile(const std::string& fileName);
  // Appends what the file gives from its current position to its end, growing the stream once by a
  // regular file's remaining size. False (and the bytes read so far kept) when the stream would exceed
  // limit bytes. Raises EFOpenError when reading fails.
  bool AppendFromFile(TReadFile& file, uint64_t limit);
  // Writes the whole content to the file through a temporary file and a rename (WriteFileAtomic).
  void SaveToFile(const std::string& fileName) const;

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace talonex
