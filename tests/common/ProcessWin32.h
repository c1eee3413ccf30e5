// A helper program of the Windows tests started as a process of its own (the Windows counterpart of a
// forked child), and the named events that the test and its children meet at.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Win32Text.h"

namespace talonex::testing {

class TWinProcess {
 public:
  // The arguments are quoted whole; none may end in a backslash or hold a double quote.
  TWinProcess(const std::string& program, const std::vector<std::string>& args) {
    std::wstring line = L"\"" + WideFromUtf8(program) + L"\"";
    for (const std::string& arg : args) line += L" \"" + WideFromUtf8(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_))
      throw std::runtime_error("cannot start " + program + ": " + Win32ErrorText(GetLastError()));
    CloseHandle(info_.hThread);
  }
  ~TWinProcess() {
    if (Wait(0) == STILL_ACTIVE) Kill();
    CloseHandle(info_.hProcess);
  }
  TWinProcess(const TWinProcess&) = delete;
  TWinProcess& operator=(const TWinProcess&) = delete;

  // The exit code, or STILL_ACTIVE when it has not ended within the time.
  DWORD Wait(DWORD milliseconds) {
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // Ended by force, as the task manager ends a program: nothing of it runs on.
  void Kill() {
    TerminateProcess(info_.hProcess, 9);
    WaitForSingleObject(info_.hProcess, INFINITE);
  }

 private:
  PROCESS_INFORMATION info_{};
};

// A named event of this test process, unique to the name given; the children open it by its name.
class TNamedEvent {
 public:
  explicit TNamedEvent(const std::string& what)
      : name_("Local\\talonex-test-" + std::to_string(GetCurrentProcessId()) + "-" + what) {
    handle_ = CreateEventW(nullptr, TRUE, FALSE, WideFromUtf8(name_).c_str());
    if (!handle_) throw std::runtime_error("cannot make the event " + name_);
  }
  ~TNamedEvent() { CloseHandle(handle_); }
  TNamedEvent(const TNamedEvent&) = delete;
  TNamedEvent& operator=(const TNamedEvent&) = delete;

  const std::string& Name() const { return name_; }
  void Set() { SetEvent(handle_); }
  bool WaitFor(DWORD milliseconds) { return WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0; }

 private:
  std::string name_;
  HANDLE handle_ = nullptr;
};

}  // namespace talonex::testing
