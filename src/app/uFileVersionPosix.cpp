// The file version of an ELF executable, from its ".talonex_version" section.
#include <cstring>
#include <fstream>
#include <vector>

#include "uFileVersion.h"

namespace talonex {

namespace {

// Reads ELF section headers with every offset checked against the file; any inconsistency means
// "no version".
class TElfReader {
 public:
  explicit TElfReader(std::ifstream& in) : in_(in) {}

  // Walks the section headers and compares each name, looked up in the string table section
  // shstrndx, until the first match. The identification bytes must set is64_ and little_ first,
  // because Section and Value depend on them.
  bool Find(const char* sectionName, std::vector<uint8_t>& content) {
    in_.seekg(0, std::ios::end);
    std::streamoff end = in_.tellg();
    if (end <= 0) return false;
    fileSize_ = static_cast<uint64_t>(end);
    uint8_t ident[16];
    if (!ReadAt(0, ident, sizeof ident)) return false;
    // The literal is split because "\x7fE" would be read as one longer hex escape.
    if (std::memcmp(ident,
                    "\x7f"
                    "ELF",
                    4) != 0)
      return false;
    // Class 1 is 32-bit and 2 is 64-bit; in the next byte, 1 is little-endian and 2 big-endian.
    if (ident[4] != 1 && ident[4] != 2) return false;
    if (ident[5] != 1 && ident[5] != 2) return false;
    is64_ = ident[4] == 2;
    little_ = ident[5] == 1;

    uint64_t shoff;
    uint16_t shentsize, shnum, shstrndx;
    if (is64_) {
      shoff = U64(0x28);
      shentsize = U16(0x3A);
      shnum = U16(0x3C);
      shstrndx = U16(0x3E);
    } else {
      shoff = U32(0x20);
      shentsize = U16(0x2E);
      shnum = U16(0x30);
      shstrndx = U16(0x32);
    }
    // One test of ok_ covers the header reads above: a failed read gives 0 and clears it.
    if (!ok_ || shoff == 0 || shnum == 0 || shstrndx >= shnum) return false;
    // shentsize is the stride of the table, so entries larger than the standard header are
    // accepted, smaller ones not.
    if (shentsize < (is64_ ? 64u : 40u)) return false;

    uint64_t strOff, strSize;
    if (!Section(shoff, shentsize, shstrndx, nullptr, &strOff, &strSize)) return false;
    size_t nameLen = std::strlen(sectionName);
    for (uint16_t i = 0; i < shnum; ++i) {
      uint32_t nameIndex;
      uint64_t off, size;
      if (!Section(shoff, shentsize, i, &nameIndex, &off, &size)) return false;
      // The name and its terminating zero must fit in the table: ".talonex_version" has 16
      // characters, so 17 bytes must remain.
      if (nameIndex >= strSize || strSize - nameIndex < nameLen + 1) continue;
      std::vector<char> name(nameLen + 1);
      if (!ReadAt(strOff + nameIndex, name.data(), name.size())) return false;
      // Comparing the zero as well rejects longer names that merely begin alike.
      if (std::memcmp(name.data(), sectionName, nameLen + 1) != 0) continue;
      // Bounds the allocation by a size the file itself states; the record takes 16 bytes.
      if (size > 4096) return false;
      content.resize(static_cast<size_t>(size));
      return ReadAt(off, content.data(), content.size());
    }
    return false;
  }

  bool Little() const { return little_; }

 private:
  bool ReadAt(uint64_t offset, void* buffer, size_t count) {
    // Subtracting after the first test avoids the wraparound that offset + count could have.
    if (offset > fileSize_ || fileSize_ - offset < count) return false;
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return static_cast<bool>(in_);
  }

  uint64_t Value(uint64_t offset, size_t size) {
    uint8_t b[8] = {};
    if (!ReadAt(offset, b, size)) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) {
      // Takes the most significant byte first: little-endian bytes 34 12 are visited as 12, 34 and
      // give 0x1234.
      size_t k = little_ ? size - 1 - i : i;
      v = (v << 8) | b[k];
    }
    return v;
  }
  uint16_t U16(uint64_t o) { return static_cast<uint16_t>(Value(o, 2)); }
  uint32_t U32(uint64_t o) { return static_cast<uint32_t>(Value(o, 4)); }
  uint64_t U64(uint64_t o) { return Value(o, 8); }

  // Name index, file offset and size of section i.
  bool Section(uint64_t shoff, uint16_t shentsize, uint16_t i, uint32_t* name, uint64_t* off,
               uint64_t* size) {
    uint64_t base = shoff + uint64_t{shentsize} * i;
    uint32_t type;
    if (is64_) {
      if (name) *name = U32(base);
      type = U32(base + 4);
      *off = U64(base + 0x18);
      *size = U64(base + 0x20);
    } else {
      if (name) *name = U32(base);
      type = U32(base + 4);
      *off = U32(base + 0x10);
      *size = U32(base + 0x14);
    }
    // A section without bytes in the file (SHT_NOBITS) has nothing to read.
    if (type == 8) *size = 0;
    // The range must lie inside the file, so Find can size and read from it.
    return ok_ && *off <= fileSize_ && fileSize_ - *off >= *size;
  }

  std::ifstream& in_;
  uint64_t fileSize_ = 0;
  bool is64_ = false;
  bool little_ = true;
  // Never set back to true, so one failed number read makes every later Section call fail.
  bool ok_ = true;
};

}  // namespace

bool GetFileVersion(const std::string& fileName, uint16_t* major, uint16_t* minor, uint16_t* release,
                    uint16_t* build) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  TElfReader elf(in);
  std::vector<uint8_t> content;
  if (!elf.Find(kFileVersionSection, content)) return false;
  if (content.size() < sizeof(TEmbeddedFileVersion)) return false;
  if (std::memcmp(content.data(), kFileVersionMagic, sizeof kFileVersionMagic) != 0) return false;
  uint16_t numbers[4];
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t* p = content.data() + sizeof kFileVersionMagic + 2 * i;
    // Assembled by the file's byte order, not the host's: bytes 05 00 give 5 in a little-endian
    // file.
    numbers[i] = static_cast<uint16_t>(elf.Little() ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]);
  }
  // Written only after every check has passed, so a failure leaves the caller's values untouched.
  if (major) *major = numbers[0];
  if (minor) *minor = numbers[1];
  if (release) *release = numbers[2];
  if (build) *build = numbers[3];
  return true;
}

}  // namespace talonex
