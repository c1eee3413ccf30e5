// The About window on Windows, driven from outside: it shows the program's title with its version (once),
// what it does, copyright and file locations modally over the owner, and OK or Esc close it.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "About.h"
#include "WindowProbe.h"

namespace talonex::win32 {
namespace {

using namespace test;

// Act runs on the driver thread with the About window's handle; the cases below post their message
// rather than send it, so Act returns without waiting for the window to handle it.
struct TCloseCase {
  const char* Name;
  void (*Act)(HWND about);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const TCloseCase& c, std::ostream* os) {
  *os << c.Name;
}

class AboutTest : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(AboutTest, ShowsWhatTheProgramIsModallyAndCloses) {
  TOwnerWindow owner;
  if (!owner.Handle()) GTEST_SKIP() << "no window can be made here (no display)";
  std::wstring caption, texts;
  TWindowIcons icons;
  // Starts as true so that the check fails if the driver never gets to read the real state.
  std::atomic<bool> ownerEnabled{true};
  // ShowAbout holds this thread until the window closes, so a second thread, started first, has to
  // look at the window and close it.
  std::jthread driver([&] {
    HWND about = WaitForWindow(kAboutWindowClass);
    if (!about) return;
    caption = TextOf(about);
    texts = ChildTexts(about);
    icons = IconsOf(about);
    // Must be read before Act, since closing the window enables the owner again.
    ownerEnabled = IsWindowEnabled(owner.Handle()) != FALSE;
    GetParam().Act(about);
  });
  ShowAbout(owner.Handle(), "Talonex v1.0.5");
  // The strings and icons are plain variables written by the driver; only after the join may this
  // thread read them.
  driver.join();

  EXPECT_EQ(caption, L"About");
  for (const wchar_t* part :
       {L"Talonex v1.0.5\n", L"Reads the electronic journal", L".csv", L".jsonl",
        L"\nCopyright \u00A9 2026 the Talonex developers.", L"\nSettings: ", L"\nLog: ", L"\nOK\n"})
    EXPECT_NE(texts.find(part), std::wstring::npos) << "missing: " << testing::PrintToString(std::wstring(part))
                                                   << "\nin: " << testing::PrintToString(texts);
  // The version once: in the title.
  EXPECT_EQ(texts.find(L"1.0.5"), texts.rfind(L"1.0.5")) << testing::PrintToString(texts);
  EXPECT_FALSE(ownerEnabled) << "the owner must be disabled while About shows";
  EXPECT_EQ(ProgramIconFault(icons.Big, SM_CXICON), "");
  EXPECT_EQ(ProgramIconFault(icons.Small, SM_CXSMICON), "");
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  EXPECT_EQ(FindWindowW(kAboutWindowClass, nullptr), nullptr);
}

// The last argument names each case, as in
// Ways/AboutTest.ShowsWhatTheProgramIsModallyAndCloses/EscKey, so names must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, AboutTest,
    ::testing::Values(TCloseCase{"OkButton", [](HWND w) { PostMessageW(ChildByText(w, L"OK"), BM_CLICK, 0, 0); }},
                      TCloseCase{"EscKey",
                                 [](HWND w) { PostMessageW(ChildByText(w, L"OK"), WM_KEYDOWN, VK_ESCAPE, 0); }},
                      TCloseCase{"EnterKey",
                                 [](HWND w) { PostMessageW(ChildByText(w, L"OK"), WM_KEYDOWN, VK_RETURN, 0); }}),
    [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace talonex::win32
