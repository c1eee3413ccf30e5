// The program's batch mode as the benchmarks run it: a child process without a display, and a scratch
// folder for its files. POSIX only.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace talonex::bench {

// A scratch folder for a benchmark's files, removed at the end.
class TScratch {
 public:
  TScratch() {
    char tmpl[] = "/tmp/talonex_bench.XXXXXX";
    if (::mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs the program as a batch job without a display, and gives what it used; false unless it ended with
// status 0.
inline bool RunBatchJob(const char* program, const std::vector<std::string>& args, struct rusage& usage) {
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    ::execv(program, argv.data());
    ::_exit(127);
  }
  int status = 0;
  return ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace talonex::bench
