// A program of the tests started as a child process, its standard output and error read through
// pipes: the real talonex, the register simulator, and the tools an installation is checked with.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace talonex::testing {

struct TEnv {
  std::vector<std::string> unset;                        // names removed from the environment
  std::vector<std::pair<std::string, std::string>> set;  // names set
};

// The outcome of a child run to its end.
struct TRun {
  int status;  // the exit status; -1 after a signal
  std::string err;
  std::string out;
};

// Reads `fd` into `seen` until `seen` holds `text`; false when the writer closed it or 20 s passed
// first.
inline bool ReadUntil(int fd, std::string& seen, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.find(text) == std::string::npos) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// A started child process. The program is looked up in PATH unless its name holds a "/".
class TChild {
 public:
  TChild(const std::vector<std::string>& argv, const TEnv& env, const std::string& cwd) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      for (const std::string& name : env.unset) ::unsetenv(name.c_str());
      for (const auto& [name, value] : env.set) ::setenv(name.c_str(), value.c_str(), 1);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~TChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  // One line of standard output, without its line end ("" at the end of the output).
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Reads standard output and error to their ends, both at once so that neither pipe can fill up and
  // stop the child, and gives the exit status with both.
  TRun RunToEnd() {
    std::string out;
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* into[2] = {&out, &stderr_};
    for (int open = 2; open > 0;) {
      if (::poll(fds, 2, -1) < 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !fds[i].revents) continue;
        char buf[4096];
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          into[i]->append(buf, static_cast<size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = Wait();
    return {status, stderr_, out};
  }
  // Reads standard error to its end and gives the exit status (-1 after a signal).
  int Wait() {
    char buf[4096];
    ssize_t n;
    while (err_ >= 0 && (n = ::read(err_, buf, sizeof buf)) > 0) stderr_.append(buf, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads standard error until it holds `text`; false when it ended or 20 s passed first.
  bool WaitForStderr(const std::string& text) { return ReadUntil(err_, stderr_, text); }
  // Nobody reads the child's standard error any more (as when `| head -c 30` has had its bytes).
  void CloseStderr() {
    ::close(err_);
    err_ = -1;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  pid_t Pid() const { return pid_; }
  // Waits until the child holds `path` open; false after 20 s.
  bool WaitUntilOpen(const std::string& path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      for (const auto& fd : std::filesystem::directory_iterator(fds, ec))
        if (std::filesystem::read_symlink(fd.path(), ec) == path) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  const std::string& Stderr() const { return stderr_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string stderr_;
};

inline TRun RunChild(const std::vector<std::string>& argv, const TEnv& env = {},
                     const std::string& cwd = "/") {
  TChild child(argv, env, cwd);
  return child.RunToEnd();
}

// Whether a program of that name is in PATH (the tools an optional check needs).
inline bool HaveTool(const std::string& name) {
  return RunChild({"/bin/sh", "-c", "command -v \"$0\" >/dev/null", name}).status == 0;
}

}  // namespace talonex::testing
