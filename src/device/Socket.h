// A TCP connection as the network port needs it: resolve a host, connect without blocking, wait for
// bytes, send and receive without blocking. One file per platform: SocketPosix.cpp (BSD sockets) and
// SocketWin32.cpp (Winsock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talonex {

// One address a host name resolved to, ready for connect.
struct TSocketAddress {
  std::vector<uint8_t> Bytes;  // the system's socket address
  int Family = 0;
  // The address as text (127.0.0.1, ::1), for messages.
  std::string Text;
};

enum class TResolveStatus { Resolved, Unknown, NoAnswer, Failed };
struct TResolveResult {
  TResolveStatus Status = TResolveStatus::Failed;
  std::vector<TSocketAddress> Addresses;
  std::string Error;  // the system's text where it failed
};

// Looks `host` up for TCP on `port`: a name or a numeric IPv4 or IPv6 address. Blocks for as long as
// the system's resolver takes; the caller bounds the wait.
TResolveResult ResolveHost(const std::string& host, uint16_t port);

class TSocket {
 public:
  // What a call came to.
  enum class TResult {
    Done,        // connected; bytes moved
    WouldBlock,  // nothing to do now
    Closed,      // the other side ended the connection (receive: no byte will come)
    Refused,     // connect: nothing listens there
    Reset,       // the connection was reset or aborted
    Failed,      // another failure: ErrorText() tells
  };

  TSocket() = default;
  ~TSocket() { Close(); }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;

  bool IsOpen() const noexcept { return handle_ != kInvalid; }
  // Starts connecting to `address` without waiting: Done (connected at once), WouldBlock (in
  // progress: WaitConnected), or the failure.
  TResult StartConnect(const TSocketAddress& address);
  // Waits up to `milliseconds` for a connect in progress: Done, WouldBlock (not yet), or the failure.
  TResult WaitConnected(int milliseconds);
  // Waits up to `milliseconds` until bytes (or the end) can be received, or, with `forWrite`, until
  // bytes can also be sent. Returns false when the wait itself failed.
  bool Wait(int milliseconds, bool forWrite, bool& readable, bool& writable);
  // Receives what has come, up to `size` bytes, without waiting; `count` is set on Done.
  TResult Receive(void* buffer, size_t size, size_t& count);
  // Sends what the system takes now of `size` bytes, without waiting; `count` is set on Done.
  TResult Send(const void* buffer, size_t size, size_t& count);
  void Close() noexcept;
  // The system's text of the last failure.
  const std::string& ErrorText() const noexcept { return errorText_; }

 private:
  using THandle = intptr_t;
  static constexpr THandle kInvalid = -1;
  TResult Failure(int code);

  THandle handle_ = kInvalid;
  std::string errorText_;
};

}  // namespace talonex
