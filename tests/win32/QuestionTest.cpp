// The window's questions as the Windows window asks them: the task dialog's buttons named for what
// they do, the question's Default as the default button, its Escape for Esc and the close button;
// shown for real and answered from outside, as a user answers them.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "Question.h"
#include "Translate.h"
#include "WindowProbe.h"

namespace talonex::win32 {

void PrintTo(TAnswer answer, std::ostream* os) { *os << static_cast<int>(answer); }

namespace {

using test::TOwnerWindow;

const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kBulgarian = MAKELANGID(LANG_BULGARIAN, SUBLANG_DEFAULT);

// Each kind as the window logic asks it (its own table holds what each kind's Default and Escape are),
// and one with another default, so that nothing here is tied to the kinds.
struct TQuestionCase {
  const char* name;
  TQuestion question;
};

void PrintTo(const TQuestionCase& c, std::ostream* os) { *os << c.name; }

TQuestion YesByDefault() {
  TQuestion q = ReplaceQuestion("day.rcp");
  q.Default = TAnswer::Yes;
  return q;
}

const TQuestionCase kCases[] = {
    {"SaveJournal", SaveJournalQuestion()},
    {"Replace", ReplaceQuestion("day.rcp")},
    {"ExportUnverified", ExportUnverifiedQuestion(81, TUnverifiedCause::WrongCheckSum)},
    {"SaveSeveral", SaveSeveralQuestion({"day1.bin", "day2.bin"}, "june.bin")},
    {"YesByDefault", YesByDefault()},
};

class QuestionTest : public ::testing::TestWithParam<TQuestionCase> {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    LoadTranslations(kEnglish);
  }
};

TEST_P(QuestionTest, TheDefaultIsTheDefaultButtonAndEscAndCloseGiveTheEscape) {
  const TQuestion& q = GetParam().question;
  TAskPlan plan = PlanQuestion(q, L"Talonex v1.0.5");
  ASSERT_EQ(plan.Buttons.size(), q.Buttons.size());
  for (size_t i = 0; i < q.Buttons.size(); ++i) {
    EXPECT_EQ(plan.Buttons[i].Answer, q.Buttons[i]) << "the logic's order";
    EXPECT_EQ(plan.AnswerOf(plan.Buttons[i].Id), q.Buttons[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(plan.Buttons[i].Id, plan.Buttons[j].Id);
    // The Escape answer's button is the dialog's cancel button, which Esc presses.
    EXPECT_EQ(plan.Buttons[i].Id == IDCANCEL, q.Buttons[i] == q.Escape);
  }
  EXPECT_EQ(plan.AnswerOf(plan.DefaultId), q.Default);
  EXPECT_EQ(plan.AnswerOf(IDCANCEL), q.Escape);
  EXPECT_EQ(plan.Title, L"Talonex v1.0.5");
  // No question mark: the sign of data at risk where the question is about it.
  EXPECT_EQ(plan.Icon == nullptr, q.Kind == TQuestionKind::SaveJournal);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuestionTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(QuestionPlan, ButtonsAreNamedForTheirActionWithAccessKeysInTheUsersLanguage) {
  LoadTranslations(kEnglish);
  TAskPlan save = PlanQuestion(kCases[0].question, L"Talonex");
  EXPECT_EQ(save.Instruction, L"Save the journal?");
  ASSERT_EQ(save.Buttons.size(), 3u);
  EXPECT_EQ(save.Buttons[0].Caption, L"&Save");
  EXPECT_EQ(save.Buttons[1].Caption, L"&Don't Save");
  EXPECT_EQ(save.Buttons[2].Caption, L"Cancel");
  EXPECT_EQ(save.Buttons[1].Id, kIdAnswerDiscard);
  // The question's first line is the instruction, the rest and the detail the text under it.
  TQuestion replace = kCases[1].question;
  replace.Detail = {"The journal has not been saved as a .bin file."};
  TAskPlan plan = PlanQuestion(replace, L"Talonex");
  EXPECT_EQ(plan.Instruction, L"day.rcp already exists.");
  EXPECT_EQ(plan.Content, L"Do you want to replace it?\n\nThe journal has not been saved as a .bin file.");
  EXPECT_EQ(plan.Buttons[0].Caption, L"&Yes");
  EXPECT_EQ(plan.Buttons[1].Caption, L"&No");
  TAskPlan export_ = PlanQuestion(kCases[2].question, L"Talonex");
  ASSERT_EQ(export_.Buttons.size(), 2u);
  EXPECT_EQ(export_.Buttons[0].Caption, L"&Export");
  EXPECT_EQ(export_.Buttons[0].Id, kIdAnswerExport);

  LoadTranslations(kBulgarian);
  TAskPlan bulgarian = PlanQuestion(kCases[0].question, L"Talonex");
  LoadTranslations(kEnglish);
  EXPECT_EQ(bulgarian.Instruction, L"Да се запише ли лентата?");
  ASSERT_EQ(bulgarian.Buttons.size(), 3u);
  EXPECT_EQ(bulgarian.Buttons[0].Caption, L"&Запиши");
  EXPECT_EQ(bulgarian.Buttons[1].Caption, L"&Не записвай");
  EXPECT_EQ(bulgarian.Buttons[2].Caption, L"Отказ");
}

// ---- Shown for real ----

// The question's dialog of this process once it is on the screen (10 s at most).
HWND WaitForQuestion(HWND owner) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    struct TSearch {
      HWND Owner;
      HWND Found = nullptr;
    } search{owner};
    EnumThreadWindows(
        GetWindowThreadProcessId(owner, nullptr),
        [](HWND hwnd, LPARAM lp) {
          auto& s = *reinterpret_cast<TSearch*>(lp);
          wchar_t name[16] = {};
          GetClassNameW(hwnd, name, 16);
          if (IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == s.Owner && std::wstring(name) == L"#32770")
            s.Found = hwnd;
          return s.Found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.Found) return search.Found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// How the user answers.
enum class TGesture { Enter, Escape, CloseButton, Click };

// A key pressed in the dialog: to the control that has its focus, where its keyboard handling (the
// dialog's own message loop) takes it.
void Type(HWND box, WORD key) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus ? info.hwndFocus : box;
  const auto scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
  PostMessageW(focus, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
}

// Shows the question over a window and answers it from another thread; what the window was told.
TAnswer AskAndAnswer(const TQuestion& question, TGesture gesture, int clickId = 0) {
  TOwnerWindow owner;
  SetForegroundWindow(owner.Handle());
  std::atomic<bool> found{false}, stuck{false};
  std::thread user([&] {
    HWND box = WaitForQuestion(owner.Handle());
    if (!box) return;
    found = true;

    switch (gesture) {
      case TGesture::Enter:
        Type(box, VK_RETURN);
        break;
      case TGesture::Escape:
        Type(box, VK_ESCAPE);
        break;
      case TGesture::CloseButton:
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case TGesture::Click:
        for (HWND child : test::Children(box))
          if (GetDlgCtrlID(child) == clickId) PostMessageW(child, BM_CLICK, 0, 0);
        break;
    }
    // A dialog that did not take the answer is closed, so that the test goes on and says so.
    for (int i = 0; i < 500 && IsWindow(box); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (IsWindow(box)) {
      stuck = true;
      EndDialog(box, 0);
    }
  });
  TAnswer answer = AskQuestion(owner.Handle(), question, L"Talonex v1.0.5");
  user.join();
  EXPECT_TRUE(found) << "the question never showed";
  EXPECT_FALSE(stuck) << "the question did not take the answer";
  return answer;
}

class QuestionShown : public QuestionTest {};

TEST_P(QuestionShown, EnterGivesTheDefaultEscAndTheCloseButtonTheEscape) {
  if (!TOwnerWindow().Handle()) GTEST_SKIP() << "no display to make windows on";
  const TQuestion& q = GetParam().question;
  EXPECT_EQ(AskAndAnswer(q, TGesture::Enter), q.Default) << "Enter";
  EXPECT_EQ(AskAndAnswer(q, TGesture::Escape), q.Escape) << "Esc";
  EXPECT_EQ(AskAndAnswer(q, TGesture::CloseButton), q.Escape) << "the close button";
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuestionShown, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(QuestionTest, EachButtonGivesItsAnswer) {
  if (!TOwnerWindow().Handle()) GTEST_SKIP() << "no display to make windows on";
  const TQuestion& q = kCases[0].question;
  for (const TAskButton& button : PlanQuestion(q, L"").Buttons)
    EXPECT_EQ(AskAndAnswer(q, TGesture::Click, button.Id), button.Answer) << static_cast<int>(button.Answer);
}

}  // namespace
}  // namespace talonex::win32
