// The servers that network downloads are tested against, on 127.0.0.1 only: Debian's ser2net with a
// configuration of the test's own (its serial side a pseudo-terminal of the simulated register), and
// a small server of the test's own for what ser2net cannot be made to do. Each is ended by its own
// process id or thread, never by name.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ComPortSession.h"
#include "TestFiles.h"

namespace talonex::testing {

// A TCP port of 127.0.0.1 that nothing listens on now: bound to port 0, read back, let go.
inline uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Whether something listens on 127.0.0.1:port, from the kernel's table (a probe connection would make
// ser2net open the register's line).
inline bool Listening(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

// ser2net in the foreground with two accepters on one line: telnet(rfc2217) and raw tcp. The line
// starts at `lineSpeed` (the raw accepter keeps it; an RFC 2217 client sets its own).
class TSer2net {
 public:
  TSer2net(const std::string& device, const std::string& lineSpeed = "9600") {
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) Start(device, lineSpeed);
  }
  ~TSer2net() { Stop(); }
  TSer2net(const TSer2net&) = delete;
  TSer2net& operator=(const TSer2net&) = delete;

  bool Running() const { return pid_ > 0; }
  uint16_t TelnetPort() const { return telnetPort_; }
  uint16_t RawPort() const { return rawPort_; }
  std::string Rfc2217Address() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
  std::string SocketAddress() const { return "socket://127.0.0.1:" + std::to_string(rawPort_); }
  // What ser2net wrote (for a failure's message).
  std::string Output() const {
    std::ifstream in(dir_ / "ser2net.out");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Ends the server by its process id (SIGTERM, then SIGKILL after two seconds) and waits for it.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  void Start(const std::string& device, const std::string& lineSpeed) {
    telnetPort_ = FreePort();
    rawPort_ = FreePort();
    {
      std::ofstream config(dir_ / "ser2net.yaml");
      config << "connection: &telnet\n"
             << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << telnetPort_ << "\n"
             << "  connector: serialdev," << device << "," << lineSpeed << "n81,local\n"
             << "connection: &raw\n"
             << "  accepter: tcp,127.0.0.1," << rawPort_ << "\n"
             << "  connector: serialdev," << device << "," << lineSpeed << "n81,local\n";
    }
    std::string config = dir_ / "ser2net.yaml", pidFile = dir_ / "ser2net.pid", out = dir_ / "ser2net.out";
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execlp("ser2net", "ser2net", "-d", "-u", "-c", config.c_str(), "-P", pidFile.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) return;
    pid_ = pid;
    for (int i = 0; i < 500; ++i) {
      if (Listening(telnetPort_) && Listening(rawPort_)) return;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // a port was taken meanwhile: again
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
  }

  TTempDir dir_;
  pid_t pid_ = -1;
  uint16_t telnetPort_ = 0, rawPort_ = 0;
};

// A server of one connection on 127.0.0.1, on a thread of its own: it accepts, runs the script, then
// takes what the client still sends until the client closes (at most two seconds), and closes.
// Everything the client sent is kept.
class TTestServer {
 public:
  using TScript = std::function<void(TTestServer& server, int fd)>;

  explicit TTestServer(TScript script, int backlog = 1) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, backlog);
    socklen_t size = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    if (!script) return;  // listens, never accepts
    thread_ = std::thread([this, script = std::move(script)] {
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      script(*this, fd);
      Take(fd, std::chrono::milliseconds(2000), [] { return false; });
      ::close(fd);
    });
  }
  ~TTestServer() {
    ::shutdown(listen_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
  }
  TTestServer(const TTestServer&) = delete;
  TTestServer& operator=(const TTestServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Address(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }
  std::vector<uint8_t> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // Sends all of `bytes`.
  static void Send(int fd, const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<size_t>(n);
    }
  }
  // Takes what the client sends until `done` holds, the client closes or the time is up; false
  // when the time ran out or the client closed first.
  bool Take(int fd, std::chrono::milliseconds most, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + most;
    while (!done()) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 50))) <= 0) continue;
      uint8_t buffer[4096];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.insert(received_.end(), buffer, buffer + n);
    }
    return true;
  }
  // Whether the client has sent `bytes` (anywhere in what came).
  bool HasReceived(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::search(received_.begin(), received_.end(), bytes.begin(), bytes.end()) != received_.end();
  }
  // The server side of RFC 2217 as far as the client needs it: takes the COM-PORT-OPTION, waits for
  // the client's line settings and confirms them with `speed` as the speed it set.
  bool ConfirmLine(int fd, uint32_t speed) {
    using namespace telnet;
    Send(fd, {kIac, kDo, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary});
    const std::vector<uint8_t> lastSetting = {kIac, kSb, kComPortOption, kSetControl, kControlRtsOff,
                                              kIac, kSe};
    if (!Take(fd, std::chrono::milliseconds(5000), [&] { return HasReceived(lastSetting); })) return false;
    Send(fd, {kIac, kSb, kComPortOption, kServerOffset + kSetBaudRate, static_cast<uint8_t>(speed >> 24),
              static_cast<uint8_t>(speed >> 16), static_cast<uint8_t>(speed >> 8),
              static_cast<uint8_t>(speed), kIac, kSe});
    for (uint8_t command : {kSetDataSize, kSetParity, kSetStopSize}) {
      uint8_t value = command == kSetDataSize ? 8 : 1;
      Send(fd, {kIac, kSb, kComPortOption, static_cast<uint8_t>(kServerOffset + command), value, kIac, kSe});
    }
    return true;
  }
  // The journal's bytes as Telnet sends them: every 0xFF doubled.
  static std::vector<uint8_t> Escaped(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    for (uint8_t b : bytes) {
      out.push_back(b);
      if (b == telnet::kIac) out.push_back(b);
    }
    return out;
  }

 private:
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<uint8_t> received_;
};

}  // namespace talonex::testing
