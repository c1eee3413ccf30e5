/*
 * Receives one transmission from a port into the caller's stream, then checks its check sum and
 * cuts it off. The setters come first, before the worker starts; DoWork then opens the port and
 * runs Download, which reads until the line falls silent and leaves the verdict to TCheckSum.
 * Failures and cancellation travel as ECommError, while guard objects in DoWork close the port and
 * mark the end on every way out. Progress reads atomics that the worker writes, so another thread
 * can follow the download.
 */
#include "ReadBytes.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "NetworkAddress.h"

namespace talonex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kInputQueueSize = 2048;
constexpr size_t kOutputQueueSize = 1024;

}  // namespace

TReadBytes::TReadBytes(TReadBytesTimings timings) : timings_(timings) {}

// The worker must end first, because it may still be reading from the port that is closed next.
TReadBytes::~TReadBytes() {
  EndWorker();
  ClosePort();
}

// The worker reads these settings without a lock, so they must not change once it runs.
void TReadBytes::CheckNotStarted() const {
  if (Started()) throw ECommError("Thread is running !");
}

void TReadBytes::ThrowIfCancelled() const {
  if (Terminated()) throw ECommError("Operation was interupted by user !");
}

void TReadBytes::SetStream(TByteStream& stream) {
  CheckNotStarted();
  stream_ = &stream;
}

void TReadBytes::SetPortName(const std::string& portName) {
  CheckNotStarted();
  portName_ = portName;
}

void TReadBytes::SetSpeed(int32_t speed) {
  CheckNotStarted();
  speed_ = speed;
}

void TReadBytes::SetCheckSumSize(int32_t checkSumSize) {
  CheckNotStarted();
  checkSumSize_ = checkSumSize;
}

void TReadBytes::OpenPort() {
  if (PortOpen()) throw ECommError(Format("Port %s already taken!", portName_.c_str()));
  port_ = MakePort(portName_);
  // Lets a long wait inside the port see this worker's cancellation. Capturing this is sound
  // because port_ belongs to this object and goes with it.
  port_->SetStopRequest([this] { return Terminated(); });
  // A stop during a long wait (a connection being made) is the user's Cancel, not the port's failure.
  if (!port_->Open(portName_)) {
    ThrowIfCancelled();
    std::string why = port_->FailureText();
    if (why.empty()) throw ECommError(Format("Unable to open port %s!", portName_.c_str()));
    throw ECommError(Format("Unable to connect to %s: %s!", portName_.c_str(), why.c_str()));
  }
  if (!port_->Configure(speed_) || !port_->SetTimeouts(TSerialTimeouts{}) ||
      !port_->SetQueueSizes(kInputQueueSize, kOutputQueueSize)) {
    // The reason is fetched before the port is closed, and the port is closed before the cancel
    // check can throw, so that both errors leave it closed.
    std::string why = port_->FailureText();
    ClosePort();
    ThrowIfCancelled();
    if (why.empty()) throw ECommError(Format("Unable to configure port %s!", portName_.c_str()));
    throw ECommError(Format("Unable to configure port %s: %s!", portName_.c_str(), why.c_str()));
  }
}

void TReadBytes::ClosePort() noexcept {
  if (port_) port_->Close();
}

TDownloadProgress TReadBytes::Progress() const {
  TDownloadProgress progress;
  progress.State = static_cast<TDownloadProgress::TState>(state_.load());
  progress.Bytes = received_.load();
  auto began = began_.load();
  // 0 stands for a download that has not begun; Waited then stays 0.
  if (began != 0)
    progress.Waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now().time_since_epoch() - Clock::duration(began));
  progress.Allowed = timings_;
  if (HasNetworkScheme(portName_)) progress.Network = portName_;
  return progress;
}

// Takes the total so far, not an increment. The count is stored before the state, and Progress
// loads them the other way round, so whoever sees Receiving also sees a count that belongs to it.
void TReadBytes::NoteReceived(size_t bytes) noexcept {
  received_.store(bytes);
  state_.store(static_cast<int>(TDownloadProgress::TState::Receiving));
}

void TReadBytes::DoWork() {
  began_.store(Clock::now().time_since_epoch().count());
  // However the work ends, the download has ended.
  struct TEnded {
    std::atomic<int>& State;
    ~TEnded() { State.store(static_cast<int>(TDownloadProgress::TState::Ended)); }
  } ended{state_};
  if (!stream_) throw std::logic_error("download without a target stream");
  // Cancelled before it began: the port is never opened and the stream keeps what it held.
  ThrowIfCancelled();
  // A network port may take a few seconds to reach: the status window says where it is going.
  if (HasNetworkScheme(portName_)) {
    state_.store(static_cast<int>(TDownloadProgress::TState::Connecting));
    SetStatus(Format("Connect to %s", portName_.c_str()));
  }
  OpenPort();
  state_.store(static_cast<int>(TDownloadProgress::TState::Waiting));
  // From here on the port is closed however the work ends.
  struct Closer {
    // Declared after ended and therefore destroyed before it: the port is already closed when the
    // state becomes Ended.
    TReadBytes& self;
    ~Closer() { self.ClosePort(); }
  } closer{*this};
  Download();
}

// The sum wraps at 32 bits, which is the width a 4-byte check sum carries.
void TCheckSum::Add(const uint8_t* data, size_t size) noexcept {
  for (size_t i = 0; i < size; ++i) sum_ += data[i];
}

// The check sum's own bytes were added on arrival like all others, since nobody could tell then
// that they were the last; they are subtracted again here. For 01 02 03 00 06 the sum is 12, less
// 0 + 6 leaves 6, which equals the expected 6.
void TCheckSum::VerifyAndStrip(TByteStream& stream, int32_t checkSumSize) const {
  // A negative size skips this test, since the cast would turn it into a huge number, and ends in
  // the default branch below.
  if (checkSumSize >= 0 && stream.Size() < static_cast<size_t>(checkSumSize))
    throw ECommError("Not enough bytes !");
  uint32_t sum = sum_;
  uint8_t b[4] = {};
  switch (checkSumSize) {
    case 2: {
      stream.Seek(-2, TSeekOrigin::End);
      stream.Read(b, 2);
      uint32_t expected = uint32_t{b[0]} << 8 | b[1];
      sum -= uint32_t{b[0]} + b[1];
      // Two bytes carry only the low 16 bits: a sum of 0x12345 is sent as 23 45. The stream is cut
      // only after this test, so a mismatch leaves it whole.
      if (expected != (sum & 0xFFFFu)) throw ECommError("Invalid check sum !");
      stream.SetSize(stream.Seek(-2, TSeekOrigin::End));
      break;
    }
    case 4: {
      stream.Seek(-4, TSeekOrigin::End);
      stream.Read(b, 4);
      uint32_t expected = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
      sum -= uint32_t{b[0]} + b[1] + b[2] + b[3];
      if (expected != sum) throw ECommError("Invalid check sum !");
      stream.SetSize(stream.Seek(-4, TSeekOrigin::End));
      break;
    }
    default:
      throw ECommError("Invalid check sum size !");
  }
}

void TReadBytes::Download() {
  TByteStream& stream = *stream_;
  stream.SetSize(0);
  TCheckSum sum;
  if (HasNetworkScheme(portName_))
    SetStatus(Format("Wait for electronic journal transmission from %s", portName_.c_str()));
  else
    SetStatus("Wait for electronic journal transmission");

  std::array<uint8_t, kChunkSize> chunk;
  // One deadline serves both waits: by default 10 s for the first bytes, then 1 s counted anew
  // from each read that brought data. If nothing comes at all, the loop ends with an empty stream
  // and the check sum step raises "Not enough bytes !".
  Clock::time_point deadline = Clock::now() + timings_.FirstByteWait;
  for (;;) {
    ptrdiff_t n = port_->Read(chunk.data(), chunk.size());
    if (n < 0) {
      // The line is gone: what came stays in the stream, as after a cancel.
      lineLost_ = true;
      std::string why = port_->FailureText();
      if (why.empty()) throw ECommError(Format("Read error: %d !", port_->LastError()));
      throw ECommError(Format("Connection to %s lost after %zu bytes: %s!", portName_.c_str(), stream.Size(),
                              why.c_str()));
    }
    if (n > 0) {
      // Tested before writing, so the stream never grows past the limit. With a limit of 1000 and
      // 900 bytes held, 100 more pass and 101 raise the error.
      if (stream.Size() + static_cast<size_t>(n) > timings_.MaxBytes)
        throw ECommError(Format("Too many bytes: more than %zu bytes received, no journal is that long !",
                                timings_.MaxBytes));
      // The sum and the stream must take the same bytes, or the verification at the end fails.
      sum.Add(chunk.data(), static_cast<size_t>(n));
      stream.Write(chunk.data(), static_cast<size_t>(n));
      NoteReceived(stream.Size());
      SetStatus(Format("Read bytes %zu", stream.Size()));
      deadline = Clock::now() + timings_.EndSilence;
    }
    // Looked at after every read, also an empty one. A read lasts 200 ms at most under the default
    // time-outs, so silence or a cancel is noticed about that much late.
    if (Clock::now() > deadline || Terminated()) break;
  }

  // A cancelled transmission is not verified: its bytes stay in the stream as they came.
  ThrowIfCancelled();
  // Whole but wrong: every byte stays for whoever keeps it.
  checkSumMismatch_ = stream.Size() >= static_cast<size_t>(std::max(checkSumSize_, 0)) &&
                      (checkSumSize_ == 2 || checkSumSize_ == 4);
  // The mismatch flag is set beforehand and cleared only when this returns, so an exception leaves
  // it standing. Its conditions rule out the other two errors, a stream that is too short and a
  // wrong size, for which it stays false.
  sum.VerifyAndStrip(stream, checkSumSize_);
  checkSumMismatch_ = false;
  verified_ = true;
}

}  // namespace talonex
