// The line the download reads from, whatever carries it: a serial device (TSerialPort) or a serial
// device server on the network (TNetworkPort), chosen by the port's name.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace talonex {

// How long one read may take.
struct TSerialTimeouts {
  // Once data has come, a read returns when more than this passes without a byte.
  std::chrono::milliseconds ReadInterval{50};
  // A read returns at the latest this long after it began, also with no byte at all.
  std::chrono::milliseconds ReadTotal{200};
};

class TPort {
 public:
  virtual ~TPort() = default;

  virtual bool IsOpen() const noexcept = 0;
  // Opens the port of that name for this program alone. Returns false when it cannot be had;
  // LastError() and FailureText() then tell why.
  virtual bool Open(const std::string& name) = 0;
  // Speed in bits per second, 8 data bits, no parity, 1 stop bit, no flow control, DTR on and RTS
  // off. Returns false when the port refuses the settings.
  virtual bool Configure(int32_t speed) = 0;
  virtual bool SetTimeouts(const TSerialTimeouts& timeouts) = 0;
  // Sizes of the driver's input and output queues, where the port has such a setting.
  virtual bool SetQueueSizes(size_t input, size_t output) = 0;
  // Reads up to `size` bytes into `buffer`. Returns when `size` bytes are in, when ReadTotal has
  // passed since the call, or, once a byte has come, when more than ReadInterval passes without
  // another. Returns the count read, possibly 0, or -1 when the read failed (the line is lost).
  virtual ptrdiff_t Read(void* buffer, size_t size) = 0;
  // The system's error code of the last failed call.
  virtual int LastError() const noexcept = 0;
  // The last failure in the words of a message ("the connection was refused"), where the port can
  // say more than its error code; empty otherwise.
  virtual std::string FailureText() const { return {}; }
  // A wait longer than a read's (a connection being made) asks this every few tens of milliseconds
  // and gives up once it says true.
  virtual void SetStopRequest(std::function<bool()> stop) { (void)stop; }
  virtual void Close() noexcept = 0;
};

// The port for a name: a network port for rfc2217://host:port and socket://host:port, a serial
// port for any other name.
std::unique_ptr<TPort> MakePort(const std::string& name);

}  // namespace talonex
