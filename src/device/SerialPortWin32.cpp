// The serial line on Windows: the system's communications calls. Built only on Windows.
#include <windows.h>

#include <climits>

#include "SerialPort.h"
#include "Win32Text.h"

namespace talonex {

namespace {

HANDLE Win(TSerialPort::THandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The name in the system's device namespace: \\.\COM12. Only COM1 to COM9 are also known by their
// bare names, and USB adapters often get higher numbers. A name that already is a path stays.
std::wstring DevicePath(const std::string& name) {
  std::wstring wide = WideFromUtf8(name);
  if (wide.find_first_of(L"\\/:") != std::wstring::npos) return wide;
  return L"\\\\.\\" + wide;
}

DWORD Milliseconds(std::chrono::milliseconds value) {
  return static_cast<DWORD>(value.count());
}

}  // namespace

bool TSerialPort::Open(const std::string& name) {
  if (IsOpen()) {
    lastError_ = ERROR_BUSY;
    return false;
  }
  // No sharing: a port that another program holds is refused with an invalid handle.
  HANDLE h = CreateFileW(DevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }
  // A serial port is a character device with a communications state; a file, NUL or a printer port
  // without one is refused like a missing port.
  DCB dcb{};
  dcb.DCBlength = sizeof(dcb);
  if (GetFileType(h) != FILE_TYPE_CHAR || !GetCommState(h, &dcb)) {
    CloseHandle(h);
    lastError_ = ERROR_BAD_DEVICE;
    return false;
  }
  handle_ = reinterpret_cast<THandle>(h);
  lastError_ = 0;
  return true;
}

bool TSerialPort::Configure(int32_t speed) {
  if (!IsOpen() || speed <= 0) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  // Only the fields below change; the rest of the control block stays as the driver reports it.
  DCB dcb{};
  dcb.DCBlength = sizeof(dcb);
  if (!GetCommState(Win(handle_), &dcb)) {
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }
  dcb.BaudRate = static_cast<DWORD>(speed);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(Win(handle_), &dcb)) {
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

bool TSerialPort::SetTimeouts(const TSerialTimeouts& timeouts) {
  timeouts_ = timeouts;
  COMMTIMEOUTS ct{};
  ct.ReadIntervalTimeout = Milliseconds(timeouts.ReadInterval);
  ct.ReadTotalTimeoutMultiplier = 0;
  ct.ReadTotalTimeoutConstant = Milliseconds(timeouts.ReadTotal);
  ct.WriteTotalTimeoutMultiplier = 0;
  ct.WriteTotalTimeoutConstant = 0;
  if (!SetCommTimeouts(Win(handle_), &ct)) {
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

bool TSerialPort::SetQueueSizes(size_t input, size_t output) {
  if (!SetupComm(Win(handle_), static_cast<DWORD>(input), static_cast<DWORD>(output))) {
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

ptrdiff_t TSerialPort::Read(void* buffer, size_t size) {
  DWORD read = 0;
  DWORD want = size > ULONG_MAX ? ULONG_MAX : static_cast<DWORD>(size);
  if (!ReadFile(Win(handle_), buffer, want, &read, nullptr)) {
    lastError_ = static_cast<int>(GetLastError());
    return -1;
  }
  return static_cast<ptrdiff_t>(read);
}

void TSerialPort::Close() noexcept {
  if (!IsOpen()) return;
  CloseHandle(Win(handle_));
  handle_ = kInvalidHandle;
}

}  // namespace talonex
