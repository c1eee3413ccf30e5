// A simulated cash register: sends a receipt archive the way the register does (the archive, then
// its additive check sum, most significant byte first) into a serial device or a pseudo-terminal.
// Used by the ecr-sim tool and by the download tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talonex::ecrsim {

// Sum of all bytes, each 0..255, in 32 bits.
uint32_t AdditiveSum(std::span<const uint8_t> bytes);

// The transmission of `archive`: its bytes, then the low 16 (size 2) or 32 (size 4) bits of their
// sum, most significant byte first. `wrongCheckSum` sends the sum plus one. Other sizes raise.
std::vector<uint8_t> MakeTransmission(std::span<const uint8_t> archive, int checkSumSize,
                                      bool wrongCheckSum = false);

struct TSendOptions {
  // Bytes per write; 0 sends everything at once (or in 10-millisecond slices when pacing).
  size_t ChunkSize = 0;
  // Pause after every chunk but the last.
  std::chrono::milliseconds ChunkPause{0};
  // Paces the bytes at this line speed in bits per second (10 bits a byte: start, 8 data, stop);
  // 0 sends as fast as the line takes them.
  int32_t PaceSpeed = 0;
  // One long pause after this many bytes.
  std::optional<size_t> PauseAfter;
  std::chrono::milliseconds LongPause{0};
};

// Writes `bytes` to `fd` with the options' timing. Returns how many bytes went out: all of them,
// or fewer when the receiver hung up (closed a pseudo-terminal) or `cancel` was set. Other write
// failures raise talonex::Exception.
size_t Send(int fd, std::span<const uint8_t> bytes, const TSendOptions& options,
            const std::atomic<bool>* cancel = nullptr);

// A fresh pseudo-terminal: the simulator writes into its master side; the receiver opens the slave
// side by name (/dev/pts/N) like any serial port.
class TPseudoTerminal {
 public:
  // Raises talonex::Exception when the system has no pseudo-terminal to give.
  TPseudoTerminal();
  ~TPseudoTerminal();
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  const std::string& SlaveName() const noexcept { return slaveName_; }
  int MasterFd() const noexcept { return master_; }
  // Waits until a receiver has opened the slave side and set it up for binary data (no canonical
  // mode); only then may bytes go out unaltered. False when the time ran out.
  bool WaitForReceiver(std::chrono::milliseconds timeout) const;
  // Waits until the receiver has closed the slave side again. False when the time ran out.
  bool WaitForHangUp(std::chrono::milliseconds timeout) const;
  // The slave's line speed as the receiver set it, in bits per second (0 if unknown).
  uint32_t ReceiverSpeed() const;
  // Closes the master side: a receiver still reading sees the line hang up.
  void Close() noexcept;

 private:
  int master_ = -1;
  std::string slaveName_;
};

// Opens a serial device for sending, exclusively: raw 8N1 at `speed`, DTR on. Returns its file
// descriptor (close it with ::close). Raises talonex::Exception when it cannot.
int OpenSerialDevice(const std::string& path, int32_t speed);

}  // namespace talonex::ecrsim
