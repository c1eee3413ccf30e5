// The command line of the Windows programs: talonex.exe (graphical subsystem) started from a console
// program without standard handles, as a command prompt starts it, writes a job's messages to that
// console; given handles (redirections, pipes), it writes there and not to the console. talonex.com,
// the console twin, writes to the console it shares. The programs are the real ones of the build.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The folder of this test program, where the build puts talonex.exe and talonex.com too.
std::wstring BuildFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A folder of the test's own that the programs are copied to, so that their log and settings files
// (kept beside the program) go there.
const std::wstring& ProgramFolder() {
  static const std::wstring folder = [] {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring name = std::wstring(temp) + L"talonex-console-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(name.c_str(), nullptr);
    for (const wchar_t* program : {L"talonex.exe", L"talonex.com"})
      EXPECT_TRUE(CopyFileW((BuildFolder() + program).c_str(), (name + program).c_str(), FALSE)) << GetLastError();
    return name;
  }();
  return folder;
}

void RemoveProgramFolder() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((ProgramFolder() + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do DeleteFileW((ProgramFolder() + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(ProgramFolder().c_str());
}

struct TRun {
  DWORD ExitCode = 0;
  std::string Piped;  // what came through the pipe given as standard output and error
};

// Runs the program with the arguments: with pipe, on a pipe given as its standard output and error;
// without, with no standard handles at all (as a prompt starts a program of the graphical subsystem).
TRun RunProgram(const std::wstring& program, const std::wstring& arguments, bool pipe) {
  std::wstring commandLine = L"\"" + ProgramFolder() + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (pipe) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
  }
  PROCESS_INFORMATION process{};
  TRun run;
  // Windows gives a program of the graphical subsystem no console; Wine would share its own with it.
  DWORD flags = program.ends_with(L".exe") ? DETACHED_PROCESS : 0;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, pipe, flags, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "CreateProcess: " << GetLastError();
    return run;
  }
  if (pipe) {
    CloseHandle(writeEnd);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) run.Piped.append(buffer, got);
    CloseHandle(readEnd);
  }
  WaitForSingleObject(process.hProcess, 60000);
  GetExitCodeProcess(process.hProcess, &run.ExitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return run;
}

class Console : public ::testing::Test {
 protected:
  // A console of the test's own, empty, that the programs it starts find as their parent's.
  static void SetUpTestSuite() {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
  }
  static void TearDownTestSuite() {
    FreeConsole();
    RemoveProgramFolder();
  }

  void SetUp() override {
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    // Wine gives a console a screen to read back only where it has a display to show it on.
    if (!GetConsoleScreenBufferInfo(screen_, &info)) GTEST_SKIP() << "no console screen (Wine without a display)";
    width_ = info.dwSize.X;
    height_ = info.dwSize.Y;
    DWORD written;
    FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(width_ * height_), {0, 0}, &written);
    SetConsoleCursorPosition(screen_, {0, 0});
  }
  void TearDown() override { CloseHandle(screen_); }

  // The console's text, its lines' trailing blanks removed.
  std::wstring Screen() {
    std::wstring text;
    std::wstring line(static_cast<size_t>(width_), L' ');
    for (SHORT y = 0; y < height_; ++y) {
      DWORD got = 0;
      ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(width_), {0, y}, &got);
      std::wstring row = line.substr(0, got);
      row.erase(row.find_last_not_of(L' ') + 1);
      if (!row.empty()) text += row + L"\n";
    }
    return text;
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
  SHORT width_ = 0, height_ = 0;
};

TEST_F(Console, TheWindowsProgramWritesToThePromptsConsole) {
  TRun version = RunProgram(L"talonex.exe", L"--version", false);
  EXPECT_EQ(version.ExitCode, 0u);
  EXPECT_NE(Screen().find(L"Talonex 1."), std::wstring::npos) << Screen();
  // A failed job: its message on the console, its status to the caller.
  TRun failed = RunProgram(L"talonex.exe", L"LOADFROM:nothere.bin SAVETO:nothere.rcp", false);
  EXPECT_EQ(failed.ExitCode, 1u);
  EXPECT_NE(Screen().find(L"Cannot open file \"nothere.bin\""), std::wstring::npos) << Screen();
}

TEST_F(Console, GivenHandlesStayAsTheyAre) {
  TRun help = RunProgram(L"talonex.exe", L"--help", true);
  EXPECT_EQ(help.ExitCode, 0u);
  EXPECT_EQ(help.Piped.rfind("Usage: talonex", 0), 0u) << help.Piped;
  TRun usage = RunProgram(L"talonex.exe", L"LOADFROM:nothere.bin", true);
  EXPECT_EQ(usage.ExitCode, 2u);
  EXPECT_NE(usage.Piped.find("\"SAVETO\" parameter not found"), std::string::npos) << usage.Piped;
  // Nothing of theirs on the console.
  EXPECT_EQ(Screen(), L"");
}

TEST_F(Console, TheConsoleTwinWritesToItsConsole) {
  TRun failed = RunProgram(L"talonex.com", L"LOADFROM:nothere.bin SAVETO:nothere.rcp", false);
  EXPECT_EQ(failed.ExitCode, 1u);
  EXPECT_NE(Screen().find(L"Cannot open file \"nothere.bin\""), std::wstring::npos) << Screen();
}

}  // namespace
