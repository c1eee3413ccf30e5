// The download's status window on Windows, driven from outside as a user would: the worker's status
// texts show in it while the owner is disabled, and every way of cancelling (the button, Esc, the
// close box, the program quitting) stops the worker and ends the window.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "Exception.h"
#include "ReadBytes.h"
#include "RunWithStatusWindow.h"
#include "StatusWindow.h"
#include "WindowProbe.h"

namespace talonex::win32 {
namespace {

using namespace test;

// A type of its own, because the failure test looks for its name in the message as well as for its
// text.
TALONEX_DECLARE_EXCEPTION(EPortGone, Exception);

// Hands over its status texts one by one; after each, what the status window showed is noted (read
// from this thread as an outside tool reads it: the step has run on the window's thread by then).
class TStepsWorker : public TSmProgressThread {
 public:
  TStepsWorker(std::vector<std::string> steps, HWND owner) : steps_(std::move(steps)), owner_(owner) {}
  // Called in each worker class's own destructor, while its fields still exist: DoWork runs on the
  // worker's thread and uses them.
  ~TStepsWorker() override { EndWorker(); }
  // One entry per step, filled on the worker's thread and read by the test only after the run has
  // returned, so it needs no lock.
  std::vector<std::wstring> Shown;
  std::wstring Caption;
  // Starts true and is and-ed at each step, so one step that finds the owner disabled makes it
  // false for good.
  bool OwnerWasEnabled = true;
  bool FailAtEnd = false;

 protected:
  void DoWork() override {
    for (const std::string& step : steps_) {
      SetStatus(step);
      HWND window = FindWindowW(kStatusWindowClass, nullptr);
      // A missing window still adds an entry, so the count stays that of the steps and the failed
      // comparison prints the reason.
      Shown.push_back(window ? ChildTexts(window) : L"(no status window)");
      Caption = window ? TextOf(window) : L"";
      OwnerWasEnabled = OwnerWasEnabled && IsWindowEnabled(owner_);
    }
    if (FailAtEnd) throw EPortGone("The port is gone");
  }

 private:
  std::vector<std::string> steps_;
  HWND owner_;
};

// Says it waits, then waits until it is stopped and fails then: a cancelled work's failure must not
// be reported.
class TWaitingWorker : public TSmProgressThread {
 public:
  ~TWaitingWorker() override { EndWorker(); }
  std::atomic<bool> SawStop{false};

 protected:
  // SawStop is set after the loop and before the throw, so it proves that the work ended because
  // it was told to stop.
  void DoWork() override {
    SetStatus("Wait for electronic journal transmission");
    while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SawStop = true;
    throw EPortGone("stopped halfway");
  }
};

// A download as the window sees it (its waits), whose line is played here: it waits, then bytes come.
class TFakeDownload : public TReadBytes {
 public:
  // The window's texts are checked against these waits: 7000 ms must read as "7 s" and 1500 ms as
  // "1.5 s".
  TFakeDownload() : TReadBytes(TReadBytesTimings{std::chrono::milliseconds(7000), std::chrono::milliseconds(1500)}) {}
  ~TFakeDownload() override { EndWorker(); }
  std::vector<std::wstring> Shown;
  std::vector<bool> BusyBarShown;

 protected:
  void DoWork() override {
    for (const char* step : {"Wait for electronic journal transmission", "Read bytes 512"}) {
      // Only "Read bytes 512" begins with R. The bytes are noted before the status is set, so the
      // count is already there when the window takes up that status.
      if (step[0] == 'R') NoteReceived(512);
      SetStatus(step);
      HWND window = FindWindowW(kStatusWindowClass, nullptr);
      Shown.push_back(window ? ChildTexts(window) : L"");
      // Looks among the window's direct children for the common controls' progress bar class. A
      // bar that is missing and one that is hidden both count as not shown.
      HWND bar = window ? FindWindowExW(window, nullptr, L"msctls_progress32", nullptr) : nullptr;
      BusyBarShown.push_back(bar && IsWindowVisible(bar));
    }
  }
};

class StatusWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, and leaves no runner installed; TearDown
    // still runs.
    if (!owner_.Handle()) GTEST_SKIP() << "no window can be made here (no display)";
    InstallStatusWindowRunner(owner_.Handle());
  }
  // The runner was installed with this fixture's owner window, which is destroyed right after
  // this, so it must not outlive the test.
  void TearDown() override { SetStatusWindowRunner(nullptr); }
  HWND Owner() const { return owner_.Handle(); }

 private:
  TOwnerWindow owner_;
};

// The expected parts mostly end in a line break, which makes them match up to the end of a line:
// "Read bytes 1\n" is not found in "Read bytes 12\n".
bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

TEST_F(StatusWindowTest, ShowsEachStatusModallyOverTheOwnerAndEndsWithTheWork) {
  TStepsWorker worker({"Wait for electronic journal transmission", "Read bytes 1", "Read bytes 486", "Checking"},
                      Owner());
  win32::RunWithStatusWindow(worker, "Read receipt archive");

  ASSERT_EQ(worker.Shown.size(), 4u);
  // Work that is no download shows its own texts as they are: no window reads a meaning into them.
  EXPECT_TRUE(Contains(worker.Shown[0], L"Wait for electronic journal transmission\n")) << worker.Shown[0];
  EXPECT_TRUE(Contains(worker.Shown[1], L"Read bytes 1\n")) << worker.Shown[1];
  EXPECT_TRUE(Contains(worker.Shown[2], L"Read bytes 486\n")) << worker.Shown[2];
  EXPECT_TRUE(Contains(worker.Shown[3], L"Checking\n")) << worker.Shown[3];
  EXPECT_TRUE(Contains(worker.Shown[0], L"Status:\n"));
  EXPECT_TRUE(Contains(worker.Shown[0], L"Cancel\n"));
  EXPECT_EQ(worker.Caption, L"Read receipt archive");
  EXPECT_FALSE(worker.OwnerWasEnabled) << "the owner must be disabled while the status window shows";
  EXPECT_TRUE(IsWindowEnabled(Owner()));
  EXPECT_EQ(FindWindowW(kStatusWindowClass, nullptr), nullptr) << "the status window is still there";
}

TEST_F(StatusWindowTest, ForADownloadSaysWhatToDoOnTheRegisterAndHowLongItWaits) {
  TFakeDownload download;
  win32::RunWithStatusWindow(download, "Read receipt archive");

  ASSERT_EQ(download.Shown.size(), 2u);
  const std::wstring& waiting = download.Shown[0];
  EXPECT_TRUE(Contains(waiting, L"Start the journal transmission on the register now.\n")) << waiting;
  EXPECT_TRUE(Contains(waiting, L"; the register has 7 s to start sending.\n")) << waiting;
  EXPECT_TRUE(download.BusyBarShown[0]);
  const std::wstring& receiving = download.Shown[1];
  EXPECT_TRUE(Contains(receiving, L"The register is sending the journal.\n")) << receiving;
  EXPECT_TRUE(Contains(receiving, L"Received 512 bytes\n")) << receiving;
  EXPECT_TRUE(Contains(receiving, L" s; the download ends 1.5 s after the last byte.\n")) << receiving;
  EXPECT_FALSE(download.BusyBarShown[1]) << "the busy bar stays after the first bytes came";
}

TEST_F(StatusWindowTest, IsPlacedOverTheOwnerWithEveryControlInsideAndTheProgramsIcon) {
  RECT window{}, client{};
  std::vector<RECT> controls;
  TWindowIcons icons;
  std::atomic<bool> measured{false};
  // The run keeps this thread until the window ends, so the measuring and the press on Cancel need
  // a thread of their own, started before it.
  std::jthread driver([&] {
    HWND status = WaitForWindow(kStatusWindowClass);
    if (!status) return;
    icons = IconsOf(status);
    GetWindowRect(status, &window);
    GetClientRect(status, &client);
    for (HWND child : Children(status)) {
      RECT r{};
      GetWindowRect(child, &r);
      // From screen to client coordinates, the ones GetClientRect uses; the 2 stands for the
      // rectangle's two corners, taken as points.
      MapWindowPoints(nullptr, status, reinterpret_cast<POINT*>(&r), 2);
      if (IsWindowVisible(child)) controls.push_back(r);
    }
    // Set only when all is measured, and before Cancel is pressed, since the window may be gone at
    // any moment after that. It stays false if no window came.
    measured = true;
    PostMessageW(ChildByText(status, L"Cancel"), BM_CLICK, 0, 0);
  });
  TWaitingWorker worker;
  win32::RunWithStatusWindow(worker, "Read receipt archive");
  // The measurements are plain variables written by the driver, so they are read only after it has
  // ended.
  driver.join();
  ASSERT_TRUE(measured);

  RECT owner{};
  GetWindowRect(Owner(), &owner);
  // Centres are halved in whole pixels, which drops a half (a sum of 101 gives 50), so a
  // difference of up to 2 pixels passes.
  EXPECT_NEAR((window.left + window.right) / 2, (owner.left + owner.right) / 2, 2);
  EXPECT_NEAR((window.top + window.bottom) / 2, (owner.top + owner.bottom) / 2, 2);
  // Without a least count, the loop below would pass on an empty list.
  ASSERT_GE(controls.size(), 3u);
  for (const RECT& r : controls) {
    EXPECT_GE(r.left, client.left);
    EXPECT_GE(r.top, client.top);
    EXPECT_LE(r.right, client.right);
    EXPECT_LE(r.bottom, client.bottom);
    // A control with no height could lie inside the window and still show nothing.
    EXPECT_GT(r.bottom - r.top, 0);
  }
  EXPECT_EQ(ProgramIconFault(icons.Big, SM_CXICON), "");
  EXPECT_EQ(ProgramIconFault(icons.Small, SM_CXSMICON), "");
}

TEST_F(StatusWindowTest, TheWorksFailureIsRaisedAfterTheWindowClosed) {
  TStepsWorker worker({"Wait for electronic journal transmission"}, Owner());
  worker.FailAtEnd = true;
  // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it must hold
  // both the thrown type's name and its text.
  try {
    talonex::RunWithStatusWindow(worker, "Read receipt archive");
    FAIL() << "the worker's failure was not raised";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("EPortGone"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("The port is gone"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(IsWindowEnabled(Owner()));
  EXPECT_EQ(FindWindowW(kStatusWindowClass, nullptr), nullptr);
}

// The ways a user or the system ends a download early.
struct TCancelCase {
  const char* Name;
  // Runs on the driver's thread. It gets both the window and the thread that shows it, because
  // quitting is posted to a thread and not to a window.
  void (*Act)(HWND statusWindow, DWORD uiThread);
  // Whether a WM_QUIT must be waiting once the run has returned. A window's own message loop that
  // takes it has to post it again, or the program's outer loop would never end.
  bool QuitPostedAgain;
};

// Esc goes to the Cancel button, as a key goes to the control with the focus. The 7 is an exit
// code that the test looks for again afterwards.
const TCancelCase kCancelCases[] = {
    {"CancelButton",
     [](HWND w, DWORD) { PostMessageW(ChildByText(w, L"Cancel"), BM_CLICK, 0, 0); }, false},
    {"EscKey",
     [](HWND w, DWORD) { PostMessageW(ChildByText(w, L"Cancel"), WM_KEYDOWN, VK_ESCAPE, 0); }, false},
    {"CloseBox", [](HWND w, DWORD) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    {"ProgramQuits", [](HWND, DWORD ui) { PostThreadMessageW(ui, WM_QUIT, 7, 0); }, true},
};

void PrintTo(const TCancelCase& c, std::ostream* os) {
  *os << c.Name;
}

// StatusWindowTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StatusWindowCancelTest : public StatusWindowTest, public ::testing::WithParamInterface<TCancelCase> {};

TEST_P(StatusWindowCancelTest, StopsTheWorkerEndsTheWindowAndForgetsTheStoppedWorksFailure) {
  // Taken here because inside the driver the same call would give the driver's own thread.
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<bool> found{false};
  std::jthread driver([&] {
    HWND status = WaitForWindow(kStatusWindowClass);
    if (!status) return;
    found = true;
    GetParam().Act(status, uiThread);
  });
  TWaitingWorker worker;
  // The worker does throw once it is stopped, so this holds only if the failure of cancelled work
  // is dropped.
  EXPECT_NO_THROW(talonex::RunWithStatusWindow(worker, "Read receipt archive"));
  driver.join();
  ASSERT_TRUE(found) << "no status window showed";
  EXPECT_TRUE(worker.SawStop);
  EXPECT_TRUE(worker.Done());
  EXPECT_TRUE(IsWindowEnabled(Owner()));
  EXPECT_EQ(FindWindowW(kStatusWindowClass, nullptr), nullptr);
  MSG quit{};
  // Takes the message out of the queue as well as looking for it: one left behind would end the
  // message loop of the next test on this thread.
  const bool quitWaiting = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  EXPECT_EQ(quitWaiting, GetParam().QuitPostedAgain);
  if (quitWaiting) {
    EXPECT_EQ(quit.wParam, 7u);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, StatusWindowCancelTest, ::testing::ValuesIn(kCancelCases),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace talonex::win32
