// The window logic's questions as Windows programs ask them: a task dialog whose main instruction is
// the question's first line and whose text under it is the rest and the question's detail, with
// buttons named for what they do (their access keys underlined) in the logic's order, and no
// question mark. Enter gives the question's Default (the default button); Esc and the close button
// give its Escape, whose button is the dialog's cancel button (IDCANCEL); each other answer's button
// has the id of CommandIds.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "WindowLogic.h"

namespace talonex::win32 {

struct TAskButton {
  TAnswer Answer;
  int Id;                // what the dialog gives for it
  std::wstring Caption;  // translated, with its "&"
};

// What the task dialog of a question is made of.
struct TAskPlan {
  std::wstring Title, Instruction, Content;
  PCWSTR Icon = nullptr;  // a warning where the question is about data at risk; none when it only asks
  std::vector<TAskButton> Buttons;
  int DefaultId = 0;
  TAnswer Escape = TAnswer::Cancel;
  // The answer a result of the dialog means: a button's id gives its answer; IDCANCEL (Esc, the close
  // button, the Escape answer's button) or anything else the question's Escape.
  TAnswer AnswerOf(int result) const;
};

TAskPlan PlanQuestion(const TQuestion& question, const std::wstring& title);

// Asks the question modally over `owner` and gives the answer. Where the system has no task dialog
// (common controls before version 6), a message box asks with Yes, No and Cancel for the buttons in
// their order.
TAnswer AskQuestion(HWND owner, const TQuestion& question, const std::wstring& title);

}  // namespace talonex::win32
