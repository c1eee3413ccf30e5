#include "AtomicFile.h"

#include <cstring>

#include "Exception.h"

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

void ThrowCreateError(const std::string& fileName, int err) {
  ThrowCreateError(fileName, std::string(std::strerror(err)));
}

void ThrowOpenError(const std::string& fileName, int err) {
  ThrowOpenError(fileName, std::string(std::strerror(err)));
}

namespace {
constexpr size_t kSaveBufferSize = 1 << 20;
}

TSaveFile::TSaveFile(std::string fileName)
    : fileName_(std::move(fileName)), impl_(OpenSaveFile(fileName_)), buffer_(new char[kSaveBufferSize]) {}

TSaveFile::~TSaveFile() {
  if (impl_ && !committed_) DiscardSaveFile(*impl_);
}

void TSaveFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  if (size >= kSaveBufferSize) {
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
  throw EFOpenError(Format("Cannot read file \"%s\". It is no regular file and gives more than %llu bytes.",
                           EscapeControlCharacters(fileName).c_str(),
                           static_cast<unsigned long long>(limit)));
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t streamLimit) {
  TReadFile file(fileName);
  std::vector<uint8_t> out;
  if (file.IsRegular()) {
    // One allocation of the file's size; a file that grew meanwhile is read on to its end.
    out.resize(static_cast<size_t>(file.Size()));
    out.resize(file.Read(out.data(), out.size()));
    if (out.size() < file.Size()) return out;
  }
  uint8_t buf[65536];
  for (;;) {
    size_t n = file.Read(buf, sizeof buf);
    if (n == 0) break;
    if (!file.IsRegular() && out.size() + n > streamLimit) ThrowStreamTooLong(fileName, streamLimit);
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  WriteFileAtomic(fileName,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace talonex
