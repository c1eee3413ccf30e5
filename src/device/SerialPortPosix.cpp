// The serial line on POSIX systems: termios, with the Linux termios2 interface for speeds that have
// no B-constant.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "SerialPort.h"
#include "SerialSpeedLinux.h"

namespace talonex {

namespace {

using Clock = std::chrono::steady_clock;

int Fd(TSerialPort::THandle handle) {
  return static_cast<int>(handle);
}

// The termios constant of a speed, or 0 for a speed that has none.
speed_t StandardSpeed(int32_t speed) {
  switch (speed) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      return 0;
  }
}

// Raises (on) or drops (off) one modem-control line. Devices without such lines (pseudo-terminals,
// some adapters) refuse with ENOTTY or EINVAL: that is no failure, the line simply is not there.
bool SetModemLine(int fd, int line, bool on) {
  int bits = line;
  if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
}

}  // namespace

bool TSerialPort::Open(const std::string& name) {
  if (IsOpen()) {
    lastError_ = EBUSY;
    return false;
  }
  // Non-blocking, so that opening never waits for a carrier.
  int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = errno;
    return false;
  }
  auto refuse = [&](int error) {
    ::close(fd);
    lastError_ = error;
    return false;
  };
  // A serial device is a terminal; a file or /dev/null is refused like a missing port.
  if (!isatty(fd)) return refuse(ENOTTY);
  // The advisory lock that other serial programs take, then the terminal's exclusive mode (which
  // keeps any later open out, except a privileged one; the lock catches that one too).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return refuse(errno == EWOULDBLOCK ? EBUSY : errno);
  if (ioctl(fd, TIOCEXCL) != 0) return refuse(errno);
  handle_ = fd;
  lastError_ = 0;
  return true;
}

bool TSerialPort::Configure(int32_t speed) {
  if (!IsOpen() || speed <= 0) {
    lastError_ = EINVAL;
    return false;
  }
  int fd = Fd(handle_);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    lastError_ = errno;
    return false;
  }
  // Raw binary: no break, parity or character handling on input, no processing on output, no
  // canonical mode, echo or signals.
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY | IMAXBEL);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  // 8 data bits, no parity, 1 stop bit, no hardware flow control, the receiver on, carrier ignored.
  // HUPCL drops DTR when the port is closed.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
  // Reads never wait in the driver: Read() measures the time-outs itself.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t code = StandardSpeed(speed);
  if (code != 0) {
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);
  }
  if (tcsetattr(fd, TCSANOW, &tio) != 0 ||
      (code == 0 && !SetLineSpeedExact(fd, static_cast<uint32_t>(speed)))) {
    lastError_ = errno;
    return false;
  }
  if (!SetModemLine(fd, TIOCM_DTR, true) || !SetModemLine(fd, TIOCM_RTS, false)) {
    lastError_ = errno;
    return false;
  }
  return true;
}

bool TSerialPort::SetTimeouts(const TSerialTimeouts& timeouts) {
  timeouts_ = timeouts;
  return IsOpen();
}

bool TSerialPort::SetQueueSizes(size_t, size_t) {
  return IsOpen();
}

ptrdiff_t TSerialPort::Read(void* buffer, size_t size) {
  if (!IsOpen()) {
    lastError_ = EBADF;
    return -1;
  }
  int fd = Fd(handle_);
  auto* out = static_cast<unsigned char*>(buffer);
  const Clock::time_point end = Clock::now() + timeouts_.ReadTotal;
  Clock::time_point lastByte{};
  size_t got = 0;
  auto fail = [&](int error) -> ptrdiff_t {
    lastError_ = error;
    return -1;
  };
  while (got < size) {
    Clock::time_point until = got > 0 ? std::min(end, lastByte + timeouts_.ReadInterval) : end;
    if (Clock::now() > until) break;
    pollfd pfd{fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, MillisecondsUntil(until));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (ready == 0) continue;
    if (pfd.revents & POLLNVAL) return fail(EBADF);
    if (pfd.revents & POLLIN) {
      ssize_t n = ::read(fd, out + got, size - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
        lastByte = Clock::now();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n < 0) return fail(errno);
      // Readable but nothing to read: the device has hung up (adapter unplugged, other side gone).
      return fail(EIO);
    }
    if (pfd.revents & (POLLHUP | POLLERR)) return fail(EIO);
  }
  return static_cast<ptrdiff_t>(got);
}

void TSerialPort::Close() noexcept {
  if (!IsOpen()) return;
  int fd = Fd(handle_);
  ioctl(fd, TIOCNXCL);
  ::close(fd);  // also releases the lock
  handle_ = kInvalidHandle;
}

}  // namespace talonex
