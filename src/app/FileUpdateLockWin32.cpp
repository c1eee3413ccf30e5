// The update lock on Windows: a mutex named after the file's full path (in upper case: the names of
// Windows files are matched without regard to case), in the namespace of every session where the
// system allows it (a scheduler's jobs run in another session than the window), else in the session's
// own. The system lets it go when the holder ends, whatever way.
#include <windows.h>

#include <cstdio>
#include <string>

#include "FileUpdateLock.h"
#include "Win32Text.h"

namespace talonex {

TFileUpdateLock::TFileUpdateLock(const std::string& fileName) noexcept {
  std::wstring name = WideFromUtf8(fileName);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return;
  full.resize(length);
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  // Mutex names hold no backslash beyond their namespace's: the path goes in as a hash.
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : full) {
    hash ^= static_cast<uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L"Talonex-update-%016llx", static_cast<unsigned long long>(hash));
  HANDLE mutex = nullptr;
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    mutex = CreateMutexW(nullptr, FALSE, (std::wstring(space) + suffix).c_str());
    if (mutex) break;
  }
  if (!mutex) return;
  handle_ = reinterpret_cast<intptr_t>(mutex);
  // An abandoned mutex (its holder ended by force in the middle) is had all the same: the file's
  // replacement is whole or not done.
  DWORD waited = WaitForSingleObject(mutex, kWaitMilliseconds);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

TFileUpdateLock::~TFileUpdateLock() {
  if (handle_ == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  if (held_) ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace talonex
