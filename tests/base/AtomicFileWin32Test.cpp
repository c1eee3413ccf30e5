// The save routine on Windows: UTF-8 names with letters beyond ASCII, a target that another program
// holds open, and the system's own text in the errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "AtomicFile.h"
#include "ByteStream.h"
#include "Exception.h"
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
