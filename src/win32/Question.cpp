/*
 * Turns a question into a plan of texts, buttons and ids, shows it, and translates the pressed id
 * back into an answer. The plan is built once, before a way to show it is chosen: the task dialog
 * if comctl32 exports it, otherwise a plain message box, which also steps in when the task dialog
 * call fails. Both ways end in the plan's own lookup, so an id that matches no button gives the
 * Escape answer.
 */
#include "Question.h"

#include <commctrl.h>

#include <algorithm>

#include "CommandIds.h"
#include "Translate.h"

namespace talonex::win32 {

namespace {

int AnswerId(TAnswer answer) {
  switch (answer) {
    case TAnswer::Save:
      return kIdAnswerSave;
    case TAnswer::Discard:
      return kIdAnswerDiscard;
    case TAnswer::Cancel:
      return kIdAnswerCancel;
    case TAnswer::Yes:
      return kIdAnswerYes;
    case TAnswer::No:
      return kIdAnswerNo;
    case TAnswer::Export:
      return kIdAnswerExport;
  }
  // Reached only by a value outside the cases above.
  return IDCANCEL;
}

using TTaskDialogIndirect = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog of the common controls the program runs with; none before version 6.
TTaskDialogIndirect TaskDialogFunction() {
  // The handle is not released after a load, since the returned function pointer is valid only
  // while the module stays loaded.
  HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  if (!controls) controls = LoadLibraryW(L"comctl32.dll");
  return controls ? reinterpret_cast<TTaskDialogIndirect>(
                        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")))
                  : nullptr;
}

// Captions are not shown here: buttons are matched by position, the first to Yes, the second to
// No, the third to Cancel.
TAnswer AskWithMessageBox(HWND owner, const TAskPlan& plan) {
  std::wstring text = plan.Instruction;
  if (!plan.Content.empty()) text += L"\n\n" + plan.Content;
  static const int kResults[] = {IDYES, IDNO, IDCANCEL};
  static const UINT kDefaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
  const size_t count = std::min<size_t>(plan.Buttons.size(), 3);
  UINT type = (count == 3 ? MB_YESNOCANCEL : MB_YESNO) | (plan.Icon ? MB_ICONWARNING : 0);
  // If the second button holds DefaultId, MB_DEFBUTTON2 is added and Enter presses No.
  for (size_t i = 0; i < count; ++i)
    if (plan.Buttons[i].Id == plan.DefaultId) type |= kDefaults[i];
  int result = MessageBoxW(owner, text.c_str(), plan.Title.c_str(), type);
  for (size_t i = 0; i < count; ++i)
    if (result == kResults[i]) return plan.AnswerOf(plan.Buttons[i].Id);
  // A result matching no position, such as 0 when the box could not be shown, counts as a cancel.
  return plan.AnswerOf(IDCANCEL);
}

}  // namespace

TAnswer TAskPlan::AnswerOf(int result) const {
  for (const TAskButton& button : Buttons)
    if (button.Id == result) return button.Answer;
  return Escape;
}

TAskPlan PlanQuestion(const TQuestion& question, const std::wstring& title) {
  TAskPlan plan;
  plan.Title = title;
  plan.Escape = question.Escape;
  std::wstring text = TrW(question.Text);
  // The first line becomes the instruction, the rest the content: "A\nB" gives "A" and "B".
  // Without a line break the whole text is the instruction.
  size_t lineEnd = text.find(L'\n');
  plan.Instruction = text.substr(0, lineEnd);
  if (lineEnd != std::wstring::npos) plan.Content = text.substr(lineEnd + 1);
  if (!question.Detail.Empty()) plan.Content += (plan.Content.empty() ? L"" : L"\n\n") + TrW(question.Detail);
  // Replacing a file and exporting what may be wrong put data at risk; the unsaved journal's question
  // asks, as Windows programs ask it, without a sign.
  if (question.Kind != TQuestionKind::SaveJournal) plan.Icon = TD_WARNING_ICON;
  for (TAnswer answer : question.Buttons) {
    // The Escape answer's button is the dialog's cancel button: Esc presses it.
    int id = answer == question.Escape ? IDCANCEL : AnswerId(answer);
    plan.Buttons.push_back({answer, id, TrW(AnswerText(answer))});
    if (answer == question.Default) plan.DefaultId = id;
  }
  return plan;
}

TAnswer AskQuestion(HWND owner, const TQuestion& question, const std::wstring& title) {
  TAskPlan plan = PlanQuestion(question, title);
  // Looked up on the first question only; a null result is kept too.
  static const TTaskDialogIndirect taskDialog = TaskDialogFunction();
  if (!taskDialog) return AskWithMessageBox(owner, plan);
  std::vector<TASKDIALOG_BUTTON> buttons;
  // The entries point into the plan's captions, so the plan must stay alive and unchanged until
  // the dialog returns.
  for (const TAskButton& b : plan.Buttons) buttons.push_back({b.Id, b.Caption.c_str()});
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.hInstance = GetModuleHandleW(nullptr);
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = plan.Title.c_str();
  config.pszMainIcon = plan.Icon;
  config.pszMainInstruction = plan.Instruction.c_str();
  config.pszContent = plan.Content.empty() ? nullptr : plan.Content.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = plan.DefaultId;
  int result = IDCANCEL;
  if (FAILED(taskDialog(&config, &result, nullptr, nullptr))) return AskWithMessageBox(owner, plan);
  return plan.AnswerOf(result);
}

}  // namespace talonex::win32
