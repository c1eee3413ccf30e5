/*
 * Carries a serial line over a TCP connection, either as raw bytes or through an RFC 2217 session.
 * Open looks up the name and connects, Configure negotiates the line where the scheme has a
 * negotiation, and Read then hands out the bytes; they are to be called in that order. Configure
 * and Read both receive through Pump, which sends waiting replies, takes what the socket has and
 * puts the journal's bytes into pending_. Long waits are cut into short slices so that a stop
 * request is noticed, and failures leave their reason in failure_.
 */
#include "NetworkPort.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Exception.h"
#include "SerialPort.h"

namespace talonex {

namespace {

using Clock = std::chrono::steady_clock;

// How often a long wait asks whether to stop.
constexpr std::chrono::milliseconds kStopPoll{50};
// Bytes taken from the socket at once.
constexpr size_t kReceiveSize = 4096;
// The journal's bytes that may come before the server has confirmed the line, and the answers to
// its negotiation that may wait for it to read them: more is no serial device server.
constexpr size_t kMaxPending = size_t{1} << 20;
constexpr size_t kMaxReplies = size_t{64} << 10;

// Rounds up, so that a remaining 0.3 ms becomes a wait of 1 ms; rounded down to 0 it would make
// the waiting loops spin until the deadline. A time already past gives 0.
int MillisecondsUntil(Clock::time_point until, std::chrono::milliseconds most) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), most).count());
}

long Seconds(std::chrono::milliseconds time) {
  return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(time).count());
}

// Digits and dots are test enough here: ParseNetworkAddress accepts such a host only when it is a
// full IPv4 address.
bool IsNumericHost(const TNetworkAddress& address) {
  return address.Ipv6 || address.Host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

// Only the scheme decides, so a malformed network name also gets a TNetworkPort, whose Open then
// says what is wrong with it.
std::unique_ptr<TPort> MakePort(const std::string& name) {
  if (HasNetworkScheme(name)) return std::make_unique<TNetworkPort>();
  return std::make_unique<TSerialPort>();
}

// Returns false so that a caller can record the reason and leave in one statement.
bool TNetworkPort::Fail(std::string why) {
  failure_ = std::move(why);
  return false;
}

bool TNetworkPort::SetTimeouts(const TSerialTimeouts& timeouts) {
  timeouts_ = timeouts;
  return IsOpen();
}

std::optional<TResolveResult> TNetworkPort::Lookup(const TNetworkAddress& address,
                                                   Clock::time_point deadline) {
  // A numeric address needs no name server.
  if (IsNumericHost(address)) return ResolveHost(address.Host, address.Port);
  // The system's resolver cannot be interrupted: it runs on a thread of its own, which is left to
  // finish by itself when the time is up or the user stops.
  struct TLookup {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    TResolveResult Result;
  };
  // Shared by this call and the thread, because either may finish first: after a time-out the
  // thread still writes its result here. For the same reason the thread gets copies of host and
  // port and never touches this object, which may be gone by then.
  auto lookup = std::make_shared<TLookup>();
  try {
    std::thread([lookup, host = address.Host, port = address.Port] {
      TResolveResult result = ResolveHost(host, port);
      std::lock_guard<std::mutex> lock(lookup->Mutex);
      lookup->Result = std::move(result);
      lookup->Finished = true;
      lookup->Done.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    Fail(Format("the name \"%s\" could not be looked up (%s)", address.Host.c_str(), e.what()));
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(lookup->Mutex);
  // Finished is tested before the stop request and the deadline, so an answer that has arrived is
  // used even if it came late. The mutex is held except inside wait_for, so the thread cannot
  // finish unnoticed between the test and the wait.
  while (!lookup->Finished) {
    if (StopRequested()) {
      Fail("cancelled");
      return std::nullopt;
    }
    if (Clock::now() >= deadline) {
      Fail(Format("the name \"%s\" was not found within %ld s", address.Host.c_str(),
                  Seconds(connectTimeout_)));
      return std::nullopt;
    }
    lookup->Done.wait_for(lock, kStopPoll);
  }
  return std::move(lookup->Result);
}

// Tries the addresses in turn until one connects. They share one deadline, which the name lookup
// has already drawn on: a refusal moves on to the next address, but running out of time ends the
// whole attempt.
bool TNetworkPort::Connect(const TResolveResult& resolved, Clock::time_point deadline) {
  std::string lastFailure;
  for (const TSocketAddress& address : resolved.Addresses) {
    TSocket::TResult result = socket_.StartConnect(address);
    while (result == TSocket::TResult::WouldBlock) {
      if (StopRequested()) {
        socket_.Close();
        return Fail("cancelled");
      }
      if (Clock::now() >= deadline) {
        socket_.Close();
        return Fail(Format("no answer from %s within %ld s", address.Text.c_str(), Seconds(connectTimeout_)));
      }
      result = socket_.WaitConnected(MillisecondsUntil(deadline, kStopPoll));
    }
    if (result == TSocket::TResult::Done) return true;
    lastFailure =
        result == TSocket::TResult::Refused
            ? Format("the connection to %s was refused", address.Text.c_str())
            : Format("the connection to %s failed (%s)", address.Text.c_str(), socket_.ErrorText().c_str());
    socket_.Close();
  }
  // lastFailure is empty only when there was no address to try, since each failed attempt sets it;
  // otherwise the last address's reason is reported.
  return Fail(lastFailure.empty() ? std::string("the name has no address") : lastFailure);
}

bool TNetworkPort::Open(const std::string& name) {
  failure_.clear();
  // A port that is already open keeps its connection; the call returns false with an empty failure
  // text.
  if (IsOpen()) return false;
  Close();  // nothing of an earlier connection stays
  address_ = ParseNetworkAddress(name);
  if (!address_) return Fail("it is no network address (rfc2217://host:port or socket://host:port)");
  const Clock::time_point deadline = Clock::now() + connectTimeout_;
  std::optional<TResolveResult> resolved = Lookup(*address_, deadline);
  if (!resolved) return false;
  switch (resolved->Status) {
    case TResolveStatus::Resolved:
      break;
    case TResolveStatus::Unknown:
      return Fail(Format("the name \"%s\" is not known", address_->Host.c_str()));
    case TResolveStatus::NoAnswer:
      return Fail(Format("no name server answered for \"%s\"", address_->Host.c_str()));
    case TResolveStatus::Failed:
      return Fail(Format("the name \"%s\" could not be looked up (%s)", address_->Host.c_str(),
                         resolved->Error.c_str()));
  }
  return Connect(*resolved, deadline);
}

bool TNetworkPort::Configure(int32_t speed) {
  if (!IsOpen() || speed <= 0) return Fail("the port is not open");
  // Without a session Pump passes the received bytes on unchanged.
  if (address_->Scheme == TNetworkScheme::Socket) return true;
  session_ = std::make_unique<TComPortSession>(speed);
  // The opening requests are only queued here; the first Pump sends them.
  replies_ = session_->Start();
  const Clock::time_point deadline = Clock::now() + connectTimeout_;
  while (session_->State() == TComPortSession::TState::Negotiating) {
    if (StopRequested()) return Fail("cancelled");
    if (Clock::now() >= deadline)
      return Fail(
          Format("the server did not confirm the line settings within %ld s", Seconds(connectTimeout_)));
    // Each slice lasts 50 ms at most, so the stop request and the deadline are checked again.
    // Journal bytes that arrive during the negotiation collect in pending_ for the first Read.
    if (!Pump(std::min(deadline, Clock::now() + kStopPoll))) return false;
  }
  if (session_->State() == TComPortSession::TState::Failed) return Fail(session_->Failure());
  return true;
}

// Does one round: one send, one wait and at most one receive. True does not mean that bytes came,
// so the callers loop and check their own condition.
bool TNetworkPort::Pump(Clock::time_point until) {
  // A loss is final until Close: later calls fail at once.
  if (lost_) return false;
  auto lose = [&](std::string why) {
    lost_ = true;
    return Fail(std::move(why));
  };
  if (!replies_.empty()) {
    size_t sent = 0;
    TSocket::TResult result = socket_.Send(replies_.data(), replies_.size(), sent);
    if (result == TSocket::TResult::Done) {
      // A send may take only part: of 30 bytes with 12 sent, 18 stay queued, and the wait below
      // then also watches for room to write.
      replies_.erase(replies_.begin(), replies_.begin() + static_cast<ptrdiff_t>(sent));
    } else if (result != TSocket::TResult::WouldBlock) {
      return lose(result == TSocket::TResult::Reset ? "the connection was reset"
                                                    : "the connection failed (" + socket_.ErrorText() + ")");
    }
  }
  bool readable = false, writable = false;
  if (!socket_.Wait(MillisecondsUntil(until, timeouts_.ReadTotal + kStopPoll), !replies_.empty(), readable,
                    writable))
    return lose("the connection failed (" + socket_.ErrorText() + ")");
  // Reached when the time ran out or when the socket only became writable; the next call sends the
  // rest.
  if (!readable) return true;
  uint8_t buffer[kReceiveSize];
  size_t count = 0;
  switch (socket_.Receive(buffer, sizeof buffer, count)) {
    case TSocket::TResult::Done:
      break;
    case TSocket::TResult::WouldBlock:
      return true;
    case TSocket::TResult::Closed:
      return lose("the server closed the connection");
    case TSocket::TResult::Reset:
      return lose("the connection was reset");
    default:
      return lose("the connection failed (" + socket_.ErrorText() + ")");
  }
  // The space is reclaimed only once everything has been read, and the offset must go back to 0
  // together with the clearing. Read calls Pump only with nothing unread, so bytes pile up over
  // several rounds only while Configure waits.
  if (pendingStart_ == pending_.size()) {
    pending_.clear();
    pendingStart_ = 0;
  }
  if (session_) {
    session_->Receive({buffer, count}, pending_, replies_);
  } else {
    pending_.insert(pending_.end(), buffer, buffer + count);
  }
  if (pending_.size() - pendingStart_ > kMaxPending)
    return lose("the server sent more than 1 MiB before the line was set");
  if (replies_.size() > kMaxReplies) return lose("the server does not read the answers to its negotiation");
  return true;
}

ptrdiff_t TNetworkPort::Read(void* buffer, size_t size) {
  if (!IsOpen()) {
    Fail("the port is not open");
    return -1;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  const Clock::time_point end = Clock::now() + timeouts_.ReadTotal;
  Clock::time_point lastByte{};
  size_t got = 0;
  while (got < size) {
    // Bytes already received are handed out without touching the socket.
    if (pendingStart_ < pending_.size()) {
      size_t n = std::min(size - got, pending_.size() - pendingStart_);
      std::memcpy(out + got, pending_.data() + pendingStart_, n);
      pendingStart_ += n;
      got += n;
      lastByte = Clock::now();
      continue;
    }
    // The end is fixed when the call begins; the gap after a byte can only shorten it. With 200 ms
    // in total and a 50 ms interval, a byte at 30 ms sets the limit to 80 ms, and one at 180 ms
    // leaves it at 200 ms.
    Clock::time_point until = got > 0 ? std::min(end, lastByte + timeouts_.ReadInterval) : end;
    if (Clock::now() > until) break;
    // The bytes that came before the end are read first; the next read tells of the end.
    if (!Pump(until)) return got > 0 ? static_cast<ptrdiff_t>(got) : -1;
  }
  // 0 means a quiet line, unlike the -1 of a lost one.
  return static_cast<ptrdiff_t>(got);
}

// Clears what belongs to one connection, so that Open can start afresh. failure_ is kept, so the
// reason can still be read after closing; the next Open clears it.
void TNetworkPort::Close() noexcept {
  socket_.Close();
  session_.reset();
  pending_.clear();
  pendingStart_ = 0;
  replies_.clear();
  lost_ = false;
}

}  // namespace talonex
