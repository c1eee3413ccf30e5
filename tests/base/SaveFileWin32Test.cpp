// The save routine on Windows: UTF-8 names with letters beyond ASCII, a target that another program
// holds open, names at the length limit, device names, a program ended by force during a save, and
// the system's own text in the errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "ByteStream.h"
#include "Exception.h"
#include "ProcessWin32.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TempDirFixture.h"
#include "Win32Text.h"

namespace talonex {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(AtomicFile, CyrillicNamesAreUtf8) {
  const std::string name = Path("Журнал кассы.bin");
  WriteFileAtomic(name, std::string_view("old"));
  WriteFileAtomic(name, std::string_view("журнал"));
  // The file carries the name as the system shows it, and reads back through the same UTF-8 name.
  EXPECT_TRUE(fs::exists(dir_ / fs::path(L"Журнал кассы.bin")));
  EXPECT_EQ(Text(ReadWholeFile(name)), "журнал");
  TByteStream stream;
  stream.LoadFromFile(name);
  EXPECT_EQ(stream.Size(), 12u);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFile, TargetHeldOpenByAnotherProgramStaysAsItWas) {
  const std::string name = Path("day.rcp");
  WriteFileAtomic(name, std::string_view("old"));
  // Like a spreadsheet that has the export open: it shares reading, nothing else.
  HANDLE other = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  try {
    WriteFileAtomic(name, std::string_view("new"));
    ADD_FAILURE() << "the save went through a file held open without sharing";
  } catch (const EFCreateError& e) {
    // The system's text for the Win32 error, not an errno number read as a Windows code.
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + name + "\". ", 0), 0u) << e.Message();
    EXPECT_EQ(e.Message().find("Unknown error"), std::string::npos) << e.Message();
  }
  CloseHandle(other);
  EXPECT_EQ(Text(ReadWholeFile(name)), "old");
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFile, EmptyNameAndMissingFileNameTheSystemReason) {
  try {
    WriteFileAtomic("", std::string_view("x"));
    ADD_FAILURE() << "an empty name was accepted";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"\". " + Win32ErrorText(ERROR_PATH_NOT_FOUND));
  }
  try {
    ReadWholeFile(Path("нет.bin"));
    ADD_FAILURE() << "a missing file was read";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot open file \"" + Path("нет.bin") + "\". " + Win32ErrorText(ERROR_FILE_NOT_FOUND));
  }
  EXPECT_EQ(FilesInDir(), 0u);
}

std::string SaveError(const std::string& fileName, std::string_view bytes) {
  try {
    WriteFileAtomic(fileName, bytes);
  } catch (const EFCreateError& e) {
    return e.Message();
  }
  return "";
}

// Names of 248 to 255 characters are legal: the temporary file's name must not make them too long.
TEST_F(AtomicFile, LongestLegalNamesAreSaved) {
  for (size_t length : {248u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = Path((std::string(length - 4, 'n') + ".rcp").c_str());
    EXPECT_EQ(SaveError(name, "new"), "");
    EXPECT_EQ(SaveError(name, "long"), "");  // and replaced
    EXPECT_EQ(Text(ReadWholeFile(name)), "long");
    fs::remove(dir_ / fs::path(std::string(length - 4, 'n') + ".rcp"));
  }
  const std::string tooLong = Path(std::string(256, 'n').c_str());
  EXPECT_EQ(SaveError(tooLong, "x").rfind("Cannot create file \"" + tooLong + "\". ", 0), 0u);
  EXPECT_EQ(FilesInDir(), 0u);
}

// The current folder is the test's own for the length of a test.
class InTempDir : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    TempDir::TearDown();
  }
  fs::path saved_;
};

// Device names are written in place, as devices are elsewhere, never replaced: NUL takes any amount,
// under any of its names; CON writes to the console where there is one and fails where there is none.
// No file is made for them in the current folder.
TEST_F(InTempDir, DeviceNamesAreWrittenInPlace) {
  for (const char* name : {"NUL", "nul", "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SaveError(name, "to nowhere"), "");
    TSaveFile file(name);
    file.Write(std::string(3 << 20, 'n'));  // beyond the save's buffer
    file.Commit();
  }
  // A name under \\.\ that leads to a file (here the current folder's) is saved as any file.
  std::wstring here(MAX_PATH * 4, L'\0');
  here.resize(GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data()));
  const std::string file = "\\\\.\\" + Utf8FromWide(here) + "\\day.rcp";
  EXPECT_EQ(SaveError(file, "first"), "");
  EXPECT_EQ(SaveError(file, "second"), "");
  EXPECT_EQ(Text(ReadWholeFile("day.rcp")), "second");
  fs::remove("day.rcp");
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (console != INVALID_HANDLE_VALUE) {
    CloseHandle(console);
    EXPECT_EQ(SaveError("CON", ""), "");
  } else {
    EXPECT_EQ(SaveError("CON", "x").rfind("Cannot create file \"CON\". ", 0), 0u);
  }
  EXPECT_EQ(FilesInDir(), 0u);
}

// The ports are refused by the names Windows keeps for them, with any extension and in any folder,
// before anything is opened: nothing is ever sent down a line (Wine would lead COM1 to a device of its
// own system). No file is made for them either.
TEST_F(InTempDir, PortNamesAreRefusedBeforeAnythingIsOpened) {
  for (const char* name :
       {"COM1", "COM1.rcp", "com1.txt", "COM1 .csv", "COM1.", "AUX", "aux.csv", "LPT1", "prn.txt",
        "C:COM2.jsonl", "sub\\LPT2.rcp", "\\\\.\\COM1", "\\\\.\\COM12", "\\\\.\\CNCA0"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SaveError(name, "x"), "Cannot create file \"" + std::string(name) +
                                        "\". It is a device, not a file; choose another name.");
    // Nor opened to be compared with the program's own files.
    EXPECT_EQ(FileIdOf(name), std::nullopt);
  }
  EXPECT_EQ(FilesInDir(), 0u);
}

// A program ended by force in the middle of a save (the task manager, a scheduler's time limit)
// leaves the earlier file as it was and no temporary file behind: saves that never finish do not pile
// up files in the folder.
TEST_F(AtomicFile, ProgramEndedDuringASaveLeavesNoTemporaryFile) {
  const std::string name = Path("day.rcp");
  WriteFileAtomic(name, std::string_view("old"));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    testing::TNamedEvent ready("save-ready-" + std::to_string(run));
    testing::TWinProcess child(TALONEX_BINARY_DIR "/tests/base/talonex_save_child.exe", {name, ready.Name()});
    ASSERT_TRUE(ready.WaitFor(60000));
    EXPECT_EQ(FilesInDir(), 2u);  // the target and the save's temporary file
    child.Kill();
    // The system removes the file as it closes the ended program's handles.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FilesInDir() > 1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_EQ(Text(ReadWholeFile(name)), "old");
  }
}

TEST(Win32Text, Utf8AndUtf16BothWays) {
  EXPECT_EQ(WideFromUtf8("Журнал €"), L"Журнал €");
  EXPECT_EQ(Utf8FromWide(L"Журнал €"), "Журнал €");
  EXPECT_EQ(Utf8FromWide(WideFromUtf8("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");  // beyond 16 bits
  EXPECT_EQ(WideFromUtf8(""), L"");
  EXPECT_FALSE(Win32ErrorText(ERROR_FILE_NOT_FOUND).empty());
  EXPECT_NE(Win32ErrorText(ERROR_FILE_NOT_FOUND), "System error 2");
  EXPECT_EQ(Win32ErrorText(ERROR_FILE_NOT_FOUND).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace talonex
