// A growable in-memory byte stream with a position: the receipt archive and the export buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace talonex {

class TFileBytes;

enum class TSeekOrigin { Beginning, Current, End };

class TByteStream {
 public:
  TByteStream() = default;
  explicit TByteStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)), view_(data_) {}
  // A file's bytes as the content, not copied (a mapped file stays mapped); the first change of the
  // content copies them. Position 0.
  explicit TByteStream(TFileBytes bytes);
  // Bytes that someone else keeps, read in place (not copied) for as long as they stay there; the
  // first change of the content copies them. Position 0.
  static TByteStream Borrowing(std::span<const uint8_t> bytes);
  TByteStream(const TByteStream& other);
  TByteStream& operator=(const TByteStream& other);
  TByteStream(TByteStream&& other) noexcept;
  TByteStream& operator=(TByteStream&& other) noexcept;
  ~TByteStream();

  size_t Size() const noexcept { return view_.size(); }
  size_t Position() const noexcept { return pos_; }
  bool Empty() const noexcept { return view_.empty(); }

  // Moves the position; it is clamped to 0..Size(). Returns the new position.
  size_t Seek(int64_t offset, TSeekOrigin origin = TSeekOrigin::Beginning) noexcept;
  // New size; a grown stream is zero-filled, and the position never stays past the end.
  void SetSize(size_t size);
  void Reserve(size_t capacity);
  // Size 0, position 0; the reserved room is kept.
  void Clear() noexcept;

  // Reads up to count bytes at the position; returns how many were read.
  size_t Read(void* buffer, size_t count) noexcept;
  // Writes count bytes at the position (overwriting, then growing); returns count.
  size_t Write(const void* buffer, size_t count);
  size_t Write(std::string_view text) { return Write(text.data(), text.size()); }

  std::span<const uint8_t> Bytes() const noexcept { return view_; }
  const uint8_t* Data() const noexcept { return view_.data(); }

  // The whole file becomes the content (ReadFileBytes, not mapped); position 0. Raises EFOpenError
  // naming the file and the system's reason. The file is read through one handle and never written.
  void LoadFromFile(const std::string& fileName);
  // Writes the whole content to the file through a temporary file and a rename (WriteFileAtomic).
  void SaveToFile(const std::string& fileName) const;

 private:
  // The content is the file's bytes (when file_ is set) or data_; view_ shows the one in use.
  void MakeOwn();

  std::vector<uint8_t> data_;
  std::shared_ptr<const TFileBytes> file_;
  std::span<const uint8_t> view_;
  size_t pos_ = 0;
  bool borrowed_ = false;  // view_ shows bytes of someone else's
};

}  // namespace talonex
