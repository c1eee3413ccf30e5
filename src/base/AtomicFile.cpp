#include "AtomicFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Exception.h"
#include "Platform.h"

namespace talonex {

std::string EscapeControlCharacters(const std::string& text, bool keepLineBreaks) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // C1 control characters in UTF-8 (U+0080 to U+009F) act on terminals as well.
    bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    if (keepLineBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
      continue;
    }
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        for (size_t k = 0; k < (c1 ? 2u : 1u); ++k) {
          auto b = static_cast<unsigned char>(text[i + k]);
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
        if (c1) ++i;
    }
  }
  return out;
}

void ThrowCreateError(const std::string& fileName, const std::string& reason) {
  throw EFCreateError(
      Format("Cannot create file \"%s\". %s", EscapeControlCharacters(fileName).c_str(), reason.c_str()));
}

void ThrowOpenError(const std::string& fileName, const std::string& reason) {
  throw EFOpenError(
      Format("Cannot open file \"%s\". %s", EscapeControlCharacters(fileName).c_str(), reason.c_str()));
}

void ThrowDeviceError(const std::string& fileName) {
  ThrowCreateError(fileName, "It is a device, not a file; choose another name.");
}

namespace {

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// COM, LPT, AUX or PRN: with one digit (or a superscript 1, 2 or 3) for a DOS name, with any number
// in the device namespace.
bool IsPortDevice(std::string_view name, bool anyNumber) {
  std::string upper = UpperCaseAscii(std::string(name));
  if (upper == "AUX" || upper == "PRN") return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
  std::string_view number = std::string_view(upper).substr(3);
  if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return true;
  if (!anyNumber && number.size() != 1) return false;
  return number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool IsReservedPortName(const std::string& fileName) {
  std::string_view name = fileName;
  // \\.\NAME and \\?\NAME (either separator): a device of the system's own, or a path below one.
  if (name.size() > 4 && IsPathSeparator(name[0]) && IsPathSeparator(name[1]) &&
      (name[2] == '.' || name[2] == '?') && IsPathSeparator(name[3])) {
    std::string_view rest = name.substr(4);
    size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    std::string_view device = rest.substr(0, end);
    if (IsPortDevice(device, true)) return true;
    if (end == rest.size()) {
      std::string upper = UpperCaseAscii(std::string(device));
      // A device alone: only the null device and the console are no port.
      return !(upper == "NUL" || upper == "CON" || upper == "CONOUT$" || upper == "CONERR$" ||
               (upper.size() == 2 && upper[1] == ':'));
    }
  }
  // The last part of the name, after its folder or its drive (C:COM1).
  size_t start = name.size();
  while (start > 0 && !IsPathSeparator(name[start - 1])) --start;
  std::string_view last = name.substr(start);
  if (start == 0 && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  // Windows reads the name up to its first dot or colon, and without the spaces before it.
  std::string_view base = last.substr(0, last.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return IsPortDevice(base, false);
}

void ThrowCreateError(const std::string& fileName, int err) {
  ThrowCreateError(fileName, std::string(std::strerror(err)));
}

void ThrowOpenError(const std::string& fileName, int err) {
  ThrowOpenError(fileName, std::string(std::strerror(err)));
}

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

void ThrowStreamTooLong(const std::string& fileName, uint64_t limit) {
  throw EFOpenError(Format("Cannot read file \"%s\". It holds more than %llu bytes; no register's journal is "
                           "that large.",
                           EscapeControlCharacters(fileName).c_str(), static_cast<unsigned long long>(limit)));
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

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  WriteFileAtomic(fileName,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace talonex
