// A serial port reached over the network: a serial device server (or a PC sharing its port, such as
// ser2net) at rfc2217://host:port or socket://host:port. Over RFC 2217 the line is set as a serial
// port's would be, through the server; over a raw socket the server's own settings serve and nothing
// at all is sent. Every wait is bounded: the connection (name lookup included) and the confirmation of
// the line settings take at most the connect time-out each, reads keep the serial port's time-outs,
// and a stop request ends a wait within a few tens of milliseconds.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ComPortSession.h"
#include "NetworkAddress.h"
#include "Port.h"
#include "Socket.h"

namespace talonex {

class TNetworkPort : public TPort {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};

  explicit TNetworkPort(std::chrono::milliseconds connectTimeout = kConnectTimeout)
      : connectTimeout_(connectTimeout) {}
  ~TNetworkPort() override { Close(); }
  TNetworkPort(const TNetworkPort&) = delete;
  TNetworkPort& operator=(const TNetworkPort&) = delete;

  bool IsOpen() const noexcept override { return socket_.IsOpen(); }
  // Connects to the address the name gives.
  bool Open(const std::string& name) override;
  // RFC 2217: asks the server for the line settings and waits until it has confirmed them all.
  // A raw socket: nothing to do.
  bool Configure(int32_t speed) override;
  bool SetTimeouts(const TSerialTimeouts& timeouts) override;
  bool SetQueueSizes(size_t, size_t) override { return IsOpen(); }
  ptrdiff_t Read(void* buffer, size_t size) override;
  int LastError() const noexcept override { return lastError_; }
  std::string FailureText() const override { return failure_; }
  void SetStopRequest(std::function<bool()> stop) override { stop_ = std::move(stop); }
  void Close() noexcept override;

 private:
  using Clock = std::chrono::steady_clock;
  bool Fail(std::string why);
  bool StopRequested() const { return stop_ && stop_(); }
  std::optional<TResolveResult> Lookup(const TNetworkAddress& address, Clock::time_point deadline);
  bool Connect(const TResolveResult& resolved, Clock::time_point deadline);
  // Waits until `until` for the server's bytes, sending the negotiation's answers meanwhile, and takes
  // what came. False when the connection ended or failed (FailureText says how).
  bool Pump(Clock::time_point until);

  std::chrono::milliseconds connectTimeout_;
  TSerialTimeouts timeouts_;
  TSocket socket_;
  std::optional<TNetworkAddress> address_;
  std::unique_ptr<TComPortSession> session_;
  // The journal's bytes received and not yet read, from pendingStart_ on.
  std::vector<uint8_t> pending_;
  size_t pendingStart_ = 0;
  // Negotiation bytes still to go to the server.
  std::vector<uint8_t> replies_;
  std::function<bool()> stop_;
  bool lost_ = false;
  std::string failure_;
  int lastError_ = 0;
};

}  // namespace talonex
