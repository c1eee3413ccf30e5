#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Interrupt.h"
#include "RunWithStatusWindow.h"

namespace talonex {

namespace {

// Written by the handler (lock-free, so safe there), read by the waiting thread.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int gDepth = 0;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  gSignal.compare_exchange_strong(none, signal);
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
  if (gDepth++ > 0) return;
  gSignal.store(0);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // Whatever call the signal lands in (the worker's read of the line) goes on.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

TInterruptGuard::~TInterruptGuard() {
  if (--gDepth > 0) return;
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

int InterruptSignal() noexcept {
  return gDepth > 0 ? gSignal.load() : 0;
}

void IgnoreBrokenPipe() noexcept {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool IsTerminal(std::FILE* stream) noexcept {
  return ::isatty(::fileno(stream)) != 0;
}

namespace {

// Whether a stream socket accepts a connection within the time: a server that is there but busy
// (its queue full) counts as there.
bool Connects(int family, const sockaddr* address, socklen_t size, int timeoutMs) {
  int s = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  bool there = ::connect(s, address, size) == 0 || errno == EAGAIN;
  if (!there && errno == EINPROGRESS) {
    pollfd ready{s, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    there = ::poll(&ready, 1, timeoutMs) == 1 && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0;
  }
  ::close(s);
  return there;
}

// A local socket by its path, or in the abstract namespace (Linux; no file) when `abstract`.
bool ConnectsLocal(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;
  if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, 0);
}

bool ConnectsTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool there = false;
  for (addrinfo* a = found; a && !there; a = a->ai_next) there = Connects(a->ai_family, a->ai_addr, a->ai_addrlen, 2000);
  ::freeaddrinfo(found);
  return there;
}

// DISPLAY as X11 reads it: [protocol/][host]:display[.screen]. No host (or "unix") is the local
// socket of the display's number, in the abstract namespace or under /tmp/.X11-unix; a host is TCP
// port 6000 + the number. A name that starts with "/" is a socket's path (macOS), with or without
// ":display" after it.
bool X11Answers(const std::string& display) {
  if (display.front() == '/') {
    size_t colon = display.rfind(':');
    return ConnectsLocal(display, false) || (colon != std::string::npos && ConnectsLocal(display.substr(0, colon), false));
  }
  size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = display.substr(0, colon);
  std::string protocol;
  if (size_t slash = host.find('/'); slash != std::string::npos) {
    protocol = host.substr(0, slash);
    host = host.substr(slash + 1);
  }
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host.empty() || host == "unix" || protocol == "unix") {
    std::string path = "/tmp/.X11-unix/X" + number;
    return ConnectsLocal(path, true) || ConnectsLocal(path, false);
  }
  // "[::1]:0": an IPv6 address.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return ConnectsTcp(host, 6000 + std::stoi(number));
}

// WAYLAND_DISPLAY as Wayland reads it: a socket's path, or a name in XDG_RUNTIME_DIR.
bool WaylandAnswers(const std::string& display) {
  if (display.front() == '/') return ConnectsLocal(display, false);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && ConnectsLocal(std::string(runtime) + "/" + display, false);
}

}  // namespace

TDisplayServers FindDisplayServers() {
  TDisplayServers servers;
#ifdef __APPLE__
  servers.Native = true;
#endif
  const char* x11 = std::getenv("DISPLAY");
  servers.X11Named = x11 && *x11;
  servers.X11Reachable = servers.X11Named && X11Answers(x11);
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  servers.WaylandNamed = wayland && *wayland;
  servers.WaylandReachable = servers.WaylandNamed && WaylandAnswers(wayland);
  return servers;
}

bool HaveGraphicalDisplay() {
#ifdef __APPLE__
  return true;
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#endif
}

}  // namespace talonex
