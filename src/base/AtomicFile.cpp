#include "AtomicFile.h"

#include <cstring>

#include "Exception.h"

namespace talonex {

void ThrowCreateError(const std::string& fileName, const std::string& reason) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), reason.c_str()));
}

void ThrowOpenError(const std::string& fileName, const std::string& reason) {
  throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), reason.c_str()));
}

void ThrowCreateError(const std::string& fileName, int err) {
  ThrowCreateError(fileName, std::string(std::strerror(err)));
}

void ThrowOpenError(const std::string& fileName, int err) {
  ThrowOpenError(fileName, std::string(std::strerror(err)));
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  WriteFileAtomic(fileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace talonex
