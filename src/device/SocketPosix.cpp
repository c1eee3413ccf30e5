// TCP connections on POSIX systems: BSD sockets, non-blocking, with poll.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Socket.h"

namespace talonex {

namespace {

int Fd(intptr_t handle) {
  return static_cast<int>(handle);
}

// Turns the address into digits without a reverse lookup, so no name server is asked. On failure
// the text is "?", and the address itself stays usable for connecting.
std::string AddressText(const sockaddr* address, socklen_t size) {
  char host[NI_MAXHOST] = {};
  if (getnameinfo(address, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return "?";
  return host;
}

}  // namespace

TResolveResult ResolveHost(const std::string& host, uint16_t port) {
  TResolveResult result;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc == EAI_ADDRFAMILY || rc == EAI_FAMILY) {
    // AI_ADDRCONFIG leaves out IPv6 where the machine has no IPv6 address but loopback: ::1 is asked for.
    hints.ai_flags = AI_NUMERICSERV;
    rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  }
  if (rc != 0) {
    // A name that does not exist and a name without addresses both count as Unknown. EAI_AGAIN is
    // the resolver's temporary failure, so a later try may succeed.
    result.Status = rc == EAI_NONAME || rc == EAI_NODATA ? TResolveStatus::Unknown
                    : rc == EAI_AGAIN                    ? TResolveStatus::NoAnswer
                                                         : TResolveStatus::Failed;
    // With EAI_SYSTEM the reason is in errno, so its text is taken instead of the resolver's.
    result.Error = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
    return result;
  }
  for (addrinfo* a = list; a; a = a->ai_next) {
    TSocketAddress address;
    const auto* bytes = reinterpret_cast<const uint8_t*>(a->ai_addr);
    // Copied, because freeaddrinfo below releases the list while the result lives on.
    address.Bytes.assign(bytes, bytes + a->ai_addrlen);
    address.Family = a->ai_family;
    address.Text = AddressText(a->ai_addr, a->ai_addrlen);
    result.Addresses.push_back(std::move(address));
  }
  freeaddrinfo(list);
  result.Status = result.Addresses.empty() ? TResolveStatus::Unknown : TResolveStatus::Resolved;
  return result;
}

// Stores the system's text and sorts the code into a result. An interrupted call (EINTR) counts as
// WouldBlock, so the caller just tries again. The text is replaced for WouldBlock too, so it tells
// of a failure only after a failing result.
TSocket::TResult TSocket::Failure(int code) {
  errorText_ = std::strerror(code);
  switch (code) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label would not compile.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EINTR:
      return TResult::WouldBlock;
    case ECONNREFUSED:
      return TResult::Refused;
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
      return TResult::Reset;
    default:
      return TResult::Failed;
  }
}

TSocket::TResult TSocket::StartConnect(const TSocketAddress& address) {
  // Drops any earlier connection, so one object can try a host's addresses in turn.
  Close();
  int fd = ::socket(address.Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return Failure(errno);
  handle_ = fd;
  // The journal's bytes come in bursts; the negotiation's few bytes go out at once.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(address.Bytes.data()),
                static_cast<socklen_t>(address.Bytes.size())) == 0)
    return TResult::Done;
  // A non-blocking connect normally ends here with EINPROGRESS, which Failure turns into
  // WouldBlock. After a real failure the handle stays open until Close or the next StartConnect.
  return Failure(errno);
}

TSocket::TResult TSocket::WaitConnected(int milliseconds) {
  pollfd pfd{Fd(handle_), POLLOUT, 0};
  int ready = ::poll(&pfd, 1, milliseconds);
  if (ready < 0) return Failure(errno);
  if (ready == 0) return TResult::WouldBlock;
  // The socket becomes writable when the connect succeeds and also when it fails. SO_ERROR tells
  // which: 0 for connected, or a code such as ECONNREFUSED, which gives Refused.
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(Fd(handle_), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Failure(errno);
  if (error != 0) {
    TResult result = Failure(error);
    // The connect is over by now, so WouldBlock would make the caller wait for something that
    // never comes.
    return result == TResult::WouldBlock ? TResult::Failed : result;
  }
  return TResult::Done;
}

bool TSocket::Wait(int milliseconds, bool forWrite, bool& readable, bool& writable) {
  pollfd pfd{Fd(handle_), static_cast<short>(POLLIN | (forWrite ? POLLOUT : 0)), 0};
  readable = writable = false;
  int ready = ::poll(&pfd, 1, milliseconds);
  if (ready < 0) {
    // A signal cut the wait short: reported like a time-out, with both flags false.
    if (errno == EINTR) return true;
    Failure(errno);
    return false;
  }
  // The end and errors show when the socket is read.
  readable = (pfd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  writable = (pfd.revents & POLLOUT) != 0;
  return true;
}

TSocket::TResult TSocket::Receive(void* buffer, size_t size, size_t& count) {
  ssize_t n = ::recv(Fd(handle_), buffer, size, 0);
  if (n > 0) {
    count = static_cast<size_t>(n);
    return TResult::Done;
  }
  // A request for 0 bytes would also give 0 here, so `size` must be above 0.
  if (n == 0) return TResult::Closed;
  return Failure(errno);
}

TSocket::TResult TSocket::Send(const void* buffer, size_t size, size_t& count) {
  // Without MSG_NOSIGNAL, sending on a broken connection would raise SIGPIPE, which by default
  // ends the process. With it the call fails with EPIPE, which becomes Reset. Fewer than `size`
  // bytes may be taken; the caller sends the rest.
  ssize_t n = ::send(Fd(handle_), buffer, size, MSG_NOSIGNAL);
  if (n >= 0) {
    count = static_cast<size_t>(n);
    return TResult::Done;
  }
  return Failure(errno);
}

void TSocket::Close() noexcept {
  if (handle_ == kInvalid) return;
  ::close(Fd(handle_));
  // Makes a repeated Close, such as the destructor's, do nothing; the system may already have
  // given the same number to another file.
  handle_ = kInvalid;
}

}  // namespace talonex
