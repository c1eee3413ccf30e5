// A piece of a test run in a forked child process: for what may block for ever (a guard ends it), what
// changes the process for good (a user, a mount namespace), and what must end by a signal.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace talonex::testing {

// Runs body in a forked child and gives the text it returned, "timed out" when it did not end within
// `seconds` (the child is then ended by SIGALRM), or "child error: ..." when it raised.
inline std::string InChild(const std::function<std::string()>& body, unsigned seconds = 20) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
    std::string out;
    try {
      out = body();
    } catch (const std::exception& e) {
      out = std::string("child error: ") + e.what();
    }
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "timed out";
  return out;
}

// The user nobody, without supplementary groups (root passes every permission check); in a child only.
inline constexpr uid_t kNobody = 65534;
inline bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

}  // namespace talonex::testing
