// The Telnet side of a connection to a serial device server that speaks RFC 2217: the client asks
// for binary transmission and the COM-PORT-OPTION, sets the line (speed, 8 data bits, no parity, 1
// stop bit, no flow control, DTR on, RTS off) and waits for the server to confirm it; afterwards it
// only reads. The server's bytes are taken apart here: Telnet commands and subnegotiations are
// answered or refused as RFC 854/855 say and never reach the data; a 0xFF data byte, sent doubled,
// is one byte again. Nothing but negotiation is ever sent. Works on byte streams alone: the socket
// is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talonex {

namespace telnet {
inline constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
inline constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPortOption = 44;
// COM-PORT-OPTION commands from client to server; the server answers with the same plus 100.
inline constexpr uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                         kSetControl = 5;
inline constexpr uint8_t kServerOffset = 100;
inline constexpr uint8_t kParityNone = 1, kStopBits1 = 1;
inline constexpr uint8_t kControlNoFlowControl = 1, kControlDtrOn = 8, kControlRtsOff = 12;
}  // namespace telnet

class TComPortSession {
 public:
  enum class TState {
    Negotiating,  // the line settings are not all confirmed yet
    Ready,        // the server has set the line as asked
    Failed,       // the server refused the option or set the line otherwise (Failure() says how)
  };

  explicit TComPortSession(int32_t speed);

  // What the client sends first: its wishes for the options.
  std::vector<uint8_t> Start();
  // Takes bytes that came from the server, in any pieces: the journal's bytes are appended to `data`,
  // what the negotiation answers to `reply` (to be sent to the server).
  void Receive(std::span<const uint8_t> bytes, std::vector<uint8_t>& data, std::vector<uint8_t>& reply);

  TState State() const noexcept { return state_; }
  // Why the session failed, in the words of the program's messages ("the server set the speed to
  // 9600 instead of 115200").
  const std::string& Failure() const noexcept { return failure_; }

 private:
  // One side of one option (RFC 1143's states, without the queue: we never change our mind).
  enum class TOption : uint8_t { No, Yes, WantYes };
  struct TOptions {
    TOption Local = TOption::No;   // we WILL
    TOption Remote = TOption::No;  // the server WILL (we DO)
  };
  enum class TParse : uint8_t { Data, Iac, Verb, Sub, SubIac };

  void Command(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply);
  // A byte of the subnegotiation under way; one past the longest the client reads marks it overlong.
  void TakeSubNegotiationByte(uint8_t b);
  void SubNegotiation();
  void SendLineSettings(std::vector<uint8_t>& reply);
  void Fail(std::string why);
  static bool WantLocal(uint8_t option);
  static bool WantRemote(uint8_t option);

  int32_t speed_;
  TState state_ = TState::Negotiating;
  std::string failure_;
  TOptions options_[256];
  TParse parse_ = TParse::Data;
  uint8_t verb_ = 0;
  std::vector<uint8_t> sub_;
  bool subOverflow_ = false;
  bool settingsSent_ = false;
  // Which of baud rate, data size, parity and stop size the server has confirmed.
  uint8_t confirmed_ = 0;
};

}  // namespace talonex
