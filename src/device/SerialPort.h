// The serial line as the download needs it: open one port exclusively, set the register's line
// settings, read one chunk within the read time-outs, close. One implementation per platform behind
// this interface: SerialPortPosix.cpp (termios) and SerialPortWin32.cpp (Windows communications).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Port.h"

namespace talonex {

class TSerialPort : public TPort {
 public:
  // The port's system handle: a file descriptor here, a HANDLE on Windows; -1 while closed.
  using THandle = intptr_t;
  static constexpr THandle kInvalidHandle = -1;

  TSerialPort() = default;
  ~TSerialPort() override { Close(); }
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  bool IsOpen() const noexcept override { return handle_ != kInvalidHandle; }
  THandle Handle() const noexcept { return handle_; }

  // Opens the device `name`, used unchanged (/dev/ttyUSB0, COM1), for reading and writing and for
  // this port alone. Returns false, without waiting, when the system refuses: no such device, not a
  // serial device, held by another program, access denied. LastError() then tells why.
  bool Open(const std::string& name) override;
  // Speed in bits per second, 8 data bits, no parity, 1 stop bit, raw binary, no flow control, DTR
  // on and RTS off while the port is open. Returns false when the device refuses the settings.
  bool Configure(int32_t speed) override;
  bool SetTimeouts(const TSerialTimeouts& timeouts) override;
  // Sizes of the driver's input and output queues. Linux has no such setting (the tty layer sizes
  // its own buffers): there the call succeeds and changes nothing.
  bool SetQueueSizes(size_t input, size_t output) override;
  // Reads up to `size` bytes into `buffer`. Returns when `size` bytes are in, when ReadTotal has
  // passed since the call, or, once a byte has come, when more than ReadInterval passes without
  // another. Returns the count read, possibly 0, or -1 when the read failed (LastError() has the
  // system's error code).
  ptrdiff_t Read(void* buffer, size_t size) override;
  // The system's error code of the last failed call.
  int LastError() const noexcept override { return lastError_; }
  // Closes the port if it is open.
  void Close() noexcept override;
  // Gives the open handle to the caller, who closes it; the port object is closed afterwards.
  THandle Release() noexcept { return std::exchange(handle_, kInvalidHandle); }

 private:
  THandle handle_ = kInvalidHandle;
  TSerialTimeouts timeouts_;
  int lastError_ = 0;
};

}  // namespace talonex
