// The Windows main window in the test program itself: its controls laid out in order without
// overlap, its menus and keys, and what it shows of the window logic's state after a journal is
// opened (enabled commands, caption, status bar, recent files, message bar).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "MainWindow.h"
#include "OverviewWindow.h"
#include "Translate.h"
#include "Win32Text.h"
#include "WindowProbe.h"

namespace talonex::win32 {
namespace {

std::wstring Text(HWND hwnd) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

std::wstring MenuText(HMENU menu, UINT id, UINT by = MF_BYCOMMAND) {
  wchar_t buffer[512] = {};
  GetMenuStringW(menu, id, buffer, 512, by);
  return buffer;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One window for all cases (under Wine without a window manager a window takes two seconds to
// go); each case starts from an empty window.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    LoadTranslations(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // Without a display no window can be made.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) return;
    DestroyWindow(probe);
    window_ = new TMainWindow();
    window_->Show(SW_SHOWNORMAL, {});
    hwnd_ = window_->Handle();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no display to make windows on";
    window_->Window().New();
    window_->SetNotice(TUserText{});
  }
  static HWND Control(int id) { return GetDlgItem(hwnd_, id); }

  static inline TMainWindow* window_ = nullptr;
  static inline HWND hwnd_ = nullptr;
};

TEST_F(MainWindowTest, PanelControlsAreInOrderInsideTheWindowWithoutOverlap) {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int ids[] = {kIdReadButton, kIdPortLabel, kIdPortList, kIdSpeedLabel, kIdSpeedList};
  std::vector<RECT> rects;
  for (int id : ids) {
    HWND control = Control(id);
    ASSERT_TRUE(control) << id;
    EXPECT_TRUE(IsWindowVisible(control)) << id;
    RECT r = ChildRect(hwnd_, control);
    EXPECT_GE(r.left, 0) << id;
    EXPECT_LE(r.right, client.right) << id;
    EXPECT_GT(r.right - r.left, 0) << id;
    rects.push_back(r);
  }
  for (size_t i = 1; i < rects.size(); ++i) {
    EXPECT_GE(rects[i].left, rects[i - 1].right) << "control " << i << " stands left of the one before it";
  }
  // The button's text fits: the width holds the text in the window's font.
  HWND button = Control(kIdReadButton);
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  std::wstring caption = Text(button);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  EXPECT_GT(rects[0].right - rects[0].left, size.cx);

  // The view fills the rest between the panel and the status bar.
  RECT view = ChildRect(hwnd_, Control(kIdView));
  RECT status = ChildRect(hwnd_, Control(kIdStatusBar));
  for (const RECT& r : rects) EXPECT_FALSE(Overlap(r, view));
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.right, client.right);
  EXPECT_EQ(view.bottom, status.top);
  EXPECT_EQ(status.bottom, client.bottom);
}

TEST_F(MainWindowTest, MenusOfferEveryCommandWithItsKeys) {
  HMENU menu = GetMenu(hwnd_);
  ASSERT_TRUE(menu);
  std::vector<std::wstring> titles;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) titles.push_back(MenuText(menu, static_cast<UINT>(i), MF_BYPOSITION));
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Help"}));
  struct TItem {
    int Id;
    const wchar_t* Keys;  // shown after a tab; nullptr: none
  };
  const TItem items[] = {{kIdRead, L"F5"},          {kIdNew, L"Ctrl+N"},         {kIdOpen, L"Ctrl+O"},
                         {kIdSave, L"Ctrl+S"},      {kIdSaveAs, L"Ctrl+Shift+S"}, {kIdExport, L"Ctrl+E"},
                         {kIdPrint, L"Ctrl+P"},     {kIdExit, L"Alt+F4"},         {kIdCopy, L"Ctrl+C"},
                         {kIdSelectAll, L"Ctrl+A"}, {kIdFind, L"Ctrl+F"},         {kIdFindNext, L"F3"},
                         {kIdFindPrevious, L"Shift+F3"}, {kIdZoomIn, L"Ctrl++"},  {kIdZoomOut, L"Ctrl+-"},
                         {kIdZoomReset, L"Ctrl+0"}, {kIdOverview, L"Ctrl+Shift+O"}, {kIdUserGuide, L"F1"}, {kIdAbout, nullptr}};
  for (const TItem& item : items) {
    std::wstring text = MenuText(menu, static_cast<UINT>(item.Id));
    ASSERT_FALSE(text.empty()) << "no menu item " << item.Id;
    size_t tab = text.find(L'\t');
    if (item.Keys) {
      ASSERT_NE(tab, std::wstring::npos) << Utf8FromWide(text);
      EXPECT_EQ(text.substr(tab + 1), item.Keys);
    } else {
      EXPECT_EQ(tab, std::wstring::npos);
    }
    EXPECT_NE(text.find(L'&'), std::wstring::npos) << "no access key: " << Utf8FromWide(text);
  }
}

TEST_F(MainWindowTest, OpenedJournalEnablesItsCommandsAndIsCountedAndRemembered) {
  HMENU menu = GetMenu(hwnd_);
  auto enabled = [menu](int id) { return (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) == 0; };
  // An empty window: nothing to save, export or print.
  EXPECT_FALSE(enabled(kIdSave));
  EXPECT_FALSE(enabled(kIdExport));
  EXPECT_FALSE(enabled(kIdPrint));
  EXPECT_TRUE(enabled(kIdOpen));
  EXPECT_TRUE(IsWindowEnabled(Control(kIdReadButton)));

  // Opened as a recent file, a drop or "Open with" give it.
  const std::string sample = TALONEX_SOURCE_DIR "/examples/sample.bin";
  window_->Window().OpenFile(sample);
  ASSERT_EQ(window_->Window().State(), TJournalState::Journal);
  EXPECT_TRUE(enabled(kIdSaveAs));
  EXPECT_TRUE(enabled(kIdExport));
  EXPECT_TRUE(enabled(kIdPrint));
  EXPECT_NE(Text(hwnd_).find(L"sample.bin"), std::wstring::npos) << Utf8FromWide(Text(hwnd_));
  EXPECT_GT(window_->View().LineCount(), 1u);

  // The status bar counts what the journal holds.
  TJournalCounts counts = CountJournal(window_->Logic().Workspace().JournalStream().Bytes());
  wchar_t shown[256] = {};
  SendMessageW(Control(kIdStatusBar), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(shown));
  EXPECT_EQ(std::wstring(shown), std::to_wstring(counts.Records) + L" records, " + std::to_wstring(counts.Receipts) +
                                     L" receipts");

  // The file heads the recent files, its number the access key.
  SendMessageW(hwnd_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(menu, 0)), 0);
  HMENU recent = GetSubMenu(GetSubMenu(menu, 0), 4);
  ASSERT_TRUE(recent);
  std::wstring first = MenuText(recent, kIdRecentFirst);
  EXPECT_EQ(first.rfind(L"&1 ", 0), 0u) << Utf8FromWide(first);
  EXPECT_NE(first.find(L"sample.bin"), std::wstring::npos);

  // New empties it again, and nothing is left to save.
  SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kIdNew, 0), 0);
  EXPECT_EQ(window_->Window().State(), TJournalState::Nothing);
  EXPECT_FALSE(enabled(kIdSave));
}

// View > Journal overview...: a table of the journal's records in a list view in report mode: the
// translated headings, the numbers at the right of their columns, the archive's line across the
// table, one row per Z report; the window within the work area.
TEST_F(MainWindowTest, TheOverviewIsATableOfTheJournalsRecords) {
  window_->Window().OpenFile(TALONEX_SOURCE_DIR "/examples/sample.bin");
  ASSERT_EQ(window_->Window().State(), TJournalState::Journal);
  std::vector<std::wstring> headings, rows;
  std::vector<bool> right;
  RECT frame{}, work{};
  std::jthread driver([&] {
    HWND overview = test::WaitForWindow(kOverviewWindowClass);
    if (!overview) return;
    HWND list = GetDlgItem(overview, kOverviewListId);
    auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int c = 1; c < columns; ++c) {
      wchar_t text[128] = {};
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_FMT;
      column.pszText = text;
      column.cchTextMax = 128;
      SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
      headings.push_back(text);
      right.push_back((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT);
    }
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::wstring row;
      for (int c = 0; c < columns; ++c) {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        if (c == 0 && text[0]) {
          row = text;
          break;
        }
        if (c > 1) row += L"|";
        row += text;
      }
      rows.push_back(row);
    }
    GetWindowRect(overview, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(overview, MONITOR_DEFAULTTONEAREST), &monitor);
    work = monitor.rcWork;
    PostMessageW(overview, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageW(hwnd_, WM_COMMAND, kIdOverview, 0);
  driver.join();
  EXPECT_EQ(headings, (std::vector<std::wstring>{L"Z report", L"Receipts", L"Documents", L"Sales",
                                                 L"Discounts/surcharges", L"Payments", L"First payment",
                                                 L"Last payment", L"Total"}));
  EXPECT_EQ(right, (std::vector<bool>{true, true, true, true, true, true, false, false, true}));
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"Archive 12: ECR id 40117723, records 81",
                                             L"141|6|1521-1526|19|2|7|2024-06-03 07:42|2024-06-03 18:20|82.52",
                                             L"142|5|1527-1531|13|4|6|2024-06-04 07:55|2024-06-04 19:58|47.45",
                                             L"143|3|1532-1534|9|2|4|2024-06-05 08:01|2024-06-05 17:34|66.98"}));
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.right, work.right);
  EXPECT_LE(frame.bottom, work.bottom);
}

TEST_F(MainWindowTest, MessageBarTakesItsRoomAboveTheView) {
  HWND bar = Control(kIdNoticeBar);
  RECT before = ChildRect(hwnd_, Control(kIdView));
  EXPECT_FALSE(IsWindowVisible(bar));
  window_->SetNotice(TUserText{"The download was cancelled: the journal is incomplete."});
  ASSERT_TRUE(IsWindowVisible(bar));
  RECT shown = ChildRect(hwnd_, bar);
  RECT view = ChildRect(hwnd_, Control(kIdView));
  EXPECT_EQ(view.top, shown.bottom);
  EXPECT_GT(view.top, before.top);
  EXPECT_NE(Text(bar).find(L"incomplete"), std::wstring::npos);
  window_->SetNotice(TUserText{});
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_EQ(ChildRect(hwnd_, Control(kIdView)).top, before.top);
}

// Every window of the program shows its icon (caption, taskbar, Alt+Tab): the main window and its
// class, and each window a command opens, read while it shows and then closed (About, the status
// window and the print progress are looked at in their own tests).
struct TIconCase {
  const char* Name;
  int Command;
  const wchar_t* WindowClass;
};

void PrintTo(const TIconCase& c, std::ostream* os) {
  *os << c.Name;
}

class WindowIconTest : public MainWindowTest, public ::testing::WithParamInterface<TIconCase> {};

TEST_P(WindowIconTest, ShowsTheProgramsIcon) {
  const TIconCase& c = GetParam();
  window_->Window().OpenFile(TALONEX_SOURCE_DIR "/examples/sample.bin");
  test::TWindowIcons icons;
  std::atomic<bool> seen{false};
  std::jthread driver;
  if (c.Command) {
    driver = std::jthread([&] {
      HWND shown = test::WaitForWindow(c.WindowClass);
      if (!shown) return;
      icons = test::IconsOf(shown);
      seen = true;
      PostMessageW(shown, WM_CLOSE, 0, 0);
    });
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(c.Command, 0), 0);
    driver.join();
    ASSERT_TRUE(seen) << "the window did not show";
  } else {
    icons = test::IconsOf(hwnd_);
    EXPECT_EQ(test::ProgramIconFault(reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICON)), SM_CXICON),
              "");
    EXPECT_EQ(
        test::ProgramIconFault(reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICONSM)), SM_CXSMICON),
        "");
  }
  EXPECT_EQ(test::ProgramIconFault(icons.Big, SM_CXICON), "") << "large icon";
  EXPECT_EQ(test::ProgramIconFault(icons.Small, SM_CXSMICON), "") << "small icon";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowIconTest,
                         ::testing::Values(TIconCase{"MainWindow", 0, nullptr},
                                           TIconCase{"Overview", kIdOverview, L"TalonexOverviewWindow"}),
                         [](const ::testing::TestParamInfo<TIconCase>& c) {
                           return std::string(c.param.Name);
                         });

}  // namespace
}  // namespace talonex::win32
