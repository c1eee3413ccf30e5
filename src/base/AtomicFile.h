// Files of the program are written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target. A failed write (disk
// full, folder gone, no permission) leaves the previous file exactly as it was. One header, a file
// per platform: AtomicFilePosix.cpp and AtomicFileWin32.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talonex {

// Raises EFCreateError: "Cannot create file \"<name>\". <system reason>".
void WriteFileAtomic(const std::string& fileName, std::span<const uint8_t> bytes);
void WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// Raises EFOpenError: "Cannot open file \"<name>\". <system reason>".
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

// The errors above with the system's reason, as text or as an errno value; for the platform files.
[[noreturn]] void ThrowCreateError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowOpenError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowCreateError(const std::string& fileName, int err);
[[noreturn]] void ThrowOpenError(const std::string& fileName, int err);

}  // namespace talonex
