// The save routine on Windows: the wide-character file calls (names are UTF-8 inside the
// program), a temporary file with a short name of its own in the target's folder, flushed to the disk
// and put in place of the target by one call; a device (NUL, CON) is written in place. Errors carry the
// system's text for the Win32 error.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "Platform.h"
#include "SaveFile.h"
#include "Win32Text.h"

namespace talonex {

struct TSaveFile::TImpl {
  HANDLE File = INVALID_HANDLE_VALUE;
  bool Direct = false;         // a device or a pipe, written in place
  bool DeleteOnClose = false;  // the system removes the temporary file when it is closed
  std::wstring TempName;       // the temporary file while it exists
  std::wstring Target;
};

namespace {

// Whether the temporary file is one that the system removes when it is closed (the tests turn it off).
std::atomic<bool> gDeleteOnClose{true};

[[noreturn]] void ThrowCreateWin32Error(const std::string& fileName, DWORD code) {
  ThrowCreateError(fileName, Win32ErrorText(code));
}

// A short name in the folder, of a fixed length whatever the target's (a name of 255 characters stays
// legal), that differs from one call to the next and between processes.
std::wstring TempNameIn(const std::wstring& folder, unsigned attempt) {
  static volatile LONG counter = 0;
  unsigned long long mix = GetTickCount64() * 0x9E3779B97F4A7C15ull ^
                           (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                           static_cast<unsigned long long>(InterlockedIncrement(&counter)) * 7919u ^ attempt;
  static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring out = folder + L".talonex-";
  for (int i = 0; i < 8; ++i) {
    out.push_back(kDigits[mix % 36]);
    mix /= 36;
  }
  return out;
}

// The full path the system makes of the name (empty where it cannot).
std::wstring FullPathName(const std::wstring& name) {
  DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

// Whether the full path (FullPathName) denotes a device (NUL, CON, also C:\data\NUL) or a pipe: the
// system turns the names of those into a name under \\.\ when it makes the full path.
bool IsDevicePath(const std::wstring& full) {
  return full.size() > 4 && full.compare(0, 4, L"\\\\.\\") == 0;
}

// While set, the system removes the file when its last handle closes, also when the process is ended
// by force: a save that never reaches its commit leaves nothing behind.
bool SetDeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName) {
  if (fileName.empty()) ThrowCreateWin32Error(fileName, ERROR_PATH_NOT_FOUND);
  TSaveFile::TImplPtr impl(new TSaveFile::TImpl);
  impl->Target = WideFromUtf8(fileName);
  const std::wstring full = FullPathName(impl->Target);
  // A port, before anything is opened: nothing is ever sent down a line.
  if (IsReservedPortName(fileName) || IsReservedPortName(Utf8FromWide(full))) ThrowDeviceError(fileName);
  if (IsDevicePath(full)) {
    // Written in place, as it is, never replaced (CON needs a console). A name under \\.\ that leads to
    // a file on a disk, or to none yet, is saved as any file.
    HANDLE h = CreateFileW(impl->Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code != ERROR_FILE_NOT_FOUND) ThrowCreateWin32Error(fileName, code);
    } else if (GetFileType(h) != FILE_TYPE_DISK) {
      impl->File = h;
      impl->Direct = true;
      return impl;
    } else {
      CloseHandle(h);
    }
  }
  // "C:\data\" for "C:\data\day.rcp"; "" for a name without a folder (the current one).
  std::string dir = ExtractFileDir(fileName);
  std::wstring folder = WideFromUtf8(dir.empty() || IsPathDelimiter(dir.back()) ? dir : dir + "\\");
  // A fresh name of our own beside the target: CREATE_NEW fails when the name is taken.
  for (unsigned attempt = 0;; ++attempt) {
    std::wstring temp = TempNameIn(folder, attempt);
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      impl->File = h;
      impl->TempName = std::move(temp);
      // Where the file system cannot, the save still removes the file itself when it fails.
      impl->DeleteOnClose = gDeleteOnClose && SetDeleteOnClose(h, true);
      return impl;
    }
    DWORD code = GetLastError();
    if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt >= 100)
      ThrowCreateWin32Error(fileName, code);
  }
}

namespace {

int WriteStep(TSaveFile::TImpl& impl, const char* data, size_t size, size_t& written) {
  DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD done = 0;
  if (!WriteFile(impl.File, data, chunk, &done, nullptr)) return static_cast<int>(GetLastError());
  written = done;
  return done == 0 ? ERROR_WRITE_FAULT : 0;
}

int SyncStep(TSaveFile::TImpl& impl) {
  return FlushFileBuffers(impl.File) ? 0 : static_cast<int>(GetLastError());
}

int CloseStep(TSaveFile::TImpl& impl) {
  return CloseHandle(std::exchange(impl.File, INVALID_HANDLE_VALUE)) ? 0 : static_cast<int>(GetLastError());
}

// In one call, written through to the disk before it returns.
int RenameStep(TSaveFile::TImpl& impl) {
  return MoveFileExW(impl.TempName.c_str(), impl.Target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : static_cast<int>(GetLastError());
}

}  // namespace

TSaveSteps& SaveSteps() noexcept {
  static TSaveSteps steps{WriteStep, SyncStep, CloseStep, RenameStep};
  return steps;
}

void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size) {
  while (size > 0) {
    size_t written = 0;
    if (int code = SaveSteps().Write(impl, data, size, written))
      ThrowCreateWin32Error(fileName, static_cast<DWORD>(code));
    data += written;
    size -= written;
  }
}

void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName) {
  const TSaveSteps& steps = SaveSteps();
  if (impl.Direct) {
    // A device has nothing to flush.
    if (int code = steps.Close(impl)) ThrowCreateWin32Error(fileName, static_cast<DWORD>(code));
    return;
  }
  if (int code = steps.Sync(impl)) ThrowCreateWin32Error(fileName, static_cast<DWORD>(code));
  // A folder of the target's name is refused as Windows itself does (Wine would replace it).
  DWORD attributes = GetFileAttributesW(impl.Target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowCreateWin32Error(fileName, ERROR_ACCESS_DENIED);
  // The file stays once it is closed; from here to the rename it is ours to remove (DiscardSaveFile).
  if (impl.DeleteOnClose && !SetDeleteOnClose(impl.File, false))
    ThrowCreateWin32Error(fileName, GetLastError());
  impl.DeleteOnClose = false;
  if (int code = steps.Close(impl)) ThrowCreateWin32Error(fileName, static_cast<DWORD>(code));
  // The temporary file takes the target's place.
  if (int code = steps.Rename(impl)) ThrowCreateWin32Error(fileName, static_cast<DWORD>(code));
  impl.TempName.clear();
}

void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept {
  if (impl.File != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(impl.File, INVALID_HANDLE_VALUE));
  if (!impl.TempName.empty()) DeleteFileW(impl.TempName.c_str());
  impl.TempName.clear();
}

void TSaveFile::TImplDelete::operator()(TSaveFile::TImpl* impl) const noexcept {
  delete impl;
}

void SetUnnamedTemporaryFiles(bool allowed) noexcept {
  gDeleteOnClose = allowed;
}

}  // namespace talonex
