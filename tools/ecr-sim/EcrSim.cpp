/*
 * Builds the archive-plus-sum transmission and writes it to a descriptor, with optional pacing and
 * pauses. The descriptor comes from the master side of a pseudo-terminal or from a configured
 * serial port, and Send treats both alike. With a pseudo-terminal the order matters: wait for the
 * receiver, send, then wait for its hang-up, because a slave still in canonical mode would alter
 * the bytes. The cancel flag, which may be null, is polled by the sleeps and the write loop, so
 * cancelling gives a short count and not an exception.
 */
#include "EcrSim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Exception.h"
#include "SerialPort.h"
#include "SerialSpeedLinux.h"

namespace talonex::ecrsim {

namespace {

using Clock = std::chrono::steady_clock;

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load();
}

// Sleeps until `until`, waking early when `cancel` is set.
void SleepUntil(Clock::time_point until, const std::atomic<bool>* cancel) {
  while (!Cancelled(cancel)) {
    auto now = Clock::now();
    if (now >= until) return;
    // Sleeping at most 20 ms at a time bounds how late a cancel is noticed.
    std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::milliseconds(20)));
  }
}

// Writes all of `bytes`; false when the other side hung up or `cancel` was set.
bool WriteAll(int fd, const uint8_t* bytes, size_t size, size_t& sent, const std::atomic<bool>* cancel) {
  // `sent` is added to and not reset, so Send's total also counts the part of a slice written
  // before a hang-up or cancel.
  size_t done = 0;
  while (done < size) {
    if (Cancelled(cancel)) return false;
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A non-blocking descriptor with a full buffer ends here. The poll waits for room, but only 50
    // ms, so that the loop gets back to the cancel flag.
    if (n < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 50);
      continue;
    }
    if (n < 0 && errno == EIO) return false;  // the receiver has closed the line
    throw Exception(Format("Write error: %s", std::strerror(errno)));
  }
  return true;
}

}  // namespace

uint32_t AdditiveSum(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return sum;
}

std::vector<uint8_t> MakeTransmission(std::span<const uint8_t> archive, int checkSumSize,
                                      bool wrongCheckSum) {
  if (checkSumSize != 2 && checkSumSize != 4)
    throw Exception(Format("Check-sum size %d: 2 or 4", checkSumSize));
  uint32_t sum = AdditiveSum(archive) + (wrongCheckSum ? 1u : 0u);
  std::vector<uint8_t> out(archive.begin(), archive.end());
  // Size 2 shifts by 8 and 0, size 4 by 24, 16, 8 and 0. A sum of 0x12345 sent with size 2 goes
  // out as 23 45.
  for (int shift = (checkSumSize - 1) * 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(sum >> shift));
  return out;
}

size_t Send(int fd, std::span<const uint8_t> bytes, const TSendOptions& options,
            const std::atomic<bool>* cancel) {
  const double bytesPerSecond = options.PaceSpeed > 0 ? options.PaceSpeed / 10.0 : 0.0;
  size_t slice = options.ChunkSize;
  // At 38400 bps this gives 3840 bytes a second and slices of 38 bytes. The minimum of 1 matters
  // below 1000 bps, where the division gives 0 and the loop would never advance.
  if (slice == 0)
    slice =
        bytesPerSecond > 0 ? std::max<size_t>(1, static_cast<size_t>(bytesPerSecond / 100)) : bytes.size();
  Clock::time_point start = Clock::now();
  bool paused = !options.PauseAfter.has_value();
  size_t sent = 0;
  size_t offset = 0;
  while (offset < bytes.size()) {
    if (!paused && offset == *options.PauseAfter) {
      paused = true;
      SleepUntil(Clock::now() + options.LongPause, cancel);
      // Shifts the origin of the due times by the pause; without it the bytes after the pause
      // would be rushed out to catch up.
      start += options.LongPause;
    }
    size_t size = std::min(slice, bytes.size() - offset);
    // Cuts the slice so that a write ends exactly at the pause: slices of 100 with a pause after
    // 250 go out as 100, 100, 50.
    if (!paused && offset < *options.PauseAfter) size = std::min(size, *options.PauseAfter - offset);
    if (bytesPerSecond > 0) {
      auto due = std::chrono::duration<double>(static_cast<double>(offset) / bytesPerSecond);
      SleepUntil(start + std::chrono::duration_cast<Clock::duration>(due), cancel);
    }
    if (Cancelled(cancel) || !WriteAll(fd, bytes.data() + offset, size, sent, cancel)) break;
    offset += size;
    bool chunkEnds = options.ChunkSize > 0 && offset % options.ChunkSize == 0;
    if (chunkEnds && offset < bytes.size() && options.ChunkPause.count() > 0) {
      SleepUntil(Clock::now() + options.ChunkPause, cancel);
      start += options.ChunkPause;
    }
  }
  return sent;
}

TPseudoTerminal::TPseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) throw Exception(Format("No pseudo-terminal: %s", std::strerror(errno)));
  char name[128];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    // Close() may overwrite errno, so it is saved for the message first.
    int error = errno;
    Close();
    throw Exception(Format("No pseudo-terminal: %s", std::strerror(error)));
  }
  slaveName_ = name;
}

TPseudoTerminal::~TPseudoTerminal() {
  Close();
}

void TPseudoTerminal::Close() noexcept {
  if (master_ >= 0) ::close(master_);
  // Makes a second Close(), such as the destructor's after an explicit one, do nothing.
  master_ = -1;
}

bool TPseudoTerminal::WaitForReceiver(std::chrono::milliseconds timeout) const {
  // The slave starts in canonical mode; a receiver that has set it up for binary data has left it.
  auto deadline = Clock::now() + timeout;
  for (;;) {
    termios tio{};
    // On Linux the master reports the slave's settings, so the slave need not be opened here.
    if (::tcgetattr(master_, &tio) == 0 && !(tio.c_lflag & ICANON)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool TPseudoTerminal::WaitForHangUp(std::chrono::milliseconds timeout) const {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // No events are requested, as poll reports POLLHUP regardless.
    pollfd pfd{master_, 0, 0};
    // Rounding up avoids a busy loop in the last fraction of a millisecond.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int ready = ::poll(&pfd, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, 100)));
    if (ready > 0 && (pfd.revents & POLLHUP)) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
  }
}

uint32_t TPseudoTerminal::ReceiverSpeed() const {
  return LineSpeedExact(master_);
}

int OpenSerialDevice(const std::string& path, int32_t speed) {
  TSerialPort port;
  if (!port.Open(path))
    throw Exception(Format("Unable to open port %s! %s", path.c_str(), std::strerror(port.LastError())));
  if (!port.Configure(speed)) throw Exception(Format("Unable to configure port %s!", path.c_str()));
  return static_cast<int>(port.Release());
}

}  // namespace talonex::ecrsim
