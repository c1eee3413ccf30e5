// Whether the display servers that DISPLAY and WAYLAND_DISPLAY name answer: the window is not started
// on one that does not (Qt would end the program with a core dump). The servers here are listening
// sockets where X11 and Wayland clients look for them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "RunWithStatusWindow.h"
#include "TestFiles.h"

namespace talonex::testing {
namespace {

// A listening socket, closed at the end.
class TListener {
 public:
  // A local socket by path, or in the abstract namespace; false when the name is taken.
  bool ListenLocal(const std::string& path, bool abstract) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0;
  }
  // TCP on the loopback address, on a port the system picks; gives the port.
  int ListenTcp() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return -1;
    return ntohs(address.sin_port);
  }
  ~TListener() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Sets or removes an environment variable for the test, and puts the earlier value back.
class TEnvVar {
 public:
  TEnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
  ~TEnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DisplayServers, OnlyThoseThatAnswerAreReachable) {
  TTempDir dir;
  // An X server on a local display number of its own (in the abstract namespace, as X servers on
  // Linux listen), one on TCP, and a Wayland compositor's socket.
  TListener localX, tcpX, wayland;
  int display = 4000 + ::getpid() % 1000;
  while (!localX.ListenLocal("/tmp/.X11-unix/X" + std::to_string(display), true)) ++display;
  std::string local = std::to_string(display);
  int port = tcpX.ListenTcp();
  ASSERT_GT(port, 6000);
  std::string tcp = std::to_string(port - 6000);
  ASSERT_TRUE(wayland.ListenLocal(dir / "wayland-test", false));
  // Display numbers nobody serves: one above the local one, and a TCP port that was just free.
  std::string none = std::to_string(display + 1);
  std::string noneTcp;
  {
    TListener probe, probeTcp;
    ASSERT_TRUE(probe.ListenLocal("/tmp/.X11-unix/X" + none, true));
    noneTcp = std::to_string(probeTcp.ListenTcp() - 6000);
  }

  struct Case {
    const char* title;
    std::string x11, wayland, runtimeDir;
    bool x11Reachable, waylandReachable;
  } cases[] = {
      {"LocalX11", ":" + local, "", "", true, false},
      {"LocalX11WithScreen", ":" + local + ".0", "", "", true, false},
      {"UnixX11", "unix:" + local, "", "", true, false},
      {"TcpX11", "127.0.0.1:" + tcp, "", "", true, false},
      {"NobodyOnX11", ":" + none, "", "", false, false},
      {"NobodyOnTcpX11", "127.0.0.1:" + noneTcp, "", "", false, false},
      {"NoDisplayNumber", "nonsense", "", "", false, false},
      {"WaylandInTheRuntimeFolder", "", "wayland-test", dir.Path(), false, true},
      {"WaylandByPath", "", dir / "wayland-test", "", false, true},
      {"NobodyOnWayland", "", "nowhere", dir.Path(), false, false},
      {"WaylandWithoutRuntimeFolder", "", "wayland-test", "", false, false},
      {"BothOneAnswers", ":" + none, "wayland-test", dir.Path(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TEnvVar x11("DISPLAY", c.x11), waylandDisplay("WAYLAND_DISPLAY", c.wayland),
        runtime("XDG_RUNTIME_DIR", c.runtimeDir);
    TDisplayServers servers = FindDisplayServers();
    EXPECT_FALSE(servers.Native);
    EXPECT_EQ(servers.X11Named, !c.x11.empty());
    EXPECT_EQ(servers.X11Reachable, c.x11Reachable);
    EXPECT_EQ(servers.WaylandNamed, !c.wayland.empty());
    EXPECT_EQ(servers.WaylandReachable, c.waylandReachable);
  }
}

}  // namespace
}  // namespace talonex::testing
