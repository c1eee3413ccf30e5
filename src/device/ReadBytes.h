// The download of the receipt archive from the register. The register is the only sender: the port
// is opened (which raises DTR) and everything that arrives is taken until the line has been quiet
// for one second. The last 2 or 4 bytes are an additive check sum over the bytes before them, most
// significant byte first; it is verified and removed, so the target stream ends up holding exactly
// the archive.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"
#include "Exception.h"
#include "Port.h"
#include "SmProgressThread.h"

namespace talonex {

// Every failure of the download.
TALONEX_DECLARE_EXCEPTION(ECommError, Exception);

// The most a transmission may bring: a real journal is a few MiB, so a sender that goes on beyond
// this is no register sending its journal (a wrong device, a loop), and is not read into memory.
inline constexpr size_t kMaxTransmissionBytes = size_t{256} << 20;

// The protocol's waits and the transmission's limit. Only tests shorten them.
struct TReadBytesTimings {
  // How long the register may take to send its first bytes.
  std::chrono::milliseconds FirstByteWait{10000};
  // The silence after data that ends the transmission.
  std::chrono::milliseconds EndSilence{1000};
  // More bytes than this end the download with an error.
  size_t MaxBytes = kMaxTransmissionBytes;
};

// The transmission's check sum: its last 2 or 4 bytes, most significant byte first, carry the sum of
// every byte before them (its low 16 bits in 2 bytes).
class TCheckSum {
 public:
  // Adds bytes to the sum as they arrive.
  void Add(const uint8_t* data, size_t size) noexcept;
  // Verifies `stream`, all of whose bytes have been added, against its last `checkSumSize` bytes and
  // cuts those off, so that the stream holds the archive. Raises ECommError "Not enough bytes !"
  // when the stream is shorter than the sum, "Invalid check sum size !" for a size other than 2 or
  // 4, "Invalid check sum !" when the sum differs; the stream is left whole then.
  void VerifyAndStrip(TByteStream& stream, int32_t checkSumSize) const;

 private:
  uint32_t sum_ = 0;
};

// Where a download stands, as the status windows tell it: connecting (a network port), waiting for
// the register's first byte, receiving, or ended; the bytes received; the time since the download
// began; the waits it keeps.
struct TDownloadProgress {
  enum class TState { Waiting, Connecting, Receiving, Ended };
  TState State = TState::Waiting;
  size_t Bytes = 0;
  std::chrono::milliseconds Waited{0};
  TReadBytesTimings Allowed;
  // A network port's address (empty for a serial port): where the download connects and waits.
  std::string Network;
};

class TReadBytes : public TSmProgressThread {
 public:
  // Bytes asked for by one read of the line.
  static constexpr size_t kChunkSize = 512;

  explicit TReadBytes(TReadBytesTimings timings = {});
  // Ends the worker, then closes the port if it is still open.
  ~TReadBytes() override;

  // The setters work only before the worker has been started; afterwards they raise
  // ECommError "Thread is running !". None checks its value.
  void SetStream(TByteStream& stream);
  void SetPortName(const std::string& portName);
  void SetSpeed(int32_t speed);
  // 2 or 4; another value fails at the end of the download.
  void SetCheckSumSize(int32_t checkSumSize);

  // Opens and configures the port that the name gives (a serial port, or a network port for
  // rfc2217:// and socket:// names): "Port %s already taken!" when this worker already holds it
  // open, "Unable to open port %s!" when the system refuses a serial port, "Unable to connect to %s:
  // <why>!" when a network port cannot be reached, "Unable to configure port %s!" (with ": <why>"
  // where the port tells) when the settings are refused (the port is closed again).
  void OpenPort();
  void ClosePort() noexcept;
  bool PortOpen() const noexcept { return port_ && port_->IsOpen(); }
  // Whether the whole transmission arrived and its check sum matched. Read it after the end: a
  // download stopped by the user ends without an error but unverified, its stream holding the bytes
  // that had arrived.
  bool Verified() const noexcept { return verified_; }
  // Whether the whole transmission arrived but its check sum did not match; the stream then holds
  // every byte received, the check sum's included.
  bool CheckSumMismatch() const noexcept { return checkSumMismatch_; }
  // Whether the line was lost after the transmission had begun (a cable or adapter pulled, the
  // network connection closed or reset): the download failed, its stream holding every byte that
  // came, as a cancelled one's does.
  bool LineLost() const noexcept { return lineLost_; }
  // The waits this download keeps (the status window tells them).
  const TReadBytesTimings& Timings() const noexcept { return timings_; }
  // Where the download stands now; read on any thread. The worker's status texts ("Wait for
  // electronic journal transmission", "Read bytes N") are what a batch job prints and the log keeps.
  TDownloadProgress Progress() const;

 protected:
  void DoWork() override;
  // The download's progress: this many bytes have come (before the status that tells them).
  void NoteReceived(size_t bytes) noexcept;

 private:
  void CheckNotStarted() const;
  // The user's Cancel ends the work: "Operation was interupted by user !".
  void ThrowIfCancelled() const;
  void Download();

  std::unique_ptr<TPort> port_;
  std::string portName_;
  int32_t speed_ = 0;
  int32_t checkSumSize_ = 0;
  TByteStream* stream_ = nullptr;
  TReadBytesTimings timings_;
  bool verified_ = false;
  bool checkSumMismatch_ = false;
  bool lineLost_ = false;
  std::atomic<size_t> received_{0};
  std::atomic<int> state_{0};  // a TDownloadProgress::TState
  std::atomic<std::chrono::steady_clock::rep> began_{0};
};

}  // namespace talonex
