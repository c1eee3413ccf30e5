// TCP connections on Windows: Winsock 2, non-blocking, with select. Built only on Windows.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "Socket.h"
#include "Win32Text.h"

namespace talonex {

namespace {

// The class keeps its socket as a signed intptr_t so that the shared header needs no Winsock type;
// each call into Winsock converts it back here.
SOCKET Sock(intptr_t handle) {
  return static_cast<SOCKET>(handle);
}

// Winsock is started once for the process and left running until it ends.
bool StartWinsock(std::string& error) {
  // call_once makes concurrent first callers wait for a single WSAStartup. Its result stays in the
  // static, so after a failed start each later call fails too and reports the same error text.
  static std::once_flag once;
  static int started = -1;
  std::call_once(once, [] {
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data);
  });
  // WSAStartup returns its error code directly; WSAGetLastError cannot be used for it.
  if (started != 0) error = Win32ErrorText(static_cast<unsigned long>(started));
  return started == 0;
}

std::string AddressText(const sockaddr* address, size_t size) {
  char host[NI_MAXHOST] = {};
  if (getnameinfo(address, static_cast<socklen_t>(size), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return "?";
  return host;
}

// Splits milliseconds into whole seconds and the rest in microseconds: 1500 becomes 1 s and 500000
// us. Zero makes select poll and return at once.
timeval Timeval(int milliseconds) {
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  tv.tv_usec = (milliseconds % 1000) * 1000;
  return tv;
}

}  // namespace

TResolveResult ResolveHost(const std::string& host, uint16_t port) {
  TResolveResult result;
  if (!StartWinsock(result.Error)) return result;
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_NUMERICSERV;
  ADDRINFOW* list = nullptr;
  std::wstring service = std::to_wstring(port);
  int rc = GetAddrInfoW(WideFromUtf8(host).c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    // GetAddrInfoW returns its code directly. A name that does not exist is kept apart from a
    // lookup that got no answer for now, which may succeed when tried again.
    result.Status = rc == WSAHOST_NOT_FOUND || rc == WSANO_DATA || rc == EAI_NONAME ? TResolveStatus::Unknown
                    : rc == WSATRY_AGAIN                                            ? TResolveStatus::NoAnswer
                                                                                    : TResolveStatus::Failed;
    result.Error = Win32ErrorText(static_cast<unsigned long>(rc));
    return result;
  }
  for (ADDRINFOW* a = list; a; a = a->ai_next) {
    TSocketAddress address;
    const auto* bytes = reinterpret_cast<const uint8_t*>(a->ai_addr);
    // The address bytes are copied because the list they lie in is freed below.
    address.Bytes.assign(bytes, bytes + a->ai_addrlen);
    address.Family = a->ai_family;
    address.Text = AddressText(a->ai_addr, a->ai_addrlen);
    result.Addresses.push_back(std::move(address));
  }
  FreeAddrInfoW(list);
  result.Status = result.Addresses.empty() ? TResolveStatus::Unknown : TResolveStatus::Resolved;
  return result;
}

// Stores the error text for every code, even those that only mean "not yet", so a text alone does
// not prove that the connection failed; the returned result decides.
TSocket::TResult TSocket::Failure(int code) {
  errorText_ = Win32ErrorText(static_cast<unsigned long>(code));
  switch (code) {
    case WSAEWOULDBLOCK:
    case WSAEINPROGRESS:
    case WSAEINTR:
      return TResult::WouldBlock;
    case WSAECONNREFUSED:
      return TResult::Refused;
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
      return TResult::Reset;
    default:
      return TResult::Failed;
  }
}

TSocket::TResult TSocket::StartConnect(const TSocketAddress& address) {
  Close();
  if (!StartWinsock(errorText_)) return TResult::Failed;
  SOCKET s = WSASocketW(address.Family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return Failure(WSAGetLastError());
  // The handle is stored before the next step can fail, so that a later Close or StartConnect
  // still releases the socket.
  handle_ = static_cast<THandle>(s);
  u_long nonBlocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return Failure(WSAGetLastError());
  BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  // On a non-blocking socket connect normally ends with WSAEWOULDBLOCK, which Failure turns into
  // WouldBlock: the attempt is under way and WaitConnected tells how it ends.
  if (::connect(s, reinterpret_cast<const sockaddr*>(address.Bytes.data()),
                static_cast<int>(address.Bytes.size())) == 0)
    return TResult::Done;
  return Failure(WSAGetLastError());
}

TSocket::TResult TSocket::WaitConnected(int milliseconds) {
  SOCKET s = Sock(handle_);
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  // Winsock reports a failed connection attempt in the exception set, not the writable one;
  // without it a refused connection would look like a timeout.
  FD_SET(s, &failed);
  timeval tv = Timeval(milliseconds);
  int ready = select(0, nullptr, &writable, &failed, &tv);
  if (ready == SOCKET_ERROR) return Failure(WSAGetLastError());
  if (ready == 0) return TResult::WouldBlock;
  int error = 0;
  int size = sizeof error;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
    return Failure(WSAGetLastError());
  if (error != 0 || FD_ISSET(s, &failed)) {
    TResult result = Failure(error != 0 ? error : WSAECONNREFUSED);
    // The attempt is over here, so a code that maps to WouldBlock must not tell the caller to go
    // on waiting.
    return result == TResult::WouldBlock ? TResult::Failed : result;
  }
  return TResult::Done;
}

bool TSocket::Wait(int milliseconds, bool forWrite, bool& readable, bool& writable) {
  SOCKET s = Sock(handle_);
  fd_set in, out, failed;
  FD_ZERO(&in);
  FD_ZERO(&out);
  FD_ZERO(&failed);
  FD_SET(s, &in);
  FD_SET(s, &failed);
  if (forWrite) FD_SET(s, &out);
  timeval tv = Timeval(milliseconds);
  readable = writable = false;
  // Writability is asked for only on request: an idle connection is nearly always writable, and
  // select would return at once instead of waiting for data.
  int ready = select(0, &in, forWrite ? &out : nullptr, &failed, &tv);
  if (ready == SOCKET_ERROR) {
    Failure(WSAGetLastError());
    return false;
  }
  // An exceptional state counts as readable, so that the caller goes on to Receive and gets the
  // actual error there.
  readable = FD_ISSET(s, &in) || FD_ISSET(s, &failed);
  writable = forWrite && FD_ISSET(s, &out);
  return true;
}

TSocket::TResult TSocket::Receive(void* buffer, size_t size, size_t& count) {
  // recv takes an int length, so a larger buffer is filled only in part; count tells how much
  // arrived and is set only with Done.
  int want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  int n = recv(Sock(handle_), static_cast<char*>(buffer), want, 0);
  if (n > 0) {
    count = static_cast<size_t>(n);
    return TResult::Done;
  }
  if (n == 0) return TResult::Closed;
  return Failure(WSAGetLastError());
}

TSocket::TResult TSocket::Send(const void* buffer, size_t size, size_t& count) {
  int want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  int n = send(Sock(handle_), static_cast<const char*>(buffer), want, 0);
  // A non-blocking send may take fewer bytes than offered; the caller must send the rest from
  // count onwards.
  if (n >= 0) {
    count = static_cast<size_t>(n);
    return TResult::Done;
  }
  return Failure(WSAGetLastError());
}

void TSocket::Close() noexcept {
  // Makes a second Close harmless, and lets StartConnect call it when no socket is open.
  if (handle_ == kInvalid) return;
  closesocket(Sock(handle_));
  handle_ = kInvalid;
}

}  // namespace talonex
