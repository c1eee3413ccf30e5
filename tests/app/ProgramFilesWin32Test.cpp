// Where the settings file and the log live, on Windows: the program's folder is judged without
// creating anything in it, and a save looks for them no more.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFilesFixture.h"
#include "Win32Text.h"
#include "WorkspaceFixture.h"

namespace talonex {
namespace {

using namespace talonex::testing;

// The names of the files made in the folder (not below it) while the action runs; a file of the
// test's own made after it marks the end of what the action made.
std::vector<std::string> FilesMadeDuring(const std::string& folder, const std::function<void()>& action) {
  HANDLE dir = CreateFileW(WideFromUtf8(folder).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return {"cannot watch the folder"};
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  alignas(DWORD) char buffer[16384];
  auto watch = [&] {
    ResetEvent(overlapped.hEvent);
    return ReadDirectoryChangesW(dir, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                 &overlapped, nullptr) != 0;
  };
  std::vector<std::string> made;
  if (!watch()) made.push_back("cannot watch the folder");
  action();
  const std::string mark = "end-of-action.mark";
  WriteFile(folder + "/" + mark, "");
  for (bool end = made.size() > 0; !end;) {
    DWORD size = 0;
    if (WaitForSingleObject(overlapped.hEvent, 10000) != WAIT_OBJECT_0 ||
        !GetOverlappedResult(dir, &overlapped, &size, FALSE)) {
      made.push_back("the end mark was not seen");
      break;
    }
    for (DWORD at = 0; size > 0;) {
      const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
      std::string name =
          Utf8FromWide(std::wstring_view(info->FileName, info->FileNameLength / sizeof(wchar_t)));
      if (name == mark) end = true;
      if (!end && info->Action == FILE_ACTION_ADDED) made.push_back(name);
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
    if (!end && !watch()) break;
  }
  CancelIo(dir);
  CloseHandle(overlapped.hEvent);
  CloseHandle(dir);
  std::filesystem::remove(PathFromUtf8(folder + "/" + mark));
  return made;
}

// A file named as the probe an earlier version made in the program's folder (it could be left behind,
// and the next process of the same number took it for an unwritable folder): the files stay beside
// the program, and asking makes nothing there.
TEST_F(ProgramFilesTest, ProgramsFolderIsJudgedWithoutMakingFiles) {
  std::filesystem::create_directory(PathFromUtf8(dir_ / "bin"));
  WriteFile(dir_ / "bin/talonex-" + std::to_string(GetCurrentProcessId()) + ".tmp", "");
  SetProgramFileName(dir_ / "bin/talonex.exe");
  TProgramFiles files;
  EXPECT_EQ(FilesMadeDuring(dir_ / "bin", [&] { files = ProgramFiles(); }), std::vector<std::string>{});
  EXPECT_EQ(files.Settings, dir_ / "bin/talonex.INI");
  EXPECT_EQ(files.Log, dir_ / "bin/talonex.log");
  EXPECT_FALSE(files.InUserFolders);
}

// Saves and exports look at the program's folder no more: they compare with the settings file and
// the log that start-up chose, and make nothing there.
TEST_F(WorkspaceTest, SavesMakeNothingInTheProgramsFolder) {
  std::filesystem::create_directory(PathFromUtf8(dir_ / "out"));
  logic_->Workspace().LoadJournal(dir_ / "day1.bin");
  logic_->Workspace().ShowJournal();
  // New files, then the same again over them (a target that exists is compared with the program's).
  auto saves = [&] {
    logic_->Workspace().ExportJournal(dir_ / "out/day1.rcp");
    logic_->Workspace().SaveJournal(dir_ / "out/day1.bin");
    logic_->Workspace().SaveJournal(dir_ / "out/day1.txt");
  };
  EXPECT_EQ(FilesMadeDuring(dir_.Path(), saves), std::vector<std::string>{});
  EXPECT_EQ(FilesMadeDuring(dir_.Path(), saves), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(dir_ / "out/day1.rcp"), kIllustrationRcp);
  ExpectSavesRefused({{dir_ / "talonex.log", Export, "the program's error log"}});
}

}  // namespace
}  // namespace talonex
